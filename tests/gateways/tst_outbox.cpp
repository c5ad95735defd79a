// The outbox: notices that the gateways do not take stay on disk and are sent again,
// as first formed, until they are taken or given up; a program killed between writing
// and sending loses none; two retry loops on one file send each notice once.
#include "gateways/notify/Notifier.h"
#include "gateways/notify/Outbox.h"
#include "gateways/notify/OutboxPump.h"
#include "shell/OutboxIndicator.h"
#include "shell/OutboxWindow.h"
#include "support/NocSim.h"
#include "support/TestApp.h"

#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QUuid>
#include <thread>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;
using k7t::test::SmtpSink;

namespace {
const QString kSmsPath = QStringLiteral("/api/swsendSingle.asp");
const QString kWhatsAppPath = QStringLiteral("/instance123456/sendMessage");
} // namespace

class OutboxTest : public QObject {
    Q_OBJECT
    NocSim sim;
    SmtpSink smtp;
    std::unique_ptr<test::TestApp> t;

    Settings& settings() { return t->app().settings(); }
    Clock& clock() { return t->app().clock(); }
    std::unique_ptr<Outbox> outbox() { return Outbox::open(t->app()); }
    QList<Notice> waiting() { return outbox()->waiting(); }

    // The notice sent; the gateway's refusal as text, empty when it took it.
    QString send(const QString& kind, const QString& text = "FAULT UPDATED")
    {
        try {
            Notifier notifier(t->app());
            if (kind == "sms") notifier.SendSms("9876543210", text);
            else if (kind == "whatsapp") notifier.SendWhatsApp("919876543210", text);
            else notifier.SendMail("sdo@zeza.test", "", text, "<p>" + text + "</p>");
            return {};
        } catch (const ActionError& e) {
            return e.text;
        }
    }

    static QString messageId(const test::Mail& mail)
    {
        static const QRegularExpression header("^Message-Id: *<([^>]*)>", QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        return header.match(mail.raw).captured(1);
    }

    // What reached the gateway: the client reference of each request (or mail), in order.
    QStringList arrived(const QString& kind, const SmtpSink& sink)
    {
        QStringList references;
        if (kind == "mail") {
            for (const test::Mail& m : sink.messages())
                references << messageId(m).section('@', 0, 0);
            return references;
        }
        for (const QJsonObject& r : sim.requestsTo(kind == "sms" ? kSmsPath : kWhatsAppPath))
            references << NocSim::header(r, "X-Client-Reference");
        return references;
    }

    // A notice as a first attempt writes it, then never sent: the program was killed.
    Notice writtenAndKilled(const QString& text)
    {
        Notice n;
        n.kind = Notice::Kind::Sms;
        n.recipient = "9876543210";
        n.reference = Outbox::newOwner();
        n.method = "GET";
        n.url = Notifier(t->app()).smsAddress("9876543210", text).toEncoded();
        n.headers = {{"X-Client-Reference", n.reference.toLatin1()}};
        outbox()->add(n, Outbox::newOwner(), Notifier::leaseMs(t->app()));
        return n;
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
        settings().set(Setting::WhatsAppApiBaseUrl, sim.baseUrl());
        settings().set(Setting::WhatsAppInstanceId, "123456");
        settings().set(Setting::WhatsAppToken, "abcd1234efgh5678");
        settings().set(Setting::SmtpUrl, smtp.url());
        settings().set(Setting::MailFrom, "noc@k7t.test");
        settings().set(Setting::PageWaitSeconds, "2");
        QVERIFY(sim.clearFaults());
        sim.clearLog();
    }

    // Refused twice, then taken: each attempt sends the same request with the same
    // reference, at the first retry's interval and then twice that; taken, it goes.
    void aRefusedNoticeIsSentAgainUntilTaken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault"); // a rule for the simulator, or "smtp down"
        QTest::newRow("SMS, HTTP 500") << "sms" << kSmsPath + "=500";
        QTest::newRow("SMS, connection reset") << "sms" << kSmsPath + "=reset";
        QTest::newRow("WhatsApp, HTTP 500") << "whatsapp" << kWhatsAppPath + "=500";
        QTest::newRow("WhatsApp, answer cut short") << "whatsapp" << kWhatsAppPath + "=truncate";
        QTest::newRow("mail, server down") << "mail" << "smtp down";
    }
    void aRefusedNoticeIsSentAgainUntilTaken()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        SmtpSink later; // the mail server that comes up where nothing listened
        const int mailPort = test::freePort();
        if (kind == "mail") settings().set(Setting::SmtpUrl, QStringLiteral("smtp://127.0.0.1:%1").arg(mailPort));
        else QVERIFY2(sim.setFault(fault), qPrintable(sim.errorText()));

