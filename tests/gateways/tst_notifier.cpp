// SMS, WhatsApp and mail as the gateways and a real SMTP server receive them, and
// their failures reaching the caller.
#include "gateways/notify/Notifier.h"
#include "support/NocSim.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTcpServer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;
using k7t::test::SmtpSink;
using Pairs = QList<QPair<QString, QString>>;

// Starts one gateway simulator and one SMTP sink for all test functions. Each function gets a
// fresh TestApp whose settings point at them, and most checks read back what the simulator or sink
// received.
class NotifierTest : public QObject {
    Q_OBJECT
    NocSim sim;
    SmtpSink smtp;
    std::unique_ptr<test::TestApp> t;

    // Valid only between init and cleanup, while t holds an app.
    Settings& settings() { return t->app().settings(); }

    // A mail sent; the server's refusal as text, empty when it took the mail.
    QString mailError(const QString& to, const QString& cc, const QString& subject, const QString& html)
    {
        // Turns a throwing send into a return value. An error with empty text becomes "refused",
        // so callers can always treat an empty result as success and a non-empty one as failure.
        try {
            Notifier(t->app()).SendMail(to, cc, subject, html);
            return {};
        } catch (const ActionError& e) {
            return e.text.isEmpty() ? QStringLiteral("refused") : e.text;
        }
    }

    // Rows shared by the SMS and WhatsApp tests. They hold characters that need escaping in a URL
    // query or a JSON string, so both senders are checked to pass the text through unaltered.
    static void addTexts()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "919876543210" << "FAULT OPENED AT SITE DLH-042";
        QTest::newRow("quotes and backslash") << "919876543210" << "SITE \"DLH-042\" C:\\noc 'down'";
        // The number itself holds '+' and blanks, so the number is also checked to go out exactly
        // as given.
        QTest::newRow("query characters") << "+91 98765 43210" << "A&B #7 +1 =2 50% ?x/y";
        QTest::newRow("line breaks and tab") << "919876543210" << "LINE 1\nLINE 2\r\nLINE\t3";
        QTest::newRow("non-ASCII") << "919876543210" << QString::fromUtf8("नमस्ते – ₹500 ✓");
        // Holds an emoji, a backslash, a newline, the control character U+0001, a closing script
        // tag, U+2028 and a literal "%1". The last one must not be treated as an argument
        // placeholder.
        QTest::newRow("emoji, controls and script text")
            << "919876543210" << QString::fromUtf8("😀 \"q\" \\ \n\u0001 </script> \u2028 %1");
    }

