/*
 * Tallies subscribers by account status. countStatuses finds the STATUS and POLICY columns by
 * name, in any letter case, then feeds each row to add. add always raises all, and raises at most
 * one of the five status counters.
 */
#include "screens/reports/StatusCounts.h"

#include "core/Database.h"

namespace k7t {

void StatusCounts::add(const QString& status, const QString& policy)
{
    ++all;
    if (status == QLatin1String("active")) {
        // An "active" subscriber with a null policy has already been counted in all and goes no
        // further.
        if (policy.isNull()) return;
        // The policy is trimmed first, so " Zeza_Susp " counts as suspended.
        if (policy.trimmed() == QLatin1String("Zeza_Susp")) ++suspended;
        else ++active;
    } else if (status == QLatin1String("inactive")) {
        ++inactive;
    } else if (status == QLatin1String("DELETED")) {
        ++deleted;
    } else if (status == QLatin1String("MarkedForDeletion")) {
        ++markedForDeletion;
    }
}

StatusCounts countStatuses(RowSet& rows)
{
    StatusCounts counts;
    int status = -1, policy = -1; // looked up once, not on every row
    for (int i = 0; i < rows.columnCount(); ++i) {
        const QString name = rows.columnName(i);
        if (status < 0 && name.compare(QLatin1String("STATUS"), Qt::CaseInsensitive) == 0) status = i;
        if (policy < 0 && name.compare(QLatin1String("POLICY"), Qt::CaseInsensitive) == 0) policy = i;
    }
    for (; !rows.atEnd(); rows.next()) counts.add(rows.value(status), rows.value(policy));
    return counts;
}

} // namespace k7t
