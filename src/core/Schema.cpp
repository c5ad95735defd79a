#include "core/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The schema files are resources of a static library: register them explicitly.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace k7t::Schema {

QStringList statements(DatabaseConfig::Backend backend)
{
    static const bool registered = (initSchemaResources(), true);
    Q_UNUSED(registered);
    QFile file(backend == DatabaseConfig::Backend::Sqlite ? QStringLiteral(":/sql/sqlite.sql") : QStringLiteral(":/sql/mssql.sql"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList result;
    static const QRegularExpression separator(QStringLiteral("^--;\\s*$"), QRegularExpression::MultilineOption);
    for (const QString& chunk : text.split(separator)) {
        QStringList lines;
        for (const QString& line : chunk.split('\n'))
            if (!line.trimmed().startsWith(QLatin1String("--"))) lines << line;
        const QString statement = lines.join('\n').trimmed();
        if (!statement.isEmpty()) result << statement;
    }
    return result;
}

void create(Connection& connection)
{
    for (const QString& statement : statements(connection.config().backend)) connection.execute(statement);
}

QString ensureEmbedded(const DatabaseConfig& config)
{
    if (config.backend != DatabaseConfig::Backend::Sqlite || QFileInfo::exists(config.sqliteFile)) return {};
    const QFileInfo info(config.sqliteFile);
    if (!QDir().mkpath(info.absolutePath())) return QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
    const QStringList schema = statements(DatabaseConfig::Backend::Sqlite);
    if (schema.isEmpty()) return QStringLiteral("the schema is missing from the program");
    QString error;
    {
        Connection c(config);
        try {
            c.open(Connection::Missing::Create);
        } catch (const ActionError& e) {
            return e.text;
        }
        QString current = QStringLiteral("PRAGMA journal_mode=WAL"); // several programs share the file
        const auto failure = c.attempt([&] {
            c.execute(current); // before the transaction: it changes the file's mode
            Transaction transaction(c);
            for (const QString& statement : schema) {
                current = statement;
                c.execute(statement);
            }
            transaction.commit();
        });
        if (failure) error = failure->text + QStringLiteral(" in: ") + current.left(60);
    }
    if (!error.isEmpty()) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(config.sqliteFile + suffix);
    }
    return error;
}

} // namespace k7t::Schema
