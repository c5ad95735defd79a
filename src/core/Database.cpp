#include "core/Database.h"

#include "core/DatabaseBackend.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "core/StatementCapture.h"

#include <QDir>
#include <QStandardPaths>

namespace k7t {

DatabaseConfig DatabaseConfig::fromSettings(const Settings& s)
{
    DatabaseConfig c;
    const QString backend = s.databaseBackend().trimmed().toLower();
    c.backend = (backend == QLatin1String("mssql") || backend == QLatin1String("odbc")) ? Backend::Odbc : Backend::Sqlite;
    c.sqliteFile = s.databaseFile().isEmpty() ? defaultSqliteFile() : s.databaseFile();
    c.odbcDriver = s.odbcDriver();
    c.server = s.databaseServer();
    c.user = s.databaseUser();
    c.password = s.databasePassword();
    c.catalog = s.databaseCatalog();
    return c;
}

QString DatabaseConfig::defaultSqliteFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("k7t-crm.sqlite");
}

namespace {
bool isFreeTds(const QString& driver)
{
    return driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) || driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}
} // namespace

QString DatabaseConfig::odbcConnectionText() const
{
    // SERVER, DATABASE, UID, PWD and APP are read by FreeTDS and Microsoft's driver
    // alike. FreeTDS reads the packet size as PacketSize and needs its client character
    // set told; Microsoft's driver has no key for the packet size (the gateway sets it
    // as the connection's attribute) and is sent no keys of another driver.
    QString text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;APP=K7T CRM").arg(odbcDriver, server, catalog, user, password);
    if (isFreeTds(odbcDriver)) text += QStringLiteral(";PacketSize=%1;ClientCharset=UTF-8").arg(packetSize);
    return text;
}

int RowSet::columnCount() const { return cursor_ ? cursor_->columnCount() : 0; }

QString RowSet::columnName(int position) const
{
    return cursor_ && position >= 0 && position < cursor_->columnCount() ? cursor_->columnName(position) : QString();
}

QString RowSet::value(const QString& column) const
{
    if (!valid_) return {};
    const int i = cursor_->indexOf(column);
    return i < 0 ? QString() : cursor_->value(i);
}

QString RowSet::value(int position) const
{
    if (!valid_ || position < 0 || position >= cursor_->columnCount()) return {};
    return cursor_->value(position);
}

void RowSet::appendRowUtf8(QByteArray& out, qsizetype* ends) const
{
    if (valid_) cursor_->appendRowUtf8(out, ends);
}

void RowSet::next()
{
    if (valid_) valid_ = cursor_->next();
}

std::optional<ActionError> RowSet::failure() const { return cursor_ && !valid_ ? cursor_->failure() : std::nullopt; }

namespace {
const ActionError kNotOpen{-1, QStringLiteral("the connection is not open")};

const char* backendName(const DatabaseConfig& config) { return config.backend == DatabaseConfig::Backend::Odbc ? "odbc" : "embedded"; }
} // namespace

bool Statement::run(const QStringList& values)
{
    return connection_ && connection_->guard([&] {
        if (!prepared_) throw kNotOpen; // its preparing failed
        connection_->affected_ = prepared_->run(values);
    });
}

Connection::Connection(DatabaseConfig config) : config_(std::move(config))
{
    backend_ = config_.backend == DatabaseConfig::Backend::Sqlite ? makeEmbeddedBackend(config_) : makeOdbcBackend(config_);
}

Connection::~Connection() = default;

bool Connection::isOpen() const { return backend_->isOpen(); }

void Connection::fail(const ActionError& e)
{
    lastError_ = e;
    if (style_ == Style::ReportErrors) throw e;
}

bool Connection::guard(const std::function<void()>& work)
{
    try {
        if (!isOpen()) throw kNotOpen;
        work();
        return true;
    } catch (const ActionError& e) {
        fail(e);
        return false;
    }
}

void Connection::open(Missing missing)
{
    if (isOpen()) return;
    try {
        backend_->open(missing);
    } catch (const ActionError& e) {
        fail(e);
    }
}

RowSet Connection::execute(const QString& statement)
{
    StatementCapture::record(backendName(config_), statement);
    affected_ = -1;
    RowSet rows;
    guard([&] { rows = backend_->execute(statement, &affected_); });
    return rows;
}

int Connection::executeAndConfirm(const QString& update, const QString& readBack)
{
    StatementCapture::record(backendName(config_), update);
    affected_ = -1;
    if (!guard([&] { backend_->execute(update, &affected_); })) return 0;
    if (affected_ > 0) return affected_;
    int found = 0;
    for (RowSet rs = execute(readBack); !rs.atEnd(); rs.next()) ++found;
    affected_ = found;
    return found;
}

QString Connection::executeInsert(const QString& statement)
{
    StatementCapture::record(backendName(config_), statement);
    affected_ = -1;
    QString id;
    guard([&] { id = backend_->insert(statement, &affected_); });
    return id;
}

Statement Connection::prepare(const QString& statement)
{
    StatementCapture::record(backendName(config_), statement);
    std::shared_ptr<PreparedStatement> prepared;
    guard([&] { prepared = backend_->prepare(statement); });
    return Statement(this, std::move(prepared));
}

QStringList Connection::columns(const QString& table)
{
    QStringList names;
    const RowSet rs = execute(QStringLiteral("select * from %1 where 1=0").arg(table));
    for (int i = 0; i < rs.columnCount(); ++i) names << rs.columnName(i);
    return names;
}

Statement Connection::prepareInsert(const QString& table, const QStringList& columns)
{
    QStringList names, marks;
    for (const QString& c : columns) names << (c.startsWith(QLatin1Char('[')) ? c : QLatin1Char('[') + c + QLatin1Char(']'));
    const qsizetype count = columns.isEmpty() ? this->columns(table).size() : columns.size();
    for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
    const QString target = names.isEmpty() ? table : QStringLiteral("%1(%2)").arg(table, names.join(QLatin1Char(',')));
    return prepare(QStringLiteral("insert into %1 values(%2)").arg(target, marks.join(QLatin1Char(','))));
}

void Connection::begin()
{
    guard([&] { backend_->transaction(DatabaseBackend::Step::Begin); });
}

void Connection::commit()
{
    guard([&] { backend_->transaction(DatabaseBackend::Step::Commit); });
}

void Connection::rollback()
{
    if (!isOpen()) return;
    try {
        backend_->transaction(DatabaseBackend::Step::Rollback);
    } catch (const ActionError& e) {
        lastError_ = e;
    }
}

void Connection::close() { backend_->close(); }

std::optional<ActionError> Connection::perform(Style style, const std::function<void()>& action)
{
    const Style before = style_;
    style_ = style;
    lastError_.reset();
    std::optional<ActionError> failure;
    try {
        open();
        action();
    } catch (const ActionError& e) {
        failure = e;
    }
    close();
    style_ = before;
    return failure;
}

bool Connection::run(Style style, Dialogs& dialogs, const std::function<void()>& action)
{
    const auto failure = perform(style, action);
    if (failure) dialogs.plain(failure->shown());
    return !failure && (style == Style::ReportErrors || !lastError_);
}

std::optional<ActionError> Connection::attempt(const std::function<void()>& action) { return perform(Style::ReportErrors, action); }

QStringList trimmedValues(Connection& db, const QString& select, const QString& column)
{
    QStringList values;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) values << rs.trimmed(column);
    return values;
}

} // namespace k7t
