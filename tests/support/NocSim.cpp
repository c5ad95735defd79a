#include "support/NocSim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QEventLoop>
#include <QUrlQuery>
#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace k7t::test {

void endsWithTheTest(QProcess& process, Ending ending)
{
#ifdef Q_OS_LINUX
    // In the new process, before the service's program runs: the signal comes when the
    // thread that started it (the test's main thread) ends; a test that ended before
    // this line took effect ends it at once.
    const pid_t test = getpid();
    const int signal = ending == Ending::Kill ? SIGKILL : SIGTERM;
    process.setChildProcessModifier([test, signal] {
        prctl(PR_SET_PDEATHSIG, signal);
        if (getppid() != test) _exit(1);
    });
#else
    Q_UNUSED(process);
    Q_UNUSED(ending);
#endif
}

namespace {

constexpr int kStartSeconds = 60;

void stop(QProcess* p)
{
    if (!p || p->state() == QProcess::NotRunning) return;
    p->terminate();
    if (!p->waitForFinished(10000)) {
        p->kill();
        p->waitForFinished(10000);
    }
}

} // namespace

NocSim::NocSim() = default;

NocSim::~NocSim()
{
    stop(process_.get());
}

bool NocSim::start()
{
    return start(QString());
}

bool NocSim::start(const QString& dataFile)
{
    if (process_ && process_->state() == QProcess::Running) return true;
    error_.clear();
    const QString program = QStringLiteral(K7T_NOC_SIM_EXE);
    if (!QFileInfo(program).isExecutable()) {
        error_ = program + " is not built";
        return false;
    }
    if (!dir_.isValid()) {
        error_ = "no temporary folder for the request log";
        return false;
    }
    QStringList args{"--port", "0", "--https-port", "0", "--log", logFile()};
    if (!dataFile.isEmpty()) args << "--data" << dataFile;

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endsWithTheTest(*process_);
    process_->start(program, args);
    if (!process_->waitForStarted(kStartSeconds * 1000)) {
        error_ = "noc-sim did not start: " + process_->errorString();
        return false;
    }
    // The first lines tell the ports: "LISTENING <port>", "LISTENING HTTPS <port>".
    static const QRegularExpression listening("^LISTENING (\\d+)$");
    static const QRegularExpression listeningHttps("^LISTENING HTTPS (\\d+)$");
    const QDeadlineTimer deadline(kStartSeconds * 1000);
    for (const QRegularExpression* expected : {&listening, &listeningHttps}) {
        while (!process_->canReadLine()) {
            if (process_->state() != QProcess::Running || deadline.hasExpired()) {
                error_ = process_->state() == QProcess::Running ? "noc-sim did not report its ports in time"
                                                                : QStringLiteral("noc-sim ended with code %1").arg(process_->exitCode());
                stop(process_.get());
                return false;
            }
            process_->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
        const QString line = QString::fromUtf8(process_->readLine()).trimmed();
        const auto m = expected->match(line);
        if (!m.hasMatch()) {
            error_ = "noc-sim answered \"" + line + "\" instead of " + expected->pattern();
            stop(process_.get());
            return false;
        }
        (expected == &listening ? port_ : httpsPort_) = m.captured(1).toInt();
    }
    return true;
}

QString NocSim::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString NocSim::httpsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(httpsPort_);
}

QString NocSim::logFile() const
{
    return dir_.filePath("noc-sim-requests.jsonl");
}

QList<QJsonObject> NocSim::requests() const
{
    return readRequestLog(logFile());
}

QList<QJsonObject> readRequestLog(const QString& file)
{
    QList<QJsonObject> list;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return list;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // A line still being written does not parse yet; it is read next time.
        const QJsonDocument d = QJsonDocument::fromJson(line);
        if (d.isObject()) list.append(d.object());
    }
    return list;
}

QList<QJsonObject> NocSim::requestsTo(const QString& path) const
{
    QList<QJsonObject> list;
    for (const QJsonObject& r : requests())
        if (r.value("path").toString() == path) list.append(r);
    return list;
}

bool NocSim::setFault(const QString& rule)
{
    return control({{"rule", rule}});
}

bool NocSim::clearFaults(unsigned seed)
{
    return control({{"clear", "1"}, {"seed", QString::number(seed)}});
}

bool NocSim::control(const QList<QPair<QString, QString>>& pairs)
{
    QUrlQuery query;
    for (const auto& [key, value] : pairs) query.addQueryItem(key, QString(value).replace('+', "%2B"));
    QUrl url(baseUrl() + "/sim/faults");
    url.setQuery(query);
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(kStartSeconds * 1000);
    QNetworkReply* reply = net.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    const bool ok = reply->error() == QNetworkReply::NoError;
    error_ = ok ? QString() : answer.value("error").toString(reply->errorString());
    reply->deleteLater();
    return ok;
}

void NocSim::clearLog()
{
    QFile f(logFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
}

QList<QPair<QString, QString>> NocSim::query(const QJsonObject& request)
{
    QList<QPair<QString, QString>> pairs;
    for (const QJsonValue& v : request.value("query").toArray()) {
        const QJsonArray p = v.toArray();
        pairs.append({p.at(0).toString(), p.at(1).toString()});
    }
    return pairs;
}

QString NocSim::queryValue(const QJsonObject& request, const QString& key)
{
    for (const auto& p : query(request))
        if (p.first == key) return p.second;
    return {};
}

QStringList NocSim::queryKeys(const QJsonObject& request)
{
    QStringList keys;
    for (const auto& p : query(request)) keys << p.first;
    return keys;
}

QString NocSim::header(const QJsonObject& request, const QString& name)
{
    const QJsonObject headers = request.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

} // namespace k7t::test
