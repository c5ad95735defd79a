#pragma once
// "The last row wins": where an action wants one record, every row of the statement is
// read and the last row's values remain.
#include "core/Database.h"

#include <optional>

namespace k7t {

// The record `read` makes of the last row `select` gives; none when there is no row.
template <typename Record, typename Read>
std::optional<Record> lastRow(Connection& db, const QString& select, Read read)
{
    std::optional<Record> record;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) record = read(rs);
    return record;
}

} // namespace k7t