private slots:
    void initTestCase()
    {
        // Both servers live for the whole test case. If either fails to start, its own error text
        // is shown.
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        QVERIFY2(smtp.start(), qPrintable(smtp.errorText()));
    }

    void init()
    {
        // A new app per function, so settings changed by one test function do not leak into the
        // next.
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
        // Empties the request log, so requestsTo sees only what this test function sent.
        sim.clearLog();
    }

    void smsGoesOutAsGiven_data() { addTexts(); }
    void smsGoesOutAsGiven()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        Notifier(t->app()).SendSms(number, text);
        // Exactly one request means the send neither retried nor sent twice.
        const auto got = sim.requestsTo("/api/swsendSingle.asp");
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value("method").toString(), QStringLiteral("GET"));
        // The query pairs are compared decoded and in order, so the text must round-trip through
        // URL encoding unchanged.
        QCOMPARE(NocSim::query(got.first()), (Pairs{{"username", "k7tsmsuser1"}, {"password", "12345678"},
                                                   {"sender", "KSEVEN"}, {"sendto", number}, {"message", text}}));
    }

    void whatsAppGoesOutAsGiven_data() { addTexts(); }
    void whatsAppGoesOutAsGiven()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        Notifier(t->app()).SendWhatsApp(number, text);
        // The path carries the instance ID 123456 set in init.
        const auto got = sim.requestsTo("/instance123456/sendMessage");
        QCOMPARE(got.size(), 1);
        const QJsonObject r = got.first();
        QCOMPARE(r.value("method").toString(), QStringLiteral("POST"));
        // The token travels in the query; the instance ID travels in a header.
        QCOMPARE(NocSim::query(r), (Pairs{{"token", "abcd1234efgh5678"}}));
        QCOMPARE(NocSim::header(r, "Content-type"), QStringLiteral("application/json"));
        QCOMPARE(NocSim::header(r, "X-WM-CLIENT-ID"), QStringLiteral("123456"));

        // The body keeps its shape and is valid JSON whatever the text holds.
        const QString body = r.value("body").toString();
        // Pins the spacing of the body's two keys. The parse below separately shows that the
        // escaping keeps it valid JSON.
        QVERIFY2(body.startsWith("{\"phone\": \"") && body.endsWith("\"}") && body.contains("\", \"body\": \""), qPrintable(body));
        QJsonParseError error;
        const QJsonObject parsed = QJsonDocument::fromJson(body.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed.keys().size(), 2);
        QCOMPARE(parsed.value("phone").toString(), number);
        QCOMPARE(parsed.value("body").toString(), text);
        // For the plain row the exact bytes are pinned too, since nothing there needs escaping.
        if (text == "FAULT OPENED AT SITE DLH-042")
            QCOMPARE(body, QStringLiteral("{\"phone\": \"919876543210\", \"body\": \"FAULT OPENED AT SITE DLH-042\"}"));
    }

    // Each row sets one setting to a bad value. number is the ActionError number expected, where
    // -1 means the number is not checked (connection failures). The 404 comes from a base URL
    // ending in /gone; the 401 comes from an empty token.
    void failuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<Setting>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("number");
        // A port just reported free, so nothing listens there and the connection is refused.
        const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(test::freePort());
        QTest::newRow("SMS gateway unreachable") << "sms" << Setting::SmsGatewayBaseUrl << refused << -1;
        QTest::newRow("SMS gateway answers 404") << "sms" << Setting::SmsGatewayBaseUrl << sim.baseUrl() + "/gone" << 404;
        QTest::newRow("WhatsApp API unreachable") << "whatsapp" << Setting::WhatsAppApiBaseUrl << refused << -1;
        QTest::newRow("WhatsApp API refuses the token") << "whatsapp" << Setting::WhatsAppToken << "" << 401;
        QTest::newRow("SMTP server unreachable") << "mail" << Setting::SmtpUrl << QStringLiteral("smtp://127.0.0.1:%1").arg(test::freePort()) << -1;
        // A valid server, but the recipient lists hold only separators and blanks, so the send
        // must fail before any mail goes out.
        QTest::newRow("mail without recipient") << "mail-nobody" << Setting::SmtpUrl << smtp.url() << -1;
    }
    void failuresReachTheCaller()
    {
        QFETCH(QString, service);
        QFETCH(Setting, key);
        QFETCH(QString, value);
        QFETCH(int, number);
        settings().set(key, value);
        Notifier notifier(t->app());
        try {
            if (service == "sms") notifier.SendSms("919876543210", "TEST");
            else if (service == "whatsapp") notifier.SendWhatsApp("919876543210", "TEST");
            else if (service == "mail") notifier.SendMail("a@k7t.test", "", "TEST", "<p>TEST</p>");
            else notifier.SendMail(" ; ;", ";", "TEST", "<p>TEST</p>");
            // Reached only if no exception was thrown.
            QFAIL("no error reached the caller");
        } catch (const ActionError& e) {
            if (number >= 0) QCOMPARE(e.number, number);
            // Every failure must carry a text for the caller, whatever its number.
            QVERIFY(!e.text.isEmpty());
        }
    }

    void aGatewayThatNeverAnswersEndsAtTheLimit()
    {
        // The connection is accepted and nothing is ever answered, so only the wait limit can end
        // each send.
        QTcpServer silent; // takes the connection and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        settings().set(Setting::SmsGatewayBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        settings().set(Setting::WhatsAppApiBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        // PageWaitSeconds of 1 bounds each send at about one second.
        settings().set(Setting::PageWaitSeconds, "1");
        Notifier notifier(t->app());
        QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendSms("919876543210", "TEST"));
        QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendWhatsApp("919876543210", "TEST"));
    }

    // While an SMS waits on a slow gateway the window serves its events: a timer runs,
    // and a WhatsApp message sent from it goes out and ends first; then the SMS ends.
    void aWaitServesTheWindowAndOtherSends()
    {
        // The simulator holds its answer to the SMS path for 600 ms.
        QVERIFY2(sim.setFault("/api/swsendSingle.asp=slow,delay_ms=600"), qPrintable(sim.errorText()));
        Notifier notifier(t->app());
        QElapsedTimer clock;
        clock.start();
        qint64 whatsAppEnded = -1;
        // This 50 ms timer can only fire during the SMS if the wait runs the event loop. Its
        // WhatsApp send must then finish before the SMS's 600 ms.
        QTimer::singleShot(50, [&] {
            Notifier(t->app()).SendWhatsApp("919876543210", "DURING THE SMS");
            whatsAppEnded = clock.elapsed();
        });
        notifier.SendSms("9876543210", "SLOW");
        const qint64 smsEnded = clock.elapsed();
        // Cleared before the checks, so a failing check does not leave the slow fault in place for
        // later test functions (init clears only the log).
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
        // The Notifier is tied to the window, whose closing is what lets the waiting send return.
        Notifier notifier(t->app(), &window);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(50, &window, &QWidget::close);
        notifier.SendSms("9876543210", "CLOSING");
        // Under 600 ms means the send returned when the window closed, not when the gateway
        // answered.
        QVERIFY2(clock.elapsed() < 600, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(!window.isVisible());
        // The request still reaches the simulator after the send has returned.
        QTRY_COMPARE(sim.requestsTo("/api/swsendSingle.asp").size(), 1);
        sim.clearFaults();
        notifier.SendSms("9876543210", "AFTERWARDS"); // the next send of the program is not held up
        QCOMPARE(sim.requestsTo("/api/swsendSingle.asp").size(), 2);
    }

    // The second row repeats a long mixed-script subject four times, so the encoded subject must
    // span several folded header lines.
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
        // Lines beginning with '.', an HTML entity, non-ASCII text and a run of 1200 characters
        // (longer than the 998 limit) all have to reach the sink unchanged.
        const QString html = QString::fromUtf8("<html><body><p>Dear team,</p>\n<p>.\n.leading dot &amp; <b>₹500</b></p>"
                                               "<p>") + QString(1200, 'x') + "</p></body></html>";
        // Blank and empty entries between ';' are dropped. The envelope recipients are the To
        // addresses followed by the Cc addresses.
        const QString error = mailError("sdo@zeza.test; ; je@zeza.test ;", " noc@k7t.test;;", subject, html);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), before + 1, 20000);
        const test::Mail mail = smtp.messages().last();
        QCOMPARE(mail.to, (QStringList{"sdo@zeza.test", "je@zeza.test"}));
        QCOMPARE(mail.cc, QStringList{"noc@k7t.test"});
        QCOMPARE(mail.subject, subject);
        QCOMPARE(mail.htmlBody.trimmed(), html);
        QCOMPARE(mail.from, QStringLiteral("noc@k7t.test"));
        QCOMPARE(mail.envelopeFrom, QStringLiteral("noc@k7t.test"));
        QCOMPARE(mail.envelopeTo, (QStringList{"sdo@zeza.test", "je@zeza.test", "noc@k7t.test"}));
        QCOMPARE(mail.defects, QStringList());
    }

    // Lists as people fill the contact registers and the settings, read at a strict
    // server (no SMTPUTF8, lines of at most 998 characters) and by a standards-following
    // reader: every address with its own name, no defect, the date of the program's clock.
    void mailListsAndNamesAreReadAsWritten_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("toAddresses");
        QTest::addColumn<QStringList>("toNames");
        QTest::addColumn<QStringList>("ccAddresses");
        QTest::addColumn<QStringList>("ccNames");
        const QString devanagari = QString::fromUtf8("राजेश कुमार शर्मा");
        QTest::newRow("Devanagari display name among plain addresses")
            << "sdo@zeza.test;" + devanagari + " <rajesh.sharma@zeza.test>; je@zeza.test" << "gm@zeza.test; noc@k7t.test"
            << "K7T##MAHARASHTRA##PUNE##PUN-BTS-007##42"
            << QStringList{"sdo@zeza.test", "rajesh.sharma@zeza.test", "je@zeza.test"} << QStringList{"", devanagari, ""}
            << QStringList{"gm@zeza.test", "noc@k7t.test"} << QStringList{"", ""};
        QStringList cc, ccAddresses, ccNames;
        for (int i = 1; i <= 60; ++i) {
            // The number is zero-padded to two digits, for example i = 7 gives "07". The 60 named
            // entries make a Cc header long enough to need folding.
            ccAddresses << QStringLiteral("sde.transmission.%1@maharashtra-circle.zeza.test").arg(i, 2, 10, QChar('0'));
            ccNames << QStringLiteral("SDE TRANSMISSION %1").arg(i);
            cc << ccNames.last() + " <" + ccAddresses.last() + ">";
        }
        QTest::newRow("60-address Cc list") << "sdo@zeza.test" << cc.join(";") << "K7T##MAHARASHTRA##PUNE##PUN-BTS-007##42##UPDATE"
                                            << QStringList{"sdo@zeza.test"} << QStringList{""} << ccAddresses << ccNames;
        QTest::newRow("subject in any script")
            << "sdo@zeza.test" << ""
            << QString::fromUtf8("K7T##महाराष्ट्र##ПУНЕ##موقع-٧##站点 7##😀 ") + QStringLiteral("LINK FLAPPING AT OLT ").repeated(6).trimmed()
            << QStringList{"sdo@zeza.test"} << QStringList{""} << QStringList() << QStringList();
        // Quoted display names containing ';' and ',' must not be split at those characters.
        QTest::newRow("quoted names with ; and ,")
            << QString::fromUtf8("\"Patil; SDE, BB\" <patil@zeza.test>;\"श्री. देशमुख, GM\" <gm@zeza.test>") << ""
            << "K7T" << QStringList{"patil@zeza.test", "gm@zeza.test"}
            << QStringList{"Patil; SDE, BB", QString::fromUtf8("श्री. देशमुख, GM")} << QStringList() << QStringList();
    }
    void mailListsAndNamesAreReadAsWritten()
    {
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, subject);
        QFETCH(QStringList, toAddresses);
        QFETCH(QStringList, toNames);
        QFETCH(QStringList, ccAddresses);
        QFETCH(QStringList, ccNames);
        // A fixed clock: an offset of 19800 s is 5 h 30 min. The Date header must therefore read
        // 2021-12-09T15:05:07+05:30.
        t->app().clock().set(QDateTime(QDate(2021, 12, 9), QTime(15, 5, 7), QTimeZone(19800)));
        const int before = smtp.messages().size();
        const QString error = mailError(to, cc, subject, "<p>FAULT ID : 42</p>");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), before + 1, 20000);
        const test::Mail mail = smtp.messages().last();
        QCOMPARE(mail.defects, QStringList());
        QCOMPARE(mail.to, toAddresses);
        // Python's address parser keeps the blank between two adjacent encoded words of a
        // name (RFC 2047 drops it; mail programs do), so blanks are compared collapsed.
        const auto collapsed = [](QStringList names) {
            for (QString& n : names) n = n.simplified();
            return names;
        };
        QCOMPARE(collapsed(mail.toNames), toNames);
        QCOMPARE(mail.cc, ccAddresses);
        QCOMPARE(collapsed(mail.ccNames), ccNames);
        QCOMPARE(mail.subject, subject);
        QCOMPARE(mail.envelopeTo, toAddresses + ccAddresses);
        QCOMPARE(mail.date, QStringLiteral("2021-12-09T15:05:07+05:30"));
        // Header lines are folded as readers want them (78 characters), not only as the
        // server must take them (998); a longer line is a header's name and one encoded
        // word, which cannot be folded (a run of text without blanks may make one longer
        // than 75 characters). The sink's own X- lines aside.
        const QString headers = mail.raw.left(mail.raw.indexOf("\r\n\r\n"));
        // Skips short lines and the sink's own X- lines. Any other line over 78 characters must be
        // a single encoded word with no blank in it.
        for (const QString& line : headers.split("\r\n")) {
            if (line.startsWith("X-") || line.size() <= 78) continue;
            // Takes everything after the first ": ", which is the header's value.
            const QString value = line.section(": ", 1);
            QVERIFY2(value.startsWith("=?") && value.endsWith("?=") && !value.contains(' '), qPrintable(line));
        }
    }

    // With SmtpUser set the password goes only over an encrypted connection: a server
    // that offers AUTH but no STARTTLS is refused before AUTH, with the reason.
    void aServerWithoutStartTlsGetsNoPassword()
    {
        // A separate sink that offers AUTH but not STARTTLS, alongside the shared one.
        SmtpSink open;
        QVERIFY2(open.start(SmtpSink::Offer::AuthWithoutTls), qPrintable(open.errorText()));
        settings().set(Setting::SmtpUrl, open.url());
        settings().set(Setting::SmtpUser, "noc");
        settings().set(Setting::SmtpPassword, "secret-pass");
        try {
            Notifier(t->app()).SendMail("sdo@zeza.test", "", "TEST", "<p>TEST</p>");
            QFAIL("the mail went out without encryption");
        } catch (const ActionError& e) {
            QVERIFY2(e.text.contains("STARTTLS") && e.text.contains("SmtpUser"), qPrintable(e.text));
        }
        // No AUTH command was tried at all and no mail was taken.
        QCOMPARE(open.authAttempts(), QStringList());
        QCOMPARE(open.messages().size(), 0);
        // Without a user the same server takes the mail: it was the password that was held back.
        settings().set(Setting::SmtpUser, "");
        // With an empty SmtpUser the same send succeeds.
        QCOMPARE(mailError("sdo@zeza.test", "", "TEST", "<p>TEST</p>"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(open.messages().size(), 1, 20000);
        // Even the successful send tries no AUTH.
        QCOMPARE(open.authAttempts(), QStringList());
    }

    // While the mail server takes its time the window is served (a timer runs) and the
    // send returns once the server has taken the mail.
    void aMailWaitServesTheWindow()
    {
        SmtpSink slow;
        // This sink delays taking the mail by 800 ms.
        QVERIFY2(slow.start(SmtpSink::Offer::Plain, 800), qPrintable(slow.errorText()));
        settings().set(Setting::SmtpUrl, slow.url());
        QWidget window;
        window.show();
        QElapsedTimer clock;
        clock.start();
        qint64 timerRan = -1;
        // The 100 ms timer runs only if the mail wait serves events. It must fire before the 800
        // ms delay ends.
        QTimer::singleShot(100, &window, [&] { timerRan = clock.elapsed(); });
        const QString error = mailError("sdo@zeza.test", "", "SLOW", "<p>SLOW</p>");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 sent = clock.elapsed();
        QVERIFY2(sent >= 800, qPrintable(QString::number(sent)));
        QVERIFY2(timerRan >= 0 && timerRan < 800, qPrintable(QString::number(timerRan)));
        QCOMPARE(slow.messages().size(), 1);
    }

    // The test server refuses what a strict mail server refuses, whoever sends it
    // (here the curl command).
    void theTestServerIsStrict_data()
    {
        // Raw messages written to a file and sent by curl. taken says whether the sink must accept
        // them.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("taken");
        const QByteArray head = "From: noc@k7t.test\r\nTo: sdo@zeza.test\r\nSubject: T\r\n";
        // 998 characters, not counting CRLF, is the longest line accepted. The next row, at 999,
        // is refused.
        QTest::newRow("a line of 998 characters") << head + "\r\n" + QByteArray(998, 'x') + "\r\n" << true;
        QTest::newRow("a line of 999 characters") << head + "\r\n" + QByteArray(999, 'x') + "\r\n" << false;
        QTest::newRow("8-bit body text (8BITMIME)") << head + "\r\n" + QString::fromUtf8("₹500\r\n").toUtf8() << true;
        // 8-bit text is accepted in the body but refused in a header.
        QTest::newRow("8-bit header text") << "Subject: " + QString::fromUtf8("₹500").toUtf8() + "\r\n" + head + "\r\nX\r\n" << false;
        QTest::newRow("a bare line feed") << head + "\r\nLINE 1\nLINE 2\r\n" << false;
    }
    void theTestServerIsStrict()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, taken);
        // The test is skipped where curl is not installed.
        const QString curl = QStandardPaths::findExecutable("curl");
        if (curl.isEmpty()) QSKIP("no curl to send with");
        QTemporaryDir dir;
        QFile file(dir.filePath("mail.eml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(message);
        file.close();
        const int before = smtp.messages().size();
        QProcess send;
        // curl uploads the file as the message with the given envelope sender and recipient.
        send.start(curl, {"--silent", "--show-error", smtp.url(), "--mail-from", "noc@k7t.test", "--mail-rcpt", "sdo@zeza.test",
                          "--upload-file", file.fileName()});
        QVERIFY(send.waitForFinished(60000));
        // curl's exit code is 0 only when the server took the message.
        QCOMPARE(send.exitCode() == 0, taken);
        QCOMPARE(smtp.messages().size(), before + (taken ? 1 : 0));
    }

    void anEntryWithoutAddressIsRefused()
    {
        // An entry of "<>" has no address, so the whole send must throw even though a valid
        // address comes before it.
        QVERIFY_THROWS_EXCEPTION(ActionError, Notifier(t->app()).SendMail("sdo@zeza.test; <>", "", "TEST", "<p>TEST</p>"));
    }
};

QTEST_MAIN(NotifierTest)

#include "tst_notifier.moc"
