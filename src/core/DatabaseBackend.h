#pragma once
// Inside the database gateway: how a Connection reaches its database. One backend per
// kind: the embedded file through the SQLite library the program links, the central
// server through Qt's ODBC driver. Failures are thrown as ActionError; the connection
// applies its style to them. Only Database*.cpp include this.
#include "core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace k7t {

// Where a row set reads its rows from.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual bool next() = 0; // moves to the next row; false past the last
    virtual int columnCount() const = 0;
    virtual QString columnName(int position) const = 0;
    virtual int indexOf(const QString& column) const = 0;
    virtual QString value(int position) const = 0;
    // Why the rows ended early: a read that failed after its first rows (none when the
    // rows simply ran out).
    virtual std::optional<ActionError> failure() const { return std::nullopt; }
    // Appends the text of every value of the row, UTF-8 encoded, to `out`; ends[i] is
    // where value i ends in it.
    virtual void appendRowUtf8(QByteArray& out, qsizetype* ends) const
    {
        for (int i = 0; i < columnCount(); ++i) {
            out += value(i).toUtf8();
            ends[i] = out.size();
        }
    }
};

// A statement prepared once and run once per row of values.
class PreparedStatement {
public:
    virtual ~PreparedStatement() = default;
    // Binds the values to the "?" marks in order (a null text binds NULL) and runs the
    // statement; the rows it changed.
    virtual int run(const QStringList& values) = 0;
};

class DatabaseBackend {
public:
    enum class Step { Begin, Commit, Rollback };

    virtual ~DatabaseBackend() = default;
    virtual void open(Connection::Missing missing) = 0;
    virtual bool isOpen() const = 0;
    // Ends the statements still being read or kept prepared, then the connection.
    virtual void close() = 0;
    // `affected` receives the rows a statement changed (-1 for a query).
    virtual RowSet execute(const QString& statement, int* affected) = 0;
    // Runs an insert and returns the identity of the row it inserted, taken on this
    // connection (empty when it inserted none); `affected` as for execute().
    virtual QString insert(const QString& statement, int* affected) = 0;
    virtual std::shared_ptr<PreparedStatement> prepare(const QString& statement) = 0;
    virtual void transaction(Step step) = 0;
};

std::unique_ptr<DatabaseBackend> makeEmbeddedBackend(const DatabaseConfig& config);
std::unique_ptr<DatabaseBackend> makeOdbcBackend(const DatabaseConfig& config);

} // namespace k7t
