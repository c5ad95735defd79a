#include "core/OdbcDialect.h"

#include "core/SqlText.h"

namespace k7t::OdbcDialect {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char('$');
}

} // namespace

QString unicodeLiterals(const QString& statement)
{
    if (!statement.contains(QLatin1Char('\''))) return statement;
    QString out;
    out.reserve(statement.size() + 16);
    for (const sql::Piece& p : sql::pieces(statement)) {
        const qsizetype i = p.begin;
        if (p.kind == sql::Piece::Literal) {
            const bool prefixed = i > 0 && (statement[i - 1] == QLatin1Char('N') || statement[i - 1] == QLatin1Char('n'))
                && (i == 1 || !isNameChar(statement[i - 2]));
            if (!prefixed) {
                if (i > 0 && isNameChar(statement[i - 1])) out += QLatin1Char(' ');
                out += QLatin1Char('N');
            }
        }
        out += QStringView(statement).mid(i, p.end - i);
    }
    return out;
}

} // namespace k7t::OdbcDialect
