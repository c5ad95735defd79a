#include "core/StatementCapture.h"

#include "core/OdbcDialect.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>

namespace k7t::StatementCapture {

namespace {

QMutex mutex;
Observer driverObserver;
Observer statementObserver;

void notify(const Observer& which, const QString& text)
{
    Observer observer;
    {
        const QMutexLocker lock(&mutex);
        observer = which;
    }
    if (observer) observer(text);
}

QString captureFile()
{
    static const QString file = qEnvironmentVariable("K7T_CAPTURE_SQL");
    return file;
}

} // namespace

void setDriverObserver(Observer observer)
{
    const QMutexLocker lock(&mutex);
    driverObserver = std::move(observer);
}

void setStatementObserver(Observer observer)
{
    const QMutexLocker lock(&mutex);
    statementObserver = std::move(observer);
}

void handedToDriver(const QString& text) { notify(driverObserver, text); }

void record(const char* backend, const QString& statement)
{
    notify(statementObserver, statement);
    if (captureFile().isEmpty()) return;
    const QString text = OdbcDialect::unicodeLiterals(statement);
    const QMutexLocker lock(&mutex);
    static QSet<QString> seen;
    const QString key = QLatin1String(backend) + QLatin1Char('\n') + text;
    if (seen.contains(key)) return;
    seen.insert(key);
    QFile file(captureFile());
    // One write a line in append mode: lines of programs running at once stay whole.
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered)) return;
    file.write(QJsonDocument(QJsonArray{QString::fromLatin1(backend), text, statement}).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace k7t::StatementCapture
