// SMS, WhatsApp and mail as the gateways and a real SMTP server receive them, and
// their failures reaching the caller.
#include "gateways/notify/Notifier.h"
#include "support/NocSim.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;
using k7t::test::SmtpSink;
using Pairs = QList<QPair<QString, QString>>;

class NotifierTest : public QObject {
    Q_OBJECT
    NocSim sim;
    SmtpSink smtp;
    std::unique_ptr<test::TestApp> t;

    Settings& settings() { return t->app().settings(); }

    static void addTexts()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "919876543210" << "FAULT OPENED AT SITE DLH-042";
        QTest::newRow("quotes and backslash") << "919876543210" << "SITE \"DLH-042\" C:\\noc 'down'";
        QTest::newRow("query characters") << "+91 98765 43210" << "A&B #7 +1 =2 50% ?x/y";
        QTest::newRow("line breaks and tab") << "919876543210" << "LINE 1\nLINE 2\r\nLINE\t3";
        QTest::newRow("non-ASCII") << "919876543210" << QString::fromUtf8("नमस्ते – ₹500 ✓");
        QTest::newRow("emoji, controls and script text")
            << "919876543210" << QString::fromUtf8("😀 \"q\" \\ \n\u0001 </script> \u2028 %1");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorText()));
    }

    void init()
    {
        t = std::make_unique<test::TestApp>();
        settings().set(Setting::SmsGatewayBaseUrl, sim.baseUrl());
        settings().set(Setting::SmsGatewayUser, "k7tsmsuser1");
        settings().set(Setting::SmsGatewayPassword, "12345678");
        settings().set(Setting::SmsSenderId, "KSEVEN");
        settings().set(Setting::WhatsAppApiBaseUrl, sim.baseUrl());
        settings().set(Setting::WhatsAppInstanceId, "123456");
        settings().set(Setting::WhatsAppToken, "abcd1234efgh5678");
        settings().set(Setting::SmtpUrl, smtp.url());
        settings().set(Setting::MailFrom, "noc@k7t.test");
        settings().set(Setting::PageWaitSeconds, "10");
        sim.clearLog();
    }

    void smsGoesOutAsGiven_data() { addTexts(); }
    void smsGoesOutAsGiven()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        Notifier(settings()).SendSms(number, text);
        const auto got = sim.requestsTo("/api/swsendSingle.asp");
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(NocSim::query(got.first()), (Pairs{{"username", "k7tsmsuser1"}, {"password", "12345678"},
                                                   {"sender", "KSEVEN"}, {"sendto", number}, {"message", text}}));
    }

    void whatsAppGoesOutAsGiven_data() { addTexts(); }
    void whatsAppGoesOutAsGiven()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        Notifier(settings()).SendWhatsApp(number, text);
        const auto got = sim.requestsTo("/instance123456/sendMessage");
        QCOMPARE(got.size(), 1);
        const QJsonObject r = got.first();
        QCOMPARE(r.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(NocSim::query(r), (Pairs{{"token", "abcd1234efgh5678"}}));
        QCOMPARE(NocSim::header(r, "Content-type"), QStringLiteral("application/json"));
        QCOMPARE(NocSim::header(r, "X-WM-CLIENT-ID"), QStringLiteral("123456"));

        // The body keeps its shape and is valid JSON whatever the text holds.
        const QString body = r.value("body").toString();
        QVERIFY2(body.startsWith("{\"phone\": \"") && body.endsWith("\"}") && body.contains("\", \"body\": \""), qPrintable(body));
        QJsonParseError error;
        const QJsonObject parsed = QJsonDocument::fromJson(body.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed.keys().size(), 2);
        QCOMPARE(parsed.value("phone").toString(), number);
        QCOMPARE(parsed.value("body").toString(), text);
        if (text == "FAULT OPENED AT SITE DLH-042")
            QCOMPARE(body, QStringLiteral("{\"phone\": \"919876543210\", \"body\": \"FAULT OPENED AT SITE DLH-042\"}"));
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Setting>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("number");
        const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(test::freePort());
        QTest::newRow("SMS gateway unreachable") << "sms" << Setting::SmsGatewayBaseUrl << refused << -1;
        QTest::newRow("SMS gateway answers 404") << "sms" << Setting::SmsGatewayBaseUrl << sim.baseUrl() + "/gone" << 404;
        QTest::newRow("WhatsApp API unreachable") << "whatsapp" << Setting::WhatsAppApiBaseUrl << refused << -1;
        QTest::newRow("WhatsApp API refuses the token") << "whatsapp" << Setting::WhatsAppToken << "" << 401;
        QTest::newRow("SMTP server unreachable") << "mail" << Setting::SmtpUrl << QStringLiteral("smtp://127.0.0.1:%1").arg(test::freePort()) << -1;
        QTest::newRow("mail without recipient") << "mail-nobody" << Setting::SmtpUrl << smtp.url() << -1;
    }
    void failuresReachTheCaller()
    {
        QFETCH(QString, service);
        QFETCH(Setting, key);
        QFETCH(QString, value);
        QFETCH(int, number);
        settings().set(key, value);
        Notifier notifier(settings());
        try {
            if (service == "sms") notifier.SendSms("919876543210", "TEST");
            else if (service == "whatsapp") notifier.SendWhatsApp("919876543210", "TEST");
            else if (service == "mail") notifier.SendMail("a@k7t.test", "", "TEST", "<p>TEST</p>");
            else notifier.SendMail(" ; ;", ";", "TEST", "<p>TEST</p>");
            QFAIL("no error reached the caller");
        } catch (const ActionError& e) {
            if (number >= 0) QCOMPARE(e.number, number);
            QVERIFY(!e.text.isEmpty());
        }
    }

    void aGatewayThatNeverAnswersEndsAtTheLimit()
    {
        QTcpServer silent; // takes the connection and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        settings().set(Setting::SmsGatewayBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        settings().set(Setting::WhatsAppApiBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        settings().set(Setting::PageWaitSeconds, "1");
        Notifier notifier(settings());
        QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendSms("919876543210", "TEST"));
        QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendWhatsApp("919876543210", "TEST"));
    }

    // While an SMS waits on a slow gateway the window serves its events: a timer runs,
    // and a WhatsApp message sent from it goes out and ends first; then the SMS ends.
    void aWaitServesTheWindowAndOtherSends()
    {
        QVERIFY2(sim.setFault("/api/swsendSingle.asp=slow,delay_ms=600"), qPrintable(sim.errorText()));
        Notifier notifier(settings());
        QElapsedTimer clock;
        clock.start();
        qint64 whatsAppEnded = -1;
        QTimer::singleShot(50, [&] {
            Notifier(settings()).SendWhatsApp("919876543210", "DURING THE SMS");
            whatsAppEnded = clock.elapsed();
        });
        notifier.SendSms("9876543210", "SLOW");
        const qint64 smsEnded = clock.elapsed();
        sim.clearFaults();
        QVERIFY2(whatsAppEnded >= 0 && whatsAppEnded < 600, qPrintable(QString::number(whatsAppEnded)));
        QVERIFY2(smsEnded >= 600, qPrintable(QString::number(smsEnded)));
        QCOMPARE(sim.requestsTo("/api/swsendSingle.asp").size(), 1);
        QCOMPARE(sim.requestsTo("/instance123456/sendMessage").size(), 1);
    }

    // A window closed while its SMS waits closes when the send has returned, at once;
    // the request goes on to the gateway's answer without it.
    void aClosingWindowLeavesItsSendToFinish()
    {
        QVERIFY2(sim.setFault("/api/swsendSingle.asp=slow,delay_ms=600"), qPrintable(sim.errorText()));
        QWidget window;
        window.show();
        Notifier notifier(settings(), &window);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(50, &window, &QWidget::close);
        notifier.SendSms("9876543210", "CLOSING");
        QVERIFY2(clock.elapsed() < 600, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(!window.isVisible());
        QTRY_COMPARE(sim.requestsTo("/api/swsendSingle.asp").size(), 1);
        sim.clearFaults();
        notifier.SendSms("9876543210", "AFTERWARDS"); // the next send of the program is not held up
        QCOMPARE(sim.requestsTo("/api/swsendSingle.asp").size(), 2);
    }

    void mailArrivesWithItsHeadersAndHtmlBody_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::newRow("non-ASCII subject") << QString::fromUtf8("FAULT OPENED: SITE \"DLH-042\" & more – ₹");
        QTest::newRow("subject over several header lines")
            << QString::fromUtf8("FAULT UPDATED: SITE DLH-042 – लिंक फ्लैपिंग, ₹500 \"BTS\" & OLT 12 😀 ").repeated(4).trimmed();
    }
    void mailArrivesWithItsHeadersAndHtmlBody()
    {
        QFETCH(QString, subject);
        const int before = smtp.messages().size();
        const QString html = QString::fromUtf8("<html><body><p>Dear team,</p>\n<p>.\n.leading dot &amp; <b>₹500</b></p>"
                                               "<p>") + QString(1200, 'x') + "</p></body></html>";
        Notifier(settings()).SendMail("sdo@zeza.test; ; je@zeza.test ;", " noc@k7t.test;;", subject, html);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), before + 1, 20000);
        const test::Mail mail = smtp.messages().last();
        QCOMPARE(mail.to, (QStringList{"sdo@zeza.test", "je@zeza.test"}));
        QCOMPARE(mail.cc, QStringList{"noc@k7t.test"});
        QCOMPARE(mail.subject, subject);
        QCOMPARE(mail.htmlBody.trimmed(), html);
        QCOMPARE(mail.from, QStringLiteral("noc@k7t.test"));
        QCOMPARE(mail.envelopeFrom, QStringLiteral("noc@k7t.test"));
        QCOMPARE(mail.envelopeTo, (QStringList{"sdo@zeza.test", "je@zeza.test", "noc@k7t.test"}));
    }
};

QTEST_MAIN(NotifierTest)

#include "tst_notifier.moc"
