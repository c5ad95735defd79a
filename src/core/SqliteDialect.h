#pragma once
// What the embedded database adds so that the statements written for the central
// server run unchanged: a text and a date-time collation, DATEDIFF and GETDATE, and
// the server's refusal of a text that is no number where a number is compared.
#include <QByteArray>
#include <QStringList>
#include <QString>
#include <map>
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
// here it becomes a text ("DATEDIFF('day', ...)"). A type of any length
// ("CAST(x AS NVARCHAR(MAX))") loses its "(MAX)", which the library does not read: its
// texts have any length. Text inside literals, quoted names and comments is never touched,
// but for a NUL character, which ends a literal for SQLite's reader and not for the
// server's: it is joined on as char(0) ('ab'||char(0)||'cd').
QString rewrite(const QString& statement);

// The declared types of the columns of the tables a connection has looked at: each
// table's read once while the connection is open. Forgotten when the connection closes
// or changes the schema itself; no other program changes the schema during an action.
class ColumnTypes {
public:
    // Is the column declared as integer (its declared type says INT, the library's rule)?
    bool isInteger(sqlite3* handle, const QString& database, const QString& table, const QString& column);
    void forget() { integerColumns_.clear(); }

private:
    // "database.table" -> its integer columns: a short list, searched in order. Not a
    // hash set: on a processor with 256-bit AES instructions (VAES), Qt's string hash
    // leaves the upper halves of the vector registers in use, and the statement run
    // next (SQLite's code and ours, built for 128-bit registers) then takes up to half
    // again as long, until something clears them (the SLA screen's previous day on a
    // Xeon: 1,040 ms instead of 680).
    std::map<QString, QStringList> integerColumns_;
};

// The server converts a text to a number where a column of numbers meets it
// ("WHERE ID='abc'") and fails the statement when the text is none; the library would
// silently match nothing. Made before a statement is prepared on the handle and asked
// after: check() throws the server's conversion error (ActionError 245, or 248 for a
// number too large) when the statement compares or assigns a text that is no number
// with a column declared as integer.
class NumberCheck {
public:
    NumberCheck(sqlite3* handle, const QString& statement, ColumnTypes& types);
    ~NumberCheck();
    NumberCheck(const NumberCheck&) = delete;
    NumberCheck& operator=(const NumberCheck&) = delete;
    void check();

    struct Compared {
        QString qualifier; // the table before the column ("complain" in "complain.ID", and in "c.ID" after "from complain c"), if any
        QString column;    // as written, without brackets or quotes
        QString text;      // the literal's value
    };
    struct Read {
        QString database, table, column;
    };

private:
    static int watch(void* self, int action, const char* a, const char* b, const char* database, const char*);
    void stopWatching();

    sqlite3* handle_;
    ColumnTypes& types_;
    std::vector<Compared> compared_;
    std::vector<Read> read_;
    bool watching_ = false;
};

// The column-and-literal pairs of a statement that the server would have to convert to
// a number and could not: "ID='abc'", "'abc'<>ID", "ID IN ('1','x')", "ID BETWEEN 'a' AND '9'",
// "SET pending='x'". Literals, quoted names and comments are read as the server reads them.
std::vector<NumberCheck::Compared> textsThatAreNoNumber(const QString& statement);

} // namespace SqliteDialect
} // namespace k7t
