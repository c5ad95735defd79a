#pragma once
// What the embedded database adds so that the statements written for the central
// server run unchanged: a text and a date-time collation, DATEDIFF and GETDATE.
#include <QString>

struct sqlite3;

namespace k7t {

class Clock;

namespace SqliteDialect {

// Name of the collation that text columns are declared with: texts compare as the
// central server's default collation compares them, without case (Unicode simple case
// folding) and without the blanks at their ends, in =, <>, IN, BETWEEN and ORDER BY.
inline constexpr const char* kTextCollation = "SQLTEXT";

// Name of the collation that date-time columns are declared with: values compare
// by the instant they name, whatever pattern wrote them.
inline constexpr const char* kDateTimeCollation = "SQLDATETIME";

// Orders two UTF-8 texts as the text collation does: negative, zero or positive.
int compareText(const char* a, int la, const char* b, int lb);

// Registers the collations and functions on an open handle of the SQLite library.
// The first call also has the library register the two collations on every other
// connection it opens in this program (an ODBC driver built on the same library), so
// that such a connection can write the file and compare its columns too.
void install(sqlite3* handle, const Clock* clock);

// DATEDIFF's first argument is a bare unit word on the server ("DATEDIFF(day, ...)");
// here it becomes a text ("DATEDIFF('day', ...)"). Text inside literals is never touched.
QString rewrite(const QString& statement);

} // namespace SqliteDialect
} // namespace k7t
