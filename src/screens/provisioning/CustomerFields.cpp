/*
 * Text-only helpers for the customer screen, with no database or network use. They derive a
 * service, a MAC fragment and a decimal number from typed text. directoryEntry splits the LDAP
 * tool's result into fields and uses leadingNumber for the directory number.
 */
#include "screens/provisioning/CustomerFields.h"

#include "core/Settings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace k7t {

namespace {

constexpr int kHeaderLength = 61;
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

QString serviceOfUserId(const QString& userId)
{
    const qsizetype at = userId.indexOf(QLatin1Char('@'));
    const QString place = at < 0 ? userId : userId.mid(at + 1);
    // user@abcdefgh gives FTTH (8 characters after the @); user@abc gives AF.
    return place.size() > 7 ? QStringLiteral("FTTH") : QStringLiteral("AF");
}

QString macFragment(const QString& typed)
{
    if (typed.contains(QLatin1Char(':'))) return typed;
    // Texts under four characters overlap: 8A5 gives 8A:A5.
    return typed.left(2) + ":" + typed.right(2);
}

QString leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^ *([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return QStringLiteral("0");
    const double value = m.captured(1).toDouble();
    // " 12.0e1" gives "120"; 1.5 stays "1.5".
    if (std::abs(value) < 1e15 && value == std::trunc(value)) return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

DirectoryEntry directoryEntry(const QString& resultText)
{
    DirectoryEntry e;
    const QString rest = resultText.mid(kHeaderLength);
    // A text no longer than the header leaves rest empty: found, with no values.
    if (rest.startsWith(kLineBreak)) return e;
    e.found = true;
    const QStringList lines = rest.isEmpty() ? QStringList() : rest.split(kLineBreak);
    const auto line = [&](int n) -> std::optional<QString> {
        if (lines.size() < n) return std::nullopt;
        return lines.at(n - 1);
    };
    // Only the user ID is trimmed; telephone, status, SSA and circle keep their blanks.
    if (const auto l = line(1)) e.userId = l->mid(8).trimmed();
    if (const auto l = line(2)) e.telephone = l->mid(17).remove(QLatin1Char('-'));
    if (const auto l = line(3)) e.directoryNumber = leadingNumber(l->mid(7));
    if (const auto l = line(4)) e.status = l->mid(6);
    if (const auto l = line(5)) {
        const qsizetype first = l->indexOf(QLatin1Char(','));
        const qsizetype second = first < 0 ? -1 : l->indexOf(QLatin1Char(','), first + 1);
        // Needs two commas: "p,q,r,s" gives ssa "q" and circle "r,s".
        if (second >= 0) {
            e.ssa = l->mid(first + 1, second - first - 1);
            e.circle = l->mid(second + 1);
        }
    }
    return e;
}

} // namespace k7t
