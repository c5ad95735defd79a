#include "shell/OperatorRecord.h"

#include "core/Database.h"

namespace k7t {

OperatorRecord OperatorRecord::from(const RowSet& row)
{
    return {row.trimmed("NAME"), row.trimmed("PASSWORD"), row.trimmed("MAC")};
}

} // namespace k7t
