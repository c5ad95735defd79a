#include "Services.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace k7t::services {

std::unique_ptr<QProcess> startSimulator(const QStringList& args, const QString& errorFile, QString* baseUrl)
{
    auto sim = std::make_unique<QProcess>();
    if (!errorFile.isEmpty()) sim->setStandardErrorFile(errorFile);
    sim->start(QStringLiteral(K7T_NOC_SIM_EXE), QStringList{"--port", "0"} + args);
    if (!sim->waitForStarted(30000)) return nullptr;
    // The first line tells the port: "LISTENING <port>".
    static const QRegularExpression listening("^LISTENING (\\d+)");
    QElapsedTimer waited;
    waited.start();
    while (!sim->canReadLine()) {
        if (waited.elapsed() > 30000 || sim->state() != QProcess::Running) return nullptr;
        sim->waitForReadyRead(1000);
    }
    const auto m = listening.match(QString::fromUtf8(sim->readLine()));
    if (!m.hasMatch()) return nullptr;
    *baseUrl = "http://127.0.0.1:" + m.captured(1);
    return sim;
}

std::unique_ptr<QProcess> startMailServer(QString* url)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return nullptr;
    const quint16 port = probe.serverPort();
    probe.close();
    auto smtp = std::make_unique<QProcess>();
    smtp->start("/usr/bin/python3", {"-m", "aiosmtpd", "-n", "-u", "-c", "aiosmtpd.handlers.Sink", "-l", QStringLiteral("127.0.0.1:%1").arg(port)});
    if (!smtp->waitForStarted(30000)) return nullptr;
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200)) {
            *url = QStringLiteral("smtp://127.0.0.1:%1").arg(port);
            return smtp;
        }
        if (smtp->state() != QProcess::Running) return nullptr;
        QThread::msleep(100);
    }
    return nullptr;
}

} // namespace k7t::services
