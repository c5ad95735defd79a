#pragma once
// What the embedded database adds so that the statements written for the central
// server run unchanged: a text and a date-time collation, DATEDIFF and GETDATE, and
// the server's refusal of a text that is no number where a number is compared.
#include <QByteArray>
#include <QString>
#include <vector>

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
// here it becomes a text ("DATEDIFF('day', ...)"). Text inside literals is never touched,
// but for a NUL character, which ends a literal for SQLite's reader and not for the
// server's: it is joined on as char(0) ('ab'||char(0)||'cd').
QString rewrite(const QString& statement);

// The server converts a text to a number where a column of numbers meets it
// ("WHERE ID='abc'") and fails the statement when the text is none; the library would
// silently match nothing. Made before a statement is prepared on the handle and asked
// after: check() throws the server's conversion error (ActionError 245, or 248 for a
// number too large) when the statement compares or assigns a text that is no number
// with a column declared as integer.
class NumberCheck {
public:
    NumberCheck(sqlite3* handle, const QByteArray& statement);
    ~NumberCheck();
    NumberCheck(const NumberCheck&) = delete;
    NumberCheck& operator=(const NumberCheck&) = delete;
    void check();

    struct Compared {
        QByteArray qualifier; // the table or alias before the column ("c" in "c.ID"), if any
        QByteArray column;    // as written, without brackets or quotes
        QByteArray text;   // the literal's value
    };
    struct Read {
        QByteArray database, table, column;
    };

private:
    static int watch(void* self, int action, const char* a, const char* b, const char* database, const char*);
    void stopWatching();

    sqlite3* handle_;
    std::vector<Compared> compared_;
    std::vector<Read> read_;
    bool watching_ = false;
};

// The column-and-literal pairs of a statement that the server would have to convert to
// a number and could not: "ID='abc'", "'abc'<>ID", "ID IN ('1','x')", "ID BETWEEN 'a' AND '9'",
// "SET pending='x'". Literals, bracketed names and comments are read as the server reads them.
std::vector<NumberCheck::Compared> textsThatAreNoNumber(const QByteArray& statement);

} // namespace SqliteDialect
} // namespace k7t