        const QString shown = send(kind);
        QVERIFY(!shown.isEmpty());
        QList<Notice> queued = waiting();
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued[0].attempts, 1);
        QCOMPARE(queued[0].lastError, shown);
        QCOMPARE(queued[0].state, Notice::State::Queued);
        QCOMPARE(queued[0].created, clock().now());
        QCOMPARE(queued[0].nextAttempt, clock().now().addSecs(30));
        const QString reference = queued[0].reference;
        // Qt's network access sends a GET again once itself when the connection was
        // closed under it; each attempt is one request or more.
        const int firstAttempt = arrived(kind, later).size();

        OutboxPump pump(t->app(), 20);
        pump.start();
        QTest::qWait(200);
        QCOMPARE(arrived(kind, later).size(), firstAttempt); // not due yet

        clock().advance(30);
        QTRY_COMPARE(waiting().value(0).attempts, 2);
        QCOMPARE(waiting().value(0).nextAttempt, clock().now().addSecs(60));
        const int secondAttempt = arrived(kind, later).size();
        QVERIFY(kind == "mail" || secondAttempt > firstAttempt);

        if (kind == "mail") QVERIFY2(later.start(SmtpSink::Offer::Plain, 0, mailPort), qPrintable(later.errorText()));
        else QVERIFY(sim.clearFaults());
        clock().advance(60);
        QTRY_COMPARE(waiting().size(), 0);
        QTRY_COMPARE(pump.inFlight(), 0);
        const QStringList references = arrived(kind, later);
        QVERIFY(references.size() > secondAttempt);
        QCOMPARE(references, QStringList(references.size(), reference));
        if (kind != "mail") {
            const auto requests = sim.requestsTo(kind == "sms" ? kSmsPath : kWhatsAppPath);
            for (const QJsonObject& r : requests) {
                QCOMPARE(r.value("rawQuery"), requests.first().value("rawQuery"));
                QCOMPARE(r.value("body"), requests.first().value("body"));
            }
        }
    }

    // A mail server that takes the mail only well after the limit: the operator hears so
    // at the limit, and each attempt's failure is in the outbox by then, not when the
    // server at last answers (and then answers QUIT).
    void aMailAnsweredAfterTheLimitFailsAtTheLimit()
    {
        SmtpSink late;
        QVERIFY2(late.start(SmtpSink::Offer::Plain, 9000), qPrintable(late.errorText()));
        settings().set(Setting::SmtpUrl, late.url());
        const QString shown = send("mail");
        QCOMPARE(shown, QStringLiteral("The mail could not be sent through %1: no answer within 2 seconds").arg(late.url()));
        QCOMPARE(waiting().value(0).attempts, 1);
        QCOMPARE(waiting().value(0).lastError, shown);

        OutboxPump pump(t->app(), 20);
        pump.start();
        clock().advance(30);
        QTRY_COMPARE_WITH_TIMEOUT(waiting().value(0).attempts, 2, 4000);
        QCOMPARE(waiting().value(0).lastError, shown);
        QCOMPARE(pump.inFlight(), 0);
    }

    // Past its give-up age a notice is given up: listed, not tried again, until the
    // operator sends it again (then taken) or discards it (then never sent).
    void aNoticePastItsAgeIsGivenUp_data()
    {
        QTest::addColumn<bool>("sendAgain");
        QTest::newRow("sent again") << true;
        QTest::newRow("discarded") << false;
    }
    void aNoticePastItsAgeIsGivenUp()
    {
        QFETCH(bool, sendAgain);
        settings().set(Setting::OutboxGiveUpHours, "1");
        QVERIFY(sim.setFault(kSmsPath + "=500"));
        QVERIFY(!send("sms").isEmpty());
        OutboxPump pump(t->app(), 20);
        pump.start();
        clock().advance(3600);
        QTRY_COMPARE(waiting().value(0).state, Notice::State::GivenUp);
        QCOMPARE(waiting().value(0).attempts, 2);
        QCOMPARE(sim.requestsTo(kSmsPath).size(), 2);

        QVERIFY(sim.clearFaults());
        const qint64 id = waiting().value(0).id;
        outbox()->retryNow(id); // a given-up notice waits for the operator
        clock().advance(24 * 3600);
        QTest::qWait(200);
        QCOMPARE(sim.requestsTo(kSmsPath).size(), 2);
        QCOMPARE(waiting().size(), 1);

        if (sendAgain) outbox()->sendAgain(id);
        else outbox()->discard(id);
        QTRY_COMPARE(waiting().size(), 0);
        QTRY_COMPARE(pump.inFlight(), 0);
        QTest::qWait(200);
        QCOMPARE(sim.requestsTo(kSmsPath).size(), sendAgain ? 3 : 2);
    }

    // The interval doubles from the first retry's up to the longest.
    void theIntervalGrowsUpToTheLongest()
    {
        settings().set(Setting::OutboxFirstRetrySeconds, "10");
        settings().set(Setting::OutboxLongestRetrySeconds, "100");
        Notice n;
        n.url = "http://127.0.0.1/";
        auto box = outbox();
        box->add(n, Outbox::newOwner(), 0);
        QList<qint64> waits;
        for (int i = 0; i < 6; ++i) {
            box->failed(n.id, "refused");
            waits << clock().now().secsTo(box->waiting().value(0).nextAttempt);
            clock().advance(waits.last());
        }
        QCOMPARE(waits, (QList<qint64>{10, 20, 40, 80, 100, 100}));
    }

    // Killed after writing, before sending: the next program finds the notice once
    // its claim ran out, and sends it as written.
    void aNoticeWrittenButNotSentGoesAtTheNextStart()
    {
        const Notice written = writtenAndKilled("KILLED BEFORE SENDING");
        QCOMPARE(waiting().size(), 0); // still in its first attempt
        OutboxPump pump(t->app(), 20);
        pump.start();
        QTest::qWait(200);
        QCOMPARE(sim.requestsTo(kSmsPath).size(), 0);

        clock().advance(Notifier::leaseMs(t->app()) / 1000 + 1);
        QTRY_COMPARE(sim.requestsTo(kSmsPath).size(), 1);
        QTRY_COMPARE(pump.inFlight(), 0);
        const QJsonObject r = sim.requestsTo(kSmsPath).first();
        QCOMPARE(NocSim::queryValue(r, "message"), QStringLiteral("KILLED BEFORE SENDING"));
        QCOMPARE(NocSim::header(r, "X-Client-Reference"), written.reference);
        QCOMPARE(waiting().size(), 0);
    }

    // Two loops (two programs of the workstation) drain one file: each notice once.
    void twoLoopsSendEachNoticeOnce()
    {
        QVERIFY(sim.setFault(kSmsPath + "=slow,delay_ms=100"));
        QSet<QString> references;
        for (int i = 0; i < 24; ++i) references << writtenAndKilled(QStringLiteral("NOTICE %1").arg(i)).reference;
        clock().advance(Notifier::leaseMs(t->app()) / 1000 + 1);
        OutboxPump first(t->app(), 5);
        OutboxPump second(t->app(), 5);
        first.start();
        second.start();
        QTRY_COMPARE_WITH_TIMEOUT(waiting().size() + first.inFlight() + second.inFlight(), 0, 30000);
        QStringList sent;
        for (const QJsonObject& r : sim.requestsTo(kSmsPath)) sent << NocSim::header(r, "X-Client-Reference");
        QCOMPARE(sent.size(), 24);
        QCOMPARE(QSet<QString>(sent.begin(), sent.end()), references);
    }

    // Two senders claiming at the same moment on their own connections (as two
    // programs do): no notice is claimed by both, none is left out.
    void twoSendersNeverClaimOneNotice()
    {
        for (int i = 0; i < 150; ++i) writtenAndKilled(QStringLiteral("NOTICE %1").arg(i));
        clock().advance(Notifier::leaseMs(t->app()) / 1000 + 1);
        QList<qint64> claimed[2];
        const auto claimAll = [this](QList<qint64>* into) {
            const auto box = outbox(); // a connection of this thread's own
            const QString owner = Outbox::newOwner();
            while (const auto n = box->claimNext(owner, 600000)) *into << n->id;
        };
        std::thread first(claimAll, &claimed[0]);
        std::thread second(claimAll, &claimed[1]);
        first.join();
        second.join();
        const QSet<qint64> a(claimed[0].begin(), claimed[0].end()), b(claimed[1].begin(), claimed[1].end());
        QCOMPARE(a.size() + b.size(), 150);
        QCOMPARE(QSet<qint64>(a).intersect(b), QSet<qint64>());
    }

    // A first attempt still waiting on its gateway is left alone by the retry loop,
    // and carries its reference; taken, nothing is left.
    void aFirstAttemptIsLeftToItself_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("SMS") << "sms";
        QTest::newRow("WhatsApp") << "whatsapp";
    }
    void aFirstAttemptIsLeftToItself()
    {
        QFETCH(QString, kind);
        QVERIFY(sim.setFault((kind == "sms" ? kSmsPath : kWhatsAppPath) + "=slow,delay_ms=500"));
        OutboxPump pump(t->app(), 10);
        pump.start();
        int waitingMeanwhile = -1;
        QTimer::singleShot(250, [&] { waitingMeanwhile = waiting().size(); });
        QCOMPARE(send(kind), QString());
        QCOMPARE(waitingMeanwhile, 0);
        QTest::qWait(200);
        const QStringList references = arrived(kind, smtp);
        QCOMPARE(references.size(), 1);
        QVERIFY(!QUuid::fromString(references.first()).isNull());
        QCOMPARE(outbox()->waitingCount(), 0);
    }

    // The status bar counts what waits (nothing when nothing does); its window lists the
    // notices and acts on the chosen ones.
    void theOperatorSeesWhatWaits()
    {
        OutboxIndicator indicator(t->app());
        QVERIFY(indicator.isHidden());
        settings().set(Setting::OutboxGiveUpHours, "0");
        QVERIFY(sim.setFault(kSmsPath + "=500"));
        const QString shown = send("sms");
        QVERIFY(sim.setFault(kWhatsAppPath + "=500"));
        send("whatsapp");
        indicator.refresh();
        QVERIFY(!indicator.isHidden());
        QCOMPARE(indicator.text(), QStringLiteral("NOTICES WAITING: 2"));

        indicator.click();
        OutboxWindow* window = indicator.window();
        QVERIFY(window && window->isVisible());
        auto* list = window->findChild<QTableWidget*>("NoticeList");
        auto* sendAgain = window->findChild<QPushButton*>("SendAgain");
        auto* discard = window->findChild<QPushButton*>("Discard");
        auto* retryNow = window->findChild<QPushButton*>("RetryNow");
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("SMS"));
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("9876543210"));
        QCOMPARE(list->item(0, 3)->text(), shown);
        QCOMPARE(list->item(0, 4)->text(), QStringLiteral("GIVEN UP"));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("WHATSAPP"));
        QVERIFY(!sendAgain->isEnabled() && !discard->isEnabled() && !retryNow->isEnabled());

        list->selectRow(1);
        discard->click();
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(indicator.text(), QStringLiteral("NOTICES WAITING: 1"));
        QVERIFY(sim.clearFaults());
        list->selectRow(0);
        sendAgain->click();
        QCOMPARE(list->item(0, 4)->text().isEmpty(), false);
        QVERIFY(list->item(0, 4)->text() != QStringLiteral("GIVEN UP"));
        OutboxPump pump(t->app(), 20);
        pump.start();
        QTRY_COMPARE(sim.requestsTo(kSmsPath).size(), 2);
        QTRY_COMPARE(outbox()->waitingCount(), 0);
        indicator.refresh();
        QVERIFY(indicator.isHidden());
        QCOMPARE(sim.requestsTo(kWhatsAppPath).size(), 1);
        window->close();
    }

    void aMailCarriesItsReferenceAsMessageId()
    {
        const int before = smtp.messages().size();
        QCOMPARE(send("mail", "REFERENCE"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), before + 1, 20000);
        const QString id = messageId(smtp.messages().last());
        QVERIFY2(id.endsWith("@k7t.test") && !QUuid::fromString(id.section('@', 0, 0)).isNull(), qPrintable(id));
        QCOMPARE(smtp.messages().last().defects, QStringList());
        QCOMPARE(outbox()->waitingCount(), 0);
    }
};

QTEST_MAIN(OutboxTest)

#include "tst_outbox.moc"
