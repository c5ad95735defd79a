#include "core/OdbcDialect.h"

#include "core/SqlText.h"

namespace k7t::OdbcDialect {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char('$');
}

// The end of a /* */ comment opened at `from`; the server's comments nest.
qsizetype blockCommentEnd(const QString& s, qsizetype from)
{
    int depth = 0;
    qsizetype j = from;
    while (j + 1 < s.size()) {
        const QStringView two = QStringView(s).mid(j, 2);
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

QString unicodeLiterals(const QString& statement)
{
    if (!statement.contains(QLatin1Char('\''))) return statement;
    QString out;
    out.reserve(statement.size() + 16);
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = statement[i];
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            end = sql::quotedEnd(statement, i, c);
            const bool prefixed = i > 0 && (statement[i - 1] == QLatin1Char('N') || statement[i - 1] == QLatin1Char('n'))
                && (i == 1 || !isNameChar(statement[i - 2]));
            if (!prefixed) {
                if (i > 0 && isNameChar(statement[i - 1])) out += QLatin1Char(' ');
                out += QLatin1Char('N');
            }
        } else if (c == QLatin1Char('[')) {
            end = sql::quotedEnd(statement, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('"')) {
            end = sql::quotedEnd(statement, i, c);
        } else if (c == QLatin1Char('-') && i + 1 < n && statement[i + 1] == QLatin1Char('-')) {
            end = statement.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement[i + 1] == QLatin1Char('*')) {
            end = blockCommentEnd(statement, i);
        }
        out += QStringView(statement).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace k7t::OdbcDialect
