// The services a test starts (the simulator of outside services and the mail server) end
// with the test however it ends: a test process killed half-way, ended by an abort (as
// Qt Test's watchdog ends a function that takes too long) or by a crash leaves no
// service running and nothing holding the output of whoever ran the test.
#include "support/NocSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest/QTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace k7t;

namespace {

// The variable that makes holdServices() run: how the test process then ends.
const char* const kHold = "K7T_HOLD_SERVICES";

bool accepts(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(1000);
}

// A process that runs (a zombie, ended but not yet reaped by whoever adopted it, has ended).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype after = line.lastIndexOf(')');
    return after < 0 || line.mid(after + 2, 1) != "Z";
}

} // namespace

class ServicesEndTest : public QObject {
    Q_OBJECT

    QList<qint64> leftOver_; // services of a failed check, ended by cleanup()

private slots:
    // Not a check of its own: the test process that servicesEndWithTheTest() runs and
    // stops half-way. Starts both services, tells their processes and ports, and ends as
    // K7T_HOLD_SERVICES says.
    void holdServices()
    {
        const QByteArray mode = qgetenv(kHold);
        if (mode.isEmpty()) QSKIP("run by servicesEndWithTheTest()");
        test::NocSim sim;
        test::SmtpSink smtp;
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorText()));
        // The services are this process's children.
        QStringList children;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + entry + "/stat");
            if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toLongLong() == QCoreApplication::applicationPid()) children << entry;
        }
        // Both answer before they are told: an abort or a crash may follow at once, and
        // the services end with this process.
        QVERIFY(accepts(sim.port()) && accepts(smtp.port()));
        std::printf("SERVICES %lld %d %d %s\n", QCoreApplication::applicationPid(), sim.port(), smtp.port(), qPrintable(children.join(',')));
        std::fflush(stdout);
        if (mode == "abort") qFatal("stopped half-way, as the watchdog stops a test function");
        if (mode == "crash") std::raise(SIGSEGV);
        QTest::qWait(120000); // "kill": until killed
    }

    void servicesEndWithTheTest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("the test process killed") << "kill";
        QTest::newRow("an abort, as by the watchdog") << "abort";
        QTest::newRow("a crash") << "crash";
    }

    void servicesEndWithTheTest()
    {
        QFETCH(QString, mode);
        // The test process's output goes through a pipe, as a test runner reads it: the
        // pipe ends only when every process that holds it has ended.
        QProcess runner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHold, mode);
        env.insert("QTEST_DISABLE_STACK_DUMP", "1");
        runner.setProcessEnvironment(env);
        runner.setProcessChannelMode(QProcess::SeparateChannels);
        runner.start("/bin/sh", {"-c", "\"$0\" holdServices 2>&1 | cat", QCoreApplication::applicationFilePath()});
        QVERIFY(runner.waitForStarted(30000));
        QString told;
        const QDeadlineTimer started(90000);
        while (!told.startsWith("SERVICES ") && runner.state() == QProcess::Running && !started.hasExpired()) {
            if (runner.canReadLine()) {
                const QString line = QString::fromUtf8(runner.readLine()).trimmed();
                if (line.startsWith("SERVICES ")) told = line;
            } else {
                runner.waitForReadyRead(500);
            }
        }
        QVERIFY2(!told.isEmpty(), qPrintable("the test process did not start its services: " + QString::fromUtf8(runner.readAll())));
        const QStringList parts = told.split(' ');
        QCOMPARE(parts.size(), 5);
        const qint64 testPid = parts[1].toLongLong();
        const int simPort = parts[2].toInt(), smtpPort = parts[3].toInt();
        QList<qint64> services;
        for (const QString& pid : parts[4].split(',')) services << pid.toLongLong();
        QCOMPARE(services.size(), 2);
        leftOver_ = services;
        if (mode == "kill") QVERIFY(accepts(simPort) && accepts(smtpPort)); // this one waits to be killed

        if (mode == "kill") ::kill(pid_t(testPid), SIGKILL);
        // The runner's pipe ends, and so the runner, once nothing holds it any more.
        QVERIFY2(runner.waitForFinished(30000), "the test's output is still held after it ended");
        QVERIFY(!running(testPid));
        const QDeadlineTimer gone(10000);
        while ((running(services[0]) || running(services[1])) && !gone.hasExpired()) QTest::qWait(100);
        QVERIFY2(!running(services[0]) && !running(services[1]), "a service still runs after its test ended");
        QVERIFY(!accepts(simPort));
        QVERIFY(!accepts(smtpPort));
        leftOver_.clear();
    }

    void cleanup()
    {
        for (qint64 pid : leftOver_) ::kill(pid_t(pid), SIGKILL);
        leftOver_.clear();
    }
};

QTEST_GUILESS_MAIN(ServicesEndTest)
#include "tst_servicesend.moc"
