#pragma once
// What a statement becomes on its way to SQL Server: its string literals sent as
// Unicode literals, so that text in any script is stored as written.
#include <QString>

namespace k7t::OdbcDialect {

// Every string literal of the statement as a Unicode literal: 'x' becomes N'x'. Text
// inside literals, [bracketed names], "quoted names" and comments is never touched;
// a literal that is already N'...' stays as it is. A literal that follows a name or
// a number without a blank ("WHEN'x'") gets one before its N, so the N is not taken
// as the end of that name.
QString unicodeLiterals(const QString& statement);

} // namespace k7t::OdbcDialect
