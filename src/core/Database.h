#pragma once
// The database gateway: one Connection per screen, opened and closed per action,
// statements sent as complete texts, forward-only row sets read as text. The embedded
// database is reached through the SQLite library the program links, the central
// server through ODBC; nothing outside the gateway holds a database handle.
#include "core/ActionError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace k7t {

class Clock;
class Dialogs;
class Settings;

// Where the database is and how to reach it.
struct DatabaseConfig {
    enum class Backend { Sqlite, Odbc };
    Backend backend = Backend::Sqlite;
    QString sqliteFile;       // embedded database file
    QString odbcDriver;       // ODBC driver name, e.g. "FreeTDS" or "ODBC Driver 18 for SQL Server"
    QString server;           // DatabaseServer
    QString user = QStringLiteral("sa");
    QString password;
    QString catalog = QStringLiteral("test");
    int packetSize = 4096;
    const Clock* clock = nullptr; // GETDATE() of the embedded database; the system clock when null

    static DatabaseConfig fromSettings(const Settings& settings);
    static QString defaultSqliteFile();
    // The ODBC connection text: the fixed login and catalogue, and the keys of the
    // driver named (FreeTDS: packet size and client character set).
    QString odbcConnectionText() const;
};

class RowCursor;
class DatabaseBackend;
class PreparedStatement;
class Connection;

// Forward-only rows of one statement, every value read as text.
class RowSet {
public:
    RowSet() = default;
    // Made by the gateway's backends.
    RowSet(std::shared_ptr<RowCursor> cursor, bool onRow) : cursor_(std::move(cursor)), valid_(onRow) {}
    bool atEnd() const { return !valid_; }
    QString value(const QString& column) const; // any letter case
    QString value(int position) const;          // 0-based
    QString trimmed(const QString& column) const { return value(column).trimmed(); }
    QString trimmed(int position) const { return value(position).trimmed(); }
    int columnCount() const;
    QString columnName(int position) const;
    void next();
    // Why the rows ended before their last one (a read that failed half-way: the
    // driver's message); none while rows remain or when they simply ran out.
    std::optional<ActionError> failure() const;
    // Appends the text of every value of the row, UTF-8 encoded, to `out`; ends[i]
    // (columnCount() places) is where value i ends in it. For readers of many rows.
    void appendRowUtf8(QByteArray& out, qsizetype* ends) const;

private:
    std::shared_ptr<RowCursor> cursor_;
    bool valid_ = false;
};

// A statement prepared once and run once per row of values, bound in order to its
// "?" marks (a null text binds NULL): for loading many rows. Valid while its
// connection stays open.
class Statement {
public:
    Statement() = default;
    // Runs the statement with these values. A failure is the connection's: thrown
    // under ReportErrors, recorded under IgnoreErrors (then false).
    bool run(const QStringList& values);

private:
    friend class Connection;
    Statement(Connection* connection, std::shared_ptr<PreparedStatement> prepared)
        : connection_(connection), prepared_(std::move(prepared)) {}
    Connection* connection_ = nullptr;
    std::shared_ptr<PreparedStatement> prepared_;
};

class Connection {
public:
    // How an action treats failures: skip the failed step and go on, or end the
    // action at the first failure and show it.
    enum class Style { IgnoreErrors, ReportErrors };
    // What opening does when the embedded database file is missing: fail (the program
    // never makes an empty file by accident), or create it (a new installation).
    enum class Missing { Fail, Create };

    explicit Connection(DatabaseConfig config);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Under ReportErrors these throw ActionError; under IgnoreErrors a failed open
    // leaves the connection closed and a failed statement yields no rows.
    void open(Missing missing = Missing::Fail);
    RowSet execute(const QString& statement);
    // Rows changed by the last statement that changes rows (-1 when unknown).
    int affectedRows() const { return affected_; }
    // Runs `update` and returns the rows it wrote. A count that shows no row written is
    // not taken on trust: a driver that cannot count (-1: a server set to count nothing)
    // or counts none (rows written by a view's trigger) is checked by `readBack`, a
    // select of the rows as the update leaves them, whose rows are counted instead. So
    // "nothing was written" is said only when the rows are not there. A failed update
    // (under IgnoreErrors) wrote nothing, is not read back, returns 0 and leaves
    // affectedRows() at -1; otherwise affectedRows() then gives the same count.
    int executeAndConfirm(const QString& update, const QString& readBack);
    // Runs an insert of one row and returns the identity the database gave that row,
    // as text: the identity of this connection's own insert, whatever other
    // workstations insert at the same moment. Empty when no row was inserted or the
    // statement failed under IgnoreErrors.
    QString executeInsert(const QString& statement);
    // Ends the connection: nothing of it stays open.
    void close();

    // A statement for many rows of values; see Statement.
    Statement prepare(const QString& statement);
    // The insert statement for `table`: values for `columns` in that order, or for
    // every column of the table in its order when `columns` is empty.
    Statement prepareInsert(const QString& table, const QStringList& columns = {});
    // The table's column names, in its order.
    QStringList columns(const QString& table);

    // A transaction; see also Transaction. rollback() never throws (it is what runs
    // when an action has failed); its failure is only recorded.
    void begin();
    void commit();
    void rollback();

    bool isOpen() const;
    Style style() const { return style_; }
    void setStyle(Style s) { style_ = s; }
    const DatabaseConfig& config() const { return config_; }
    // The last failure seen under IgnoreErrors, for callers that say more than nothing.
    std::optional<ActionError> lastError() const { return lastError_; }

    // One action in the given style on the opened connection. Under ReportErrors the
    // first ActionError (a failed open included) ends it and is shown; under
    // IgnoreErrors a failed open fails each statement in turn. The connection is
    // closed at the end either way. False when it failed.
    bool run(Style style, Dialogs& dialogs, const std::function<void()>& action);
    // The same in the ReportErrors style for callers without dialogs (tools, schema
    // creation): the failure is returned instead of shown.
    std::optional<ActionError> attempt(const std::function<void()>& action);

private:
    friend class Statement;
    void fail(const ActionError& e);
    // Runs `work` on the open connection; its failure (or a closed connection) goes to fail().
    bool guard(const std::function<void()>& work);
    std::optional<ActionError> perform(Style style, const std::function<void()>& action);
    DatabaseConfig config_;
    std::unique_ptr<DatabaseBackend> backend_;
    Style style_ = Style::ReportErrors;
    std::optional<ActionError> lastError_;
    int affected_ = -1;
};

// A transaction for a scope: committed by commit(), rolled back when the scope is
// left without it (a failure thrown through it included).
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.begin(); }
    ~Transaction()
    {
        if (!committed_) connection_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        connection_.commit();
        committed_ = true;
    }

private:
    Connection& connection_;
    bool committed_ = false;
};

// The trimmed values of `column` in every row of `select`, in the database's order:
// the lists of the screens' selectors.
QStringList trimmedValues(Connection& db, const QString& select, const QString& column);

// Rows the program made itself (a computed report), read like a statement's rows: for
// the result grid and its export. Each row holds a value per column, in their order.
RowSet tableRows(const QStringList& columns, std::vector<QStringList> rows);

} // namespace k7t
