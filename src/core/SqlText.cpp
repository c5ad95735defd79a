/*
 * Turns values into statement text and reads date-time texts back into numbers. A small byte
 * cursor parses three date shapes (year first, day with a month name, month first) and an optional
 * time, giving wall-clock seconds from 1 January 1970. parseDateTime turns those seconds back into
 * a QDateTime, and unitBoundaries counts unit boundaries between two such counts. pieces splits a
 * statement into literal, quoted-name, comment and code runs, so later passes can change code runs
 * alone. Every writer goes through the C locale, so month names and AM/PM stay English on any
 * workstation.
 */
#include "core/SqlText.h"

#include <QLocale>

#include <array>
#include <cctype>
#include <cstring>

namespace k7t::sql {

namespace {

// The stored patterns are the server's, in English whatever the workstation's language:
// written in the C locale.
QString cText(const QDateTime& t, QStringView pattern) { return QLocale::c().toString(t, pattern); }

// The months' short names ("Jan"), as the C locale writes them, for reading dates.
const std::array<QByteArray, 12>& monthNames()
{
    // Built once, on the first call, so parsing many dates does not repeat the locale lookup; the
    // C locale's short names are plain ASCII, so toLatin1 keeps them whole.
    static const std::array<QByteArray, 12> names = [] {
        std::array<QByteArray, 12> n;
        for (int m = 1; m <= 12; ++m) n[m - 1] = QLocale::c().monthName(m, QLocale::ShortFormat).toLatin1();
        return n;
    }();
    return names;
}

// Day zero for every seconds count here; parseInstant, parseDateTime and unitBoundaries must all
// count from the same day.
const QDate kEpoch(1970, 1, 1);

// The text need not end in a NUL: every read checks p against end, so only the given length is
// read.
struct Cursor {
    const char* p;
    const char* end;
    bool atEnd() const { return p >= end; }
    void skipBlanks() { while (p < end && (*p == ' ' || *p == '\t')) ++p; }
    bool take(char c)
    {
        if (p < end && *p == c) { ++p; return true; }
        return false;
    }
    // Up to `maxDigits` digits; returns -1 when there is none.
    int number(int maxDigits, int* count = nullptr)
    {
        int value = 0, n = 0;
        // Stops after maxDigits even if more digits follow: "20230" read with 4 gives 2023 and
        // leaves the "0". Leading zeros count as digits.
        while (p < end && n < maxDigits && std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + (*p - '0');
            ++p;
            ++n;
        }
        if (count) *count = n;
        return n ? value : -1;
    }
};

// The year that ends a day-first or month-first date: two digits are 1950-2049,
// more are the year itself; -1 when there are no digits, which is no date.
int year(Cursor& c)
{
    int digits = 0;
    const int y = c.number(4, &digits);
    // Three or four digits are kept as written, so "0023" is year 23, not 2023. Two digits expand:
    // "23" gives 2023 and "87" gives 1987.
    if (y < 0 || digits > 2) return y;
    return y < 50 ? 2000 + y : 1900 + y;
}

// ASCII letters compared without case, as month names are written.
bool sameLettersNoCase(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int monthFromName(Cursor& c)
{
    // Only the first three letters are compared; any letters after them are passed over.
    if (c.end - c.p < 3) return -1;
    for (int i = 0; i < 12; ++i) {
        if (sameLettersNoCase(c.p, monthNames()[i].constData(), 3)) {
            c.p += 3;
            while (c.p < c.end && std::isalpha(static_cast<unsigned char>(*c.p))) ++c.p; // "January"
            return i + 1;
        }
    }
    return -1;
}

// Optional time part: "h:m[:s][.fff] [AM|PM]" after blanks (or a "T").
bool readTime(Cursor& c, int& h, int& mi, int& s)
{
    // Zeroed first, so a date with no time part reads as midnight.
    h = mi = s = 0;
    c.skipBlanks();
    c.take('T');
    // A date alone ends here with time 00:00:00.
    if (c.atEnd()) return true;
    h = c.number(2);
    // An hour without minutes fails: "4/4/1990 12" is no date.
    if (h < 0 || !c.take(':')) return false;
    mi = c.number(2);
    if (mi < 0) return false;
    if (c.take(':')) {
        s = c.number(2);
        if (s < 0) return false;
        // Fraction digits are skipped, not rounded: ".999" adds nothing.
        if (c.take('.')) while (!c.atEnd() && std::isdigit(static_cast<unsigned char>(*c.p))) ++c.p;
    }
    c.skipBlanks();
    // The suffix is found by its second letter being M; any other first letter then fails at the
    // next test.
    if (c.end - c.p >= 2 && (c.p[1] == 'M' || c.p[1] == 'm')) {
        const char ap = static_cast<char>(std::toupper(static_cast<unsigned char>(c.p[0])));
        if (ap != 'A' && ap != 'P') return false;
        if (h < 1 || h > 12) return false;
        // 12 AM gives 0, 12 PM gives 12, 9 PM gives 21. An hour of 0 or 13 with a suffix was
        // already refused.
        h = h % 12 + (ap == 'P' ? 12 : 0);
        c.p += 2;
    }
    c.skipBlanks();
    // Nothing may follow the time, and ranges are checked last, so "24:00" fails.
    return c.atEnd() && h < 24 && mi < 60 && s < 60;
}

} // namespace

QString text(const QString& value)
{
    // Without a quote the value comes back unchanged; "O'Brien" becomes "O''Brien".
    if (!value.contains(QLatin1Char('\''))) return value;
    QString out = value;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

namespace {

// One past the quote that closes the run opened at `open`; a doubled `close` stands for itself.
qsizetype quotedEnd(QStringView s, qsizetype open, QChar close)
{
    // For 'it''s' the doubled quote is skipped as a pair and the end falls after the last quote. A
    // run never closed ends at the text's end.
    for (qsizetype j = open + 1;;) {
        const qsizetype at = s.indexOf(close, j);
        if (at < 0) return s.size();
        if (at + 1 < s.size() && s[at + 1] == close) {
            j = at + 2;
            continue;
        }
        return at + 1;
    }
}

// One past the end of the /* */ comment opened at `open`; the server's comments nest.
qsizetype blockCommentEnd(QStringView s, qsizetype open)
{
    int depth = 0;
    qsizetype j = open;
    while (j + 1 < s.size()) {
        const QStringView two = s.mid(j, 2);
        if (two == QLatin1String("/*")) {
            ++depth;
            j += 2;
        } else if (two == QLatin1String("*/")) {
            j += 2;
            if (--depth == 0) return j;
        } else {
            ++j;
        }
    }
    return s.size();
}

} // namespace

std::vector<Piece> pieces(QStringView s)
{
    std::vector<Piece> out;
    const qsizetype n = s.size();
    qsizetype code = 0; // where the code run being read began
    // Emits the code run waiting before `begin`, then the quoted or comment run, and moves the
    // code start to its end. Setting i to code afterwards resumes scanning past that run.
    auto add = [&](Piece::Kind kind, qsizetype begin, qsizetype end) {
        if (code < begin) out.push_back({Piece::Code, code, begin});
        out.push_back({kind, begin, end});
        code = end;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            add(Piece::Literal, i, quotedEnd(s, i, c));
        } else if (c == QLatin1Char('[')) {
            add(Piece::Name, i, quotedEnd(s, i, QLatin1Char(']')));
        } else if (c == QLatin1Char('"')) {
            add(Piece::Name, i, quotedEnd(s, i, c));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The comment stops before the newline, so the newline falls in the following code
            // run.
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            add(Piece::Comment, i, end < 0 ? n : end);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            add(Piece::Comment, i, blockCommentEnd(s, i));
        } else {
            ++i;
            continue;
        }
        i = code;
    }
    // An empty statement gives no pieces at all.
    if (code < n) out.push_back({Piece::Code, code, n});
    return out;
}

QString unquoted(QStringView statement, const Piece& piece)
{
    const QStringView run = statement.mid(piece.begin, piece.end - piece.begin);
    if (run.isEmpty()) return {};
    // A run that was never closed loses only its opening quote. Doubled closers collapse: "[a]]b]"
    // gives "a]b".
    const QChar close = run[0] == QLatin1Char('[') ? QLatin1Char(']') : run[0];
    const bool closed = run.size() >= 2 && run.back() == close;
    QString text = run.mid(1, run.size() - (closed ? 2 : 1)).toString();
    if (text.contains(close)) text.replace(QString(2, close), QString(close));
    return text;
}

bool isPlainNumber(const QString& value)
{
    // Only ASCII digits pass: "", "-1" and "1.5" all fail.
    if (value.isEmpty()) return false;
    for (QChar ch : value)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

QString dayText(const QDateTime& t) { return cText(t, u"d-MMM-yy"); }
QString stampText(const QDateTime& t) { return cText(t, u"d-MMM-yy h:m AP"); }
QString clockText(const QDateTime& t) { return cText(t, u"d-MMM-yy HH:mm"); }
QString usStampText(const QDateTime& t) { return cText(t, u"MM/dd/yyyy h:m AP"); }
// A day's bounds as text: 4 January 2023 gives "2023-01-04 00:00:01" and "2023-01-04 23:59:59".
QString periodStartText(const QDate& d) { return QLocale::c().toString(d, u"yyyy-MM-dd") + QStringLiteral(" 00:00:01"); }
QString periodEndText(const QDate& d) { return QLocale::c().toString(d, u"yyyy-MM-dd") + QStringLiteral(" 23:59:59"); }
QString isoText(const QDateTime& t) { return cText(t, u"yyyy-MM-ddTHH:mm:ss"); }
QString serverDateTimeText(const QDateTime& t) { return cText(t, u"M/d/yyyy h:mm:ss AP"); }

std::optional<qint64> parseInstant(const char* text, int length)
{
    Cursor c{text, text + length};
    c.skipBlanks();
    while (c.end > c.p && (c.end[-1] == ' ' || c.end[-1] == '\t')) --c.end;
    int y = 0, m = 0, d = 0, digits = 0;
    const int first = c.number(4, &digits);
    if (first < 0) return std::nullopt;
    // Four digits then "-" or "/" means year first; each separator may be either, so "2023-01/04"
    // also reads.
    if (digits == 4 && (c.take('-') || c.take('/'))) { // yyyy-mm-dd
        y = first;
        m = c.number(2);
        if (m < 0 || !(c.take('-') || c.take('/'))) return std::nullopt;
        d = c.number(2);
    } else if (digits <= 2 && c.take('-')) {            // d-mmm-yy
        d = first;
        m = monthFromName(c);
        if (m < 0 || !c.take('-')) return std::nullopt;
        y = year(c);
    } else if (digits <= 2 && c.take('/')) {            // m/d/yyyy
        m = first;
        d = c.number(2);
        if (d < 0 || !c.take('/')) return std::nullopt;
        y = year(c);
    } else {
        return std::nullopt;
    }
    // year() returns -1 when the year is missing, which y < 1 turns away; isValid turns away dates
    // such as 31 February.
    if (y < 1 || !QDate::isValid(y, m, d)) return std::nullopt;
    int h, mi, s;
    if (!readTime(c, h, mi, s)) return std::nullopt;
    // 2 January 1970 01:00:00 gives 1 * 86400 + 3600 = 90000.
    return kEpoch.daysTo(QDate(y, m, d)) * 86400 + h * 3600 + mi * 60 + s;
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    const auto seconds = parseInstant(latin.constData(), latin.size());
    if (!seconds) return std::nullopt;
    // Floors toward minus infinity: -1 second gives day -1 with 86399 left over, which is 31
    // December 1969 23:59:59.
    const qint64 days = *seconds / 86400 - (*seconds % 86400 < 0);
    const qint64 rest = *seconds - days * 86400;
    return QDateTime(kEpoch.addDays(days), QTime(0, 0).addSecs(static_cast<int>(rest)));
}

// From 10:59 to 11:01 gives 1. From 23:30 to 00:10 the next day gives 24 + (0 - 23) = 1.
qint64 hourBoundaries(const QDateTime& from, const QDateTime& to)
{
    // Wall-clock hours, so a change of daylight saving time moves no mark.
    return from.date().daysTo(to.date()) * 24 + (to.time().hour() - from.time().hour());
}

std::optional<qint64> unitBoundaries(const QString& unit, qint64 fromSeconds, qint64 toSeconds)
{
    const QString u = unit.trimmed().toLower();
    // floorDiv(-1, 86400) is -1, so instants before 1970 fall in their own day, not in day 0.
    auto floorDiv = [](qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto count = [&](qint64 size) { return floorDiv(toSeconds, size) - floorDiv(fromSeconds, size); };
    // From 23:59:59 to 00:00:01 the next day counts 1 day, though only 2 seconds pass.
    if (u == QLatin1String("day") || u == QLatin1String("dd") || u == QLatin1String("d")) return count(86400);
    if (u == QLatin1String("hour") || u == QLatin1String("hh")) return count(3600);
    if (u == QLatin1String("minute") || u == QLatin1String("mi") || u == QLatin1String("n")) return count(60);
    if (u == QLatin1String("second") || u == QLatin1String("ss") || u == QLatin1String("s")) return toSeconds - fromSeconds;
    // With +4, Saturday 3 January 1970 (day 2) falls in week 0 and Sunday 4 January (day 3) in
    // week 1.
    if (u == QLatin1String("week") || u == QLatin1String("wk") || u == QLatin1String("ww")) {
        // Weeks begin on Sunday; day 0 (1 January 1970) was a Thursday.
        return floorDiv(floorDiv(toSeconds, 86400) + 4, 7) - floorDiv(floorDiv(fromSeconds, 86400) + 4, 7);
    }
    // Months and years come from the calendar dates, so 31 January to 1 February counts 1 month.
    const QDate a = kEpoch.addDays(floorDiv(fromSeconds, 86400));
    const QDate b = kEpoch.addDays(floorDiv(toSeconds, 86400));
    if (u == QLatin1String("month") || u == QLatin1String("mm") || u == QLatin1String("m"))
        return (b.year() - a.year()) * 12LL + (b.month() - a.month());
    if (u == QLatin1String("year") || u == QLatin1String("yy") || u == QLatin1String("yyyy"))
        return b.year() - a.year();
    // An unknown unit gives no value; the caller decides how to report it.
    return std::nullopt;
}

} // namespace k7t::sql
