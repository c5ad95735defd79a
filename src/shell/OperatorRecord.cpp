#include "shell/OperatorRecord.h"

#include "core/Database.h"
#include "core/SqlText.h"

namespace k7t {

OperatorRecord OperatorRecord::from(const RowSet& row)
{
    return {row.trimmed("NAME"), row.trimmed("MAC")};
}

RowSet OperatorRecord::withPassword(Connection& db, const QString& userId, const QString& password)
{
    return db.execute("select * from CRM where CRM_ID='" + sql::text(userId) + "' and PASSWORD='" + sql::text(password) + "'");
}

} // namespace k7t
