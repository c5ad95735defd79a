#include "core/GrowingHistory.h"

#include "core/SqlText.h"

namespace k7t::history {

QString unchanged(const QString& column, const QString& asRead)
{
    // coalesce: a history that was never written reads as the empty text. The cast lets
    // the server compare a history column of any text type: ntext and text, common in
    // older databases, cannot be compared at all, nvarchar(max) is cast to itself.
    return " and coalesce(CAST(" + column + " AS NVARCHAR(MAX)),'')='" + sql::text(asRead) + "'";
}

qint64 hoursSince(const QString& issueDate, const QDateTime& end)
{
    const auto issued = sql::parseDateTime(issueDate.trimmed());
    if (!issued) throw ActionError{-1, QStringLiteral("the issue date \"%1\" is not a date").arg(issueDate.trimmed())};
    const auto until = sql::parseDateTime(sql::stampText(end));
    const QDateTime issuedToMinute(issued->date(), QTime(issued->time().hour(), issued->time().minute()));
    return sql::hourBoundaries(issuedToMinute, until.value_or(end));
}

} // namespace k7t::history
