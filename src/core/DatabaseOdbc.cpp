// The central server: statements sent through Qt's ODBC driver, unchanged but for
// their string literals, which a SQL Server is sent as Unicode literals.
#include "core/DatabaseBackend.h"
#include "core/OdbcDialect.h"
#include "core/SqlText.h"
#include "core/SqliteDialect.h"
#include "core/StatementCapture.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h> // before the ODBC headers, which need its types
#endif
#include <sql.h>
#include <sqlext.h>

namespace k7t {

namespace {

ActionError fromSqlError(const QSqlError& e)
{
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    if (!ok) number = -1;
    QString text = e.databaseText();
    if (text.isEmpty()) text = e.text();
    if (!e.driverText().isEmpty() && !text.contains(e.driverText())) text = e.driverText() + QStringLiteral(": ") + text;
    return {number, text.trimmed()};
}

// Date-time values of a server read as the server's text form; everything else as is.
QString asText(const QVariant& v)
{
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: return sql::serverDateTimeText(v.toDateTime());
    case QMetaType::QDate: return sql::serverDateTimeText(QDateTime(v.toDate(), QTime(0, 0))).section(' ', 0, 0);
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

class QueryCursor : public RowCursor {
public:
    explicit QueryCursor(std::shared_ptr<QSqlQuery> q) : query_(std::move(q)), record_(query_->record()) {}
    bool next() override
    {
        if (query_->next()) return true;
        if (query_->lastError().isValid()) failure_ = fromSqlError(query_->lastError());
        return false;
    }
    std::optional<ActionError> failure() const override { return failure_; }
    int columnCount() const override { return record_.count(); }
    QString columnName(int position) const override { return record_.fieldName(position); }
    int indexOf(const QString& column) const override { return record_.indexOf(column); }
    QString value(int position) const override { return asText(query_->value(position)); }

private:
    std::shared_ptr<QSqlQuery> query_;
    QSqlRecord record_;
    std::optional<ActionError> failure_;
};

class OdbcPrepared : public PreparedStatement {
public:
    explicit OdbcPrepared(QSqlQuery query) : query_(std::move(query)) {}
    int run(const QStringList& values) override
    {
        for (int i = 0; i < values.size(); ++i) query_.bindValue(i, values.at(i)); // a null text binds NULL
        if (!query_.exec()) throw fromSqlError(query_.lastError());
        return query_.numRowsAffected();
    }

private:
    QSqlQuery query_;
};

// The driver manager's own pool of connections, for the whole process: a connection
// closed after an action stays logged in to the server for a while and serves the next
// action's connection with the same connection text, so that opening per action costs no
// server login. Set before the first environment is made (Qt's driver makes one per
// connection it opens). On Windows the driver manager pools with this alone; unixODBC
// pools only when its odbcinst.ini says "Pooling = Yes" in the [ODBC] section, and
// ignores this attribute.
void poolDriverConnections()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SQLSetEnvAttr(SQL_NULL_HANDLE, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_ONE_PER_DRIVER), SQL_IS_UINTEGER);
    });
}

class OdbcBackend : public DatabaseBackend {
public:
    explicit OdbcBackend(const DatabaseConfig& config) : config_(config)
    {
        static QAtomicInt counter;
        name_ = QStringLiteral("k7t-%1").arg(counter.fetchAndAddRelaxed(1));
    }
    ~OdbcBackend() override
    {
        if (!QSqlDatabase::contains(name_)) return;
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }

    void open(Connection::Missing) override
    {
        poolDriverConnections();
        if (!QSqlDatabase::contains(name_)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
            db.setDatabaseName(config_.odbcConnectionText());
            // The ODBC attribute: how Microsoft's driver, which has no key for it, is told
            // the packet size (FreeTDS reads only its PacketSize key).
            db.setConnectOptions(QStringLiteral("SQL_ATTR_PACKET_SIZE=%1").arg(config_.packetSize));
        }
        QSqlDatabase db = database();
        if (!db.open(QString(), QString())) throw fromSqlError(db.lastError());
        // A SQL Server stores the letters of a plain literal in its code page, any other
        // script as "?"; the driver names the server it reached. (The SQLite ODBC driver
        // that stands in for the server elsewhere has no Unicode literals.)
        unicodeLiterals_ = db.driver()->dbmsType() == QSqlDriver::MSSqlServer;
    }

    bool isOpen() const override { return QSqlDatabase::contains(name_) && database().isOpen(); }

    void close() override
    {
        if (QSqlDatabase::contains(name_)) database().close();
    }

    RowSet execute(const QString& statement, int* affected) override
    {
        auto query = std::make_shared<QSqlQuery>(database());
        query->setForwardOnly(true);
        if (!query->exec(serverText(statement))) throw fromSqlError(query->lastError());
        if (!query->isSelect()) {
            *affected = query->numRowsAffected();
            return {};
        }
        auto cursor = std::make_shared<QueryCursor>(std::move(query));
        const bool onRow = cursor->next();
        return RowSet(std::move(cursor), onRow);
    }

    // On SQL Server the identity of this insert is SCOPE_IDENTITY() in the same batch:
    // a later batch is another scope, @@IDENTITY also counts rows that triggers insert
    // and IDENT_CURRENT other sessions' rows. The batch answers with the insert's row
    // count first, then the identity. The SQLite ODBC driver, which stands in for the
    // server in tests, has no such function: there it is last_insert_rowid() of the
    // same connection.
    QString insert(const QString& statement, int* affected) override
    {
        if (database().driver()->dbmsType() != QSqlDriver::MSSqlServer) {
            execute(statement, affected);
            if (*affected <= 0) return {};
            int none = -1;
            return execute(QStringLiteral("SELECT last_insert_rowid() AS id"), &none).value(0);
        }
        QString batch = statement;
        while (!batch.isEmpty() && (batch.back().isSpace() || batch.back() == QLatin1Char(';'))) batch.chop(1);
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.exec(serverText(batch + QStringLiteral(";\nSELECT CAST(SCOPE_IDENTITY() AS bigint) AS id"))))
            throw fromSqlError(query.lastError());
        *affected = query.numRowsAffected();
        while (!query.isSelect())
            if (!query.nextResult()) {
                if (query.lastError().isValid()) throw fromSqlError(query.lastError());
                return {};
            }
        return query.next() ? asText(query.value(0)) : QString();
    }

    std::shared_ptr<PreparedStatement> prepare(const QString& statement) override
    {
        QSqlQuery query(database());
        if (!query.prepare(serverText(statement))) throw fromSqlError(query.lastError());
        return std::make_shared<OdbcPrepared>(std::move(query));
    }

    void transaction(Step step) override
    {
        QSqlDatabase db = database();
        const bool ok = step == Step::Begin ? db.transaction() : (step == Step::Commit ? db.commit() : db.rollback());
        if (!ok) throw fromSqlError(db.lastError());
    }

private:
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    QString serverText(const QString& statement) const
    {
        // The SQLite ODBC driver standing in for the server reads the statement as the
        // embedded database does (a type of any length, "NVARCHAR(MAX)", is none to it).
        QString text = unicodeLiterals_ ? OdbcDialect::unicodeLiterals(statement) : SqliteDialect::rewrite(statement);
        StatementCapture::handedToDriver(text);
        return text;
    }

    const DatabaseConfig config_;
    QString name_;
    bool unicodeLiterals_ = false;
};

} // namespace

std::unique_ptr<DatabaseBackend> makeOdbcBackend(const DatabaseConfig& config) { return std::make_unique<OdbcBackend>(config); }

} // namespace k7t
