#include "core/SqliteDialect.h"

#include "core/Clock.h"
#include "core/SqlText.h"

#include <QChar>
#include <QDateTime>
#include <QRegularExpression>
#include <mutex>
#include <sqlite3.h>

namespace k7t::SqliteDialect {

namespace {

constexpr unsigned char kAsciiEnd = 0x80;

inline unsigned char lowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The next code point of UTF-8 text. A byte that starts no valid sequence stands for
// itself, above every code point, so that any bytes still order consistently.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < kAsciiEnd) return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0 || end - p < more) return 0x110000 + c;
    char32_t cp = c & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0x110000 + c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += more;
    return cp;
}

// Dates first in time order, then texts that name no date, as texts compare.
int compareDateTimes(void*, int la, const void* va, int lb, const void* vb)
{
    const char* a = static_cast<const char*>(va);
    const char* b = static_cast<const char*>(vb);
    const auto ia = sql::parseInstant(a, la);
    const auto ib = sql::parseInstant(b, lb);
    if (ia && ib) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
    if (ia) return -1;
    if (ib) return 1;
    return compareText(a, la, b, lb);
}

int compareTexts(void*, int la, const void* a, int lb, const void* b)
{
    return compareText(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

void installCollations(sqlite3* h)
{
    sqlite3_create_collation_v2(h, kTextCollation, SQLITE_UTF8, nullptr, compareTexts, nullptr);
    sqlite3_create_collation_v2(h, kDateTimeCollation, SQLITE_UTF8, nullptr, compareDateTimes, nullptr);
}

// Called by the library for each connection it opens after the first install().
int installOnEveryConnection(sqlite3* h, char**, const void*)
{
    installCollations(h);
    return SQLITE_OK;
}

std::optional<qint64> instantOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return sql::parseInstant(text, sqlite3_value_bytes(v));
}

void dateDiff(sqlite3_context* ctx, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[1]) == SQLITE_NULL || sqlite3_value_type(args[2]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto from = instantOf(args[1]);
    const auto to = instantOf(args[2]);
    if (!from || !to) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
        return;
    }
    const QString unit = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[0])));
    const auto n = sql::unitBoundaries(unit, *from, *to);
    if (!n) {
        const QByteArray message = "'" + unit.toUtf8() + "' is not a recognized datediff option.";
        sqlite3_result_error(ctx, message.constData(), -1);
        return;
    }
    sqlite3_result_int64(ctx, *n);
}

void getDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* clock = static_cast<const Clock*>(sqlite3_user_data(ctx));
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const QByteArray text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    sqlite3_result_text(ctx, text.constData(), text.size(), SQLITE_TRANSIENT);
}

} // namespace

int compareText(const char* a, int la, const char* b, int lb)
{
    // Blanks at the end do not count, as on the server.
    while (la > 0 && a[la - 1] == ' ') --la;
    while (lb > 0 && b[lb - 1] == ' ') --lb;
    auto p = reinterpret_cast<const unsigned char*>(a);
    auto q = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* const pe = p + la;
    const unsigned char* const qe = q + lb;
    while (p < pe && q < qe) {
        const unsigned char x = *p, y = *q;
        if ((x | y) < kAsciiEnd) { // most texts are ASCII all along
            ++p, ++q;
            if (x == y) continue;
            const unsigned char fx = lowerAscii(x), fy = lowerAscii(y);
            if (fx != fy) return fx < fy ? -1 : 1;
            continue;
        }
        // Folding may take a letter beyond ASCII to one within it (the Kelvin sign to k).
        const char32_t cx = QChar::toCaseFolded(nextCodePoint(p, pe));
        const char32_t cy = QChar::toCaseFolded(nextCodePoint(q, qe));
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return (p < pe) - (q < qe);
}

void install(sqlite3* h, const Clock* clock)
{
    if (!h) return;
    static std::once_flag everyConnection;
    std::call_once(everyConnection, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(installOnEveryConnection)); });
    installCollations(h);
    sqlite3_create_function_v2(h, "DATEDIFF", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, dateDiff, nullptr, nullptr, nullptr);
    // As on the server, GETDATE() is one instant for the whole statement: declared
    // deterministic, it is read once per run of a statement instead of once per row.
    sqlite3_create_function_v2(h, "GETDATE", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, const_cast<Clock*>(clock), getDate, nullptr, nullptr, nullptr);
}

QString rewrite(const QString& statement)
{
    const bool nul = statement.contains(QChar(0));
    if (!nul && !statement.contains(QLatin1String("DATEDIFF"), Qt::CaseInsensitive) && !statement.contains(QLatin1String("MAX"), Qt::CaseInsensitive))
        return statement;
    // DATEDIFF(day, ...) -> DATEDIFF('day', ...); NVARCHAR(MAX) -> NVARCHAR, a text of any length.
    static const QRegularExpression unit(QStringLiteral("\\b(DATEDIFF\\s*\\(\\s*)([A-Za-z]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyLength(QStringLiteral("\\b(N?VARCHAR|VARBINARY)\\s*\\(\\s*MAX\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(statement.size() + 8);
    for (const sql::Piece& p : sql::pieces(statement)) {
        if (p.kind == sql::Piece::Literal && nul) {
            // SQLite's reader ends a literal at a NUL character, which the server keeps: joined on as char(0).
            out += statement.mid(p.begin, p.end - p.begin).replace(QChar(0), QStringLiteral("'||char(0)||'"));
            continue;
        }
        if (p.kind != sql::Piece::Code) {
            out += QStringView(statement).mid(p.begin, p.end - p.begin);
            continue;
        }
        out += statement.mid(p.begin, p.end - p.begin).replace(unit, QStringLiteral("\\1'\\2'")).replace(anyLength, QStringLiteral("\\1"));
    }
    return out;
}

} // namespace k7t::SqliteDialect
