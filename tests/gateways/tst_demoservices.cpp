// The demo's own services as the run command starts them (scripts/demo-services): one
// SMS, one WhatsApp message and one mail sent through them arrive, the mail as a file
// of the demo's maildir that a mail reader opens.
#include "gateways/notify/Notifier.h"
#include "support/NocSim.h"
#include "support/TestApp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace k7t;

namespace {

// Tries a TCP connection to the local port and waits up to one second for it. The same check
// serves to wait for the services to come up and to confirm they stopped.
bool listening(int port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(1000);
}

} // namespace

// Runs the demo services script once for all test functions and stops it at the end. The temporary
// directory holds the settings file the script is given and the state directory where the script
// keeps its request log and maildir.
class DemoServicesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The bash process running the script. Its output is forwarded to the test's own console, so
    // the services' messages show up alongside the test output.
    QProcess services;
    // Both ports are picked at start from free local ports and passed to the script through its
    // settings file and environment.
    int simPort = 0;
    int smtpPort = 0;

    // Second argument of the script. The simulator's request log and the mail/ maildir are read
    // under this directory.
    QString state() const { return dir.filePath("state"); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        simPort = test::freePort();
        // Two calls may hand back the same free port, so the mail server's port is drawn again
        // until it differs from the simulator's.
        smtpPort = test::freePort();
        while (smtpPort == simPort) smtpPort = test::freePort();
        // The settings lines the run command writes for the mail server.
        QFile ini(dir.filePath("k7t-crm.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[K7T]\nSmtpUrl=smtp://127.0.0.1:%1\n").arg(smtpPort).toUtf8());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("K7T_SIM_PORT", QString::number(simPort));
        env.insert("K7T_SIM_HTTPS_PORT", QString::number(test::freePort()));
        // The script looks for its built programs two directory levels above the folder holding
        // the simulator executable.
        env.insert("K7T_BUILD_DIR", QFileInfo(K7T_NOC_SIM_EXE).absoluteDir().absoluteFilePath("../.."));
        services.setProcessEnvironment(env);
        services.setProcessChannelMode(QProcess::ForwardedChannels);
        test::endsWithTheTest(services, test::Ending::Terminate); // the script then stops what it started
        services.start("bash", {K7T_SOURCE_DIR "/scripts/demo-services", ini.fileName(), state()});
        QVERIFY(services.waitForStarted(30000));
        // Polls for up to 60 s in 200 ms steps. waitForFinished serves as the sleep and returns
        // early if the script exits, so a script that dies ends the wait at once.
        const QDeadlineTimer deadline(60000);
        while (!(listening(simPort) && listening(smtpPort)) && services.state() == QProcess::Running && !deadline.hasExpired())
            services.waitForFinished(200);
        // Checked again after the loop, because the loop also ends on the deadline or on the
        // script's exit.
        QVERIFY2(listening(simPort) && listening(smtpPort), "the demo's services do not listen");
    }

    void cleanupTestCase()
    {
        services.terminate();
        // Both ports must be closed afterwards, which shows the script stopped the services it
        // started.
        QVERIFY(services.waitForFinished(30000));
        // What the script started stops with it.
        QVERIFY(!listening(simPort));
        QVERIFY(!listening(smtpPort));
    }

    // Points a fresh app's settings at the running services, sends one SMS, one WhatsApp message
    // and one mail, then checks the simulator's request log for the first two and the maildir for
    // the mail.
    void oneNoticeOfEachKindArrives()
    {
        test::TestApp t;
        Settings& s = t.app().settings();
        // As the run command's settings file points at the simulator.
        const QString sim = QStringLiteral("http://127.0.0.1:%1").arg(simPort);
        s.set(Setting::SmsGatewayBaseUrl, sim);
        s.set(Setting::WhatsAppApiBaseUrl, sim);
        s.set(Setting::SmtpUrl, QStringLiteral("smtp://127.0.0.1:%1").arg(smtpPort));
        s.set(Setting::PageWaitSeconds, "10");
        Notifier notifier(t.app());
        // A subject with non-ASCII text must come back unchanged from the stored mail file.
        const QString subject = QString::fromUtf8("K7T##MAHARASHTRA##PUNE##PUNE-AP-01##7##UPDATE – पुणे");
        try {
            notifier.SendSms("9800000001", "Fault updated by k7t NOC for PUNE PUNE-AP-01 update FIBRE CUT");
            notifier.SendWhatsApp("91 9800000001", "Fault updated by k7t NOC for PUNE PUNE-AP-01 update FIBRE CUT");
            // The To list mixes a named, non-ASCII address with a bare one, separated by ';'.
            // Below, both addresses and the display name must survive.
            notifier.SendMail(QString::fromUtf8("सुनील पाटील <sdebb@zeza.test>;sdetx@zeza.test"), "gm@zeza.test", subject,
                              "Dear Team,<BR>FAULT ID : 7");
        } catch (const ActionError& e) {
            QFAIL(qPrintable(e.text));
        }

        // The simulator appends one JSON object per request to this file. Only the request paths
        // are compared here.
        const QList<QJsonObject> requests = test::readRequestLog(state() + "/noc-sim.jsonl");
        QStringList paths;
        for (const QJsonObject& r : requests) paths << r.value("path").toString();
        QVERIFY2(paths.contains("/api/swsendSingle.asp"), qPrintable(paths.join(' ')));
        // The WhatsApp path carries the instance ID taken from the settings.
        QVERIFY2(paths.contains(QStringLiteral("/instance%1/sendMessage").arg(s.whatsAppInstanceId())), qPrintable(paths.join(' ')));

        // Delivery into the maildir is not synchronous with SendMail returning, so this waits up
        // to 20 s for the file to appear in new/.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(state() + "/mail/new").entryList(QDir::Files).size(), 1, 20000);
        const QList<test::Mail> mails = test::readMaildir(state() + "/mail");
        QCOMPARE(mails.size(), 1);
        // An empty defects list means the mail parsed without any complaint from the reader.
        QCOMPARE(mails[0].defects, QStringList());
        QCOMPARE(mails[0].subject, subject);
        QCOMPARE(mails[0].to, (QStringList{"sdebb@zeza.test", "sdetx@zeza.test"}));
        QCOMPARE(mails[0].toNames.value(0), QString::fromUtf8("सुनील पाटील"));
        QCOMPARE(mails[0].cc, QStringList{"gm@zeza.test"});
        QCOMPARE(mails[0].htmlBody, QStringLiteral("Dear Team,<BR>FAULT ID : 7"));
    }
};

QTEST_MAIN(DemoServicesTest)

#include "tst_demoservices.moc"
