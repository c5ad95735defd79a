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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QUuid>
#include <sqlite3.h>
#include <thread>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::NocSim;
using k7t::test::SmtpSink;

namespace {
const QString kSmsPath = QStringLiteral("/api/swsendSingle.asp");
const QString kWhatsAppPath = QStringLiteral("/instance123456/sendMessage");

// SQLite's own file layer with a layer above it that counts, per file, how often SQLite
// waited for the disk (xSync): what a power cut cannot take back. Every connection
// opened while it lives goes through it (it is the default layer meanwhile).
class DiskWaits {
public:
    DiskWaits()
    {
        below_ = sqlite3_vfs_find(nullptr);
        layer_ = *below_;
        layer_.zName = "k7t-disk-waits";
        layer_.szOsFile = int(sizeof(File)) + below_->szOsFile;
        layer_.xOpen = &DiskWaits::open;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~DiskWaits() { sqlite3_vfs_unregister(&layer_); }

    // How often SQLite waited for the disk on the file whose name ends so.
    static int waitsOn(const QString& fileEnd)
    {
        QMutexLocker lock(&mutex_);
        int n = 0;
        for (auto i = waits_.cbegin(); i != waits_.cend(); ++i)
            if (i.key().endsWith(fileEnd)) n += i.value();
        return n;
    }
    // Whether a file whose name ends so was opened through this layer (a driver with a
    // SQLite of its own opens none).
    static bool saw(const QString& fileEnd)
    {
        QMutexLocker lock(&mutex_);
        for (const QString& name : opened_)
            if (name.endsWith(fileEnd)) return true;
        return false;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* below;
        char name[1024];
    };
    static sqlite3_file* below(sqlite3_file* f) { return reinterpret_cast<File*>(f)->below; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* file = reinterpret_cast<File*>(f);
        file->below = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = below_->xOpen(below_, name, file->below, flags, outFlags);
        if (rc != SQLITE_OK || !file->below->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        qstrncpy(file->name, name ? name : "", sizeof file->name);
        {
            QMutexLocker lock(&mutex_);
            opened_ << QString::fromUtf8(file->name);
        }
        static const sqlite3_io_methods methods = forward(file->below->pMethods->iVersion);
        f->pMethods = &methods;
        return SQLITE_OK;
    }

    static sqlite3_io_methods forward(int version)
    {
        sqlite3_io_methods m{};
        m.iVersion = version;
        m.xClose = [](sqlite3_file* f) { return below(f)->pMethods->xClose(below(f)); };
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return below(f)->pMethods->xRead(below(f), p, n, o); };
        m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return below(f)->pMethods->xWrite(below(f), p, n, o); };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return below(f)->pMethods->xTruncate(below(f), n); };
        m.xSync = [](sqlite3_file* f, int flags) {
            {
                QMutexLocker lock(&mutex_);
                ++waits_[QString::fromUtf8(reinterpret_cast<File*>(f)->name)];
            }
            return below(f)->pMethods->xSync(below(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return below(f)->pMethods->xFileSize(below(f), n); };
        m.xLock = [](sqlite3_file* f, int l) { return below(f)->pMethods->xLock(below(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return below(f)->pMethods->xUnlock(below(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return below(f)->pMethods->xCheckReservedLock(below(f), r); };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) { return below(f)->pMethods->xFileControl(below(f), op, a); };
        m.xSectorSize = [](sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return below(f)->pMethods->xDeviceCharacteristics(below(f)); };
        m.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) { return below(f)->pMethods->xShmMap(below(f), i, s, e, p); };
        m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return below(f)->pMethods->xShmLock(below(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int d) { return below(f)->pMethods->xShmUnmap(below(f), d); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return below(f)->pMethods->xFetch(below(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return below(f)->pMethods->xUnfetch(below(f), o, p); };
        return m;
    }

    static inline sqlite3_vfs* below_ = nullptr;
    static inline QMutex mutex_;
    static inline QHash<QString, int> waits_;
    static inline QStringList opened_;
    sqlite3_vfs layer_{};
};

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

    // The status bar counts what the retry loop still sends apart from what waits for an
    // operator (nothing when nothing waits). Its window lists the notices with their
    // state and last reply, acts on several chosen rows at once, asks before DISCARD and
    // closes on Escape.
    void theOperatorSeesWhatWaits()
    {
        OutboxIndicator indicator(t->app());
        QVERIFY(indicator.isHidden());
        QVERIFY(sim.setFault(kSmsPath + "=404"));
        const QString refused = send("sms", "FIRST");
        send("sms", "SECOND");
        send("sms", "THIRD");
        QVERIFY(sim.setFault(kWhatsAppPath + "=503"));
        const QString failed = send("whatsapp");
        indicator.refresh();
        QVERIFY(!indicator.isHidden());
        QCOMPARE(indicator.text(), QStringLiteral("NOTICES WAITING: 1   NOTICES NEEDING ATTENTION: 3"));

        indicator.click();
        const QPointer<OutboxWindow> window = indicator.window();
        QVERIFY(window && window->isVisible());
        auto* list = window->findChild<QTableWidget*>("noticesTable");
        auto* sendAgain = window->findChild<QPushButton*>("sendAgainButton");
        auto* discard = window->findChild<QPushButton*>("discardButton");
        auto* retryNow = window->findChild<QPushButton*>("retryNowButton");
        QCOMPARE(list->rowCount(), 4);
        const auto row = [list](int r) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->item(r, c)->text();
            return cells;
        };
        QCOMPARE(row(0).mid(0, 2), (QStringList{"SMS", "9876543210"}));
        QCOMPARE(row(0).mid(3), (QStringList{"REFUSED", "", refused}));
        QCOMPARE(row(3).mid(0, 2), (QStringList{"WHATSAPP", "919876543210"}));
        QCOMPARE(row(3).mid(3), (QStringList{"WAITING", QLocale::system().toString(clock().now().addSecs(30).toLocalTime(), QLocale::ShortFormat), failed}));
        for (int c = 0; c < list->columnCount(); ++c) {
            QCOMPARE(list->item(0, c)->toolTip(), refused);
            QCOMPARE(list->item(3, c)->toolTip(), failed);
        }
        QVERIFY(!sendAgain->isEnabled() && !discard->isEnabled() && !retryNow->isEnabled());

        // Two rows chosen as the operator chooses them (a click, then Ctrl and a click);
        // the window's refresh keeps both, Ctrl long released (a click elsewhere).
        const auto click = [list](int r, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(r, 1)).center());
        };
        click(0, Qt::NoModifier);
        click(1, Qt::ControlModifier);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() - 4, window->height() - 4));
        QCOMPARE(list->selectionModel()->selectedRows().size(), 2);
        window->refresh();
        QCOMPARE(list->selectionModel()->selectedRows().size(), 2);
        QVERIFY(sendAgain->isEnabled() && discard->isEnabled() && !retryNow->isEnabled());

        t->dialogs().answerNext(false);
        discard->click();
        QCOMPARE(t->dialogs().last().text, QStringLiteral("DISCARD 2 CHOSEN NOTICE(S)? THEY WILL NEVER BE SENT."));
        QCOMPARE(list->rowCount(), 4);
        t->dialogs().answerNext(true);
        discard->click();
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(indicator.text(), QStringLiteral("NOTICES WAITING: 1   NOTICES NEEDING ATTENTION: 1"));

        // The refused SMS and the waiting message together: each button acts on its own kind.
        QVERIFY(sim.clearFaults());
        click(0, Qt::NoModifier);
        click(1, Qt::ControlModifier);
        QVERIFY(sendAgain->isEnabled() && retryNow->isEnabled());
        sendAgain->click();
        retryNow->click();
        QCOMPARE(row(0).at(3), QStringLiteral("WAITING"));
        QCOMPARE(outbox()->counts().needAttention, 0);
        for (const Notice& n : waiting()) QCOMPARE(n.nextAttempt, clock().now());
        const int smsBefore = int(sim.requestsTo(kSmsPath).size());
        OutboxPump pump(t->app(), 20);
        pump.start();
        QTRY_COMPARE(outbox()->waitingCount(), 0);
        QTRY_COMPARE(pump.inFlight(), 0);
        QCOMPARE(sim.requestsTo(kSmsPath).size(), smsBefore + 1);
        QCOMPARE(NocSim::queryValue(sim.requestsTo(kSmsPath).last(), "message"), QStringLiteral("THIRD"));
        QCOMPARE(sim.requestsTo(kWhatsAppPath).size(), 2);
        indicator.refresh();
        QVERIFY(indicator.isHidden());

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window || !window->isVisible());
    }

    // What a gateway's answer means for a notice. A refusal for good (HTTP 4xx but 408,
    // 425 and 429; SMTP 5xx) marks it refused at once with the gateway's reply, and it
    // is not sent again by itself, not even once the gateway would take it. A failure
    // for now (HTTP 5xx, 408, 425, 429; SMTP 4xx) waits for its next attempt and goes
    // then.
    void aRefusalForGoodIsNotRetried_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal"); // the gateway's HTTP status, or the mail server's command and reply
        QTest::addColumn<bool>("forGood");
        for (const int status : {400, 401, 403, 404, 410, 413, 422})
            QTest::addRow("SMS, HTTP %d", status) << "sms" << QString::number(status) << true;
        for (const int status : {408, 425, 429, 500, 502, 503})
            QTest::addRow("SMS, HTTP %d", status) << "sms" << QString::number(status) << false;
        QTest::newRow("WhatsApp, HTTP 401") << "whatsapp" << "401" << true;
        QTest::newRow("WhatsApp, HTTP 429") << "whatsapp" << "429" << false;
        QTest::newRow("WhatsApp, HTTP 503") << "whatsapp" << "503" << false;
        QTest::newRow("mail, sender refused") << "mail" << "MAIL 553 5.7.1 Sender address rejected" << true;
        QTest::newRow("mail, no such mailbox") << "mail" << "RCPT 550 5.1.1 <sdo@zeza.test>: no such mailbox" << true;
        QTest::newRow("mail, message refused") << "mail" << "DATA 554 5.7.1 Message refused" << true;
        QTest::newRow("mail, mailbox busy") << "mail" << "RCPT 450 4.2.1 Mailbox busy, try again later" << false;
        QTest::newRow("mail, server short of room") << "mail" << "DATA 452 4.3.1 Insufficient system storage" << false;
    }
    void aRefusalForGoodIsNotRetried()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QFETCH(bool, forGood);
        const QString path = kind == "sms" ? kSmsPath : kWhatsAppPath;
        const QString command = refusal.section(' ', 0, 0);
        const QString reply = refusal.section(' ', 1);
        auto undo = qScopeGuard([&] {
            if (kind == "mail") smtp.setReply(command, {});
        });
        if (kind == "mail") QVERIFY(smtp.setReply(command, reply));
        else QVERIFY2(sim.setFault(path + "=" + refusal), qPrintable(sim.errorText()));

        const QString shown = send(kind);
        // The gateway's own words reach the operator: the status, or the server's reply.
        QVERIFY2(shown.contains(kind == "mail" ? reply : refusal), qPrintable(shown));
        const QList<Notice> kept = waiting();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].state, forGood ? Notice::State::Refused : Notice::State::Queued);
        QCOMPARE(kept[0].lastError, shown);
        QCOMPARE(kept[0].attempts, 1);

        // The gateway would take it now.
        if (kind == "mail") QVERIFY(smtp.setReply(command, {}));
        else QVERIFY(sim.clearFaults());
        const int mailsBefore = int(smtp.messages().size());
        const int requestsBefore = int(sim.requestsTo(path).size());
        OutboxPump pump(t->app(), 20);
        pump.start();
        if (forGood) {
            clock().advance(2 * 24 * 3600);
            QTest::qWait(300);
            QCOMPARE(pump.inFlight(), 0);
            QCOMPARE(waiting().value(0).state, Notice::State::Refused);
            QCOMPARE(waiting().value(0).attempts, 1);
            QCOMPARE(sim.requestsTo(path).size(), requestsBefore);
            QCOMPARE(smtp.messages().size(), mailsBefore);
        } else {
            clock().advance(30);
            QTRY_COMPARE(waiting().size(), 0);
            QTRY_COMPARE(pump.inFlight(), 0);
            if (kind == "mail") QTRY_COMPARE_WITH_TIMEOUT(smtp.messages().size(), mailsBefore + 1, 20000);
            else QCOMPARE(sim.requestsTo(path).size(), requestsBefore + 1);
        }
    }

    // A notice to nobody (an empty number, a contact without number, a closed complaint
    // without mobile) still goes out as formed, but is not kept: sending it again would
    // reach nobody either. A notice to someone is kept.
    void aNoticeToNobodyIsNotKept_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<bool>("kept");
        QTest::newRow("SMS to a number") << "sms someone" << true;
        QTest::newRow("SMS to an empty number") << "sms empty" << false;
        QTest::newRow("SMS to a contact without number") << "sms nobody" << false;
        QTest::newRow("WhatsApp to a contact without number") << "whatsapp nobody" << false;
        QTest::newRow("complaint hook with a mobile") << "hook someone" << true;
        QTest::newRow("complaint hook without mobile") << "hook empty" << false;
    }
    void aNoticeToNobodyIsNotKept()
    {
        QFETCH(QString, send);
        QFETCH(bool, kept);
        QVERIFY(sim.setFault(kSmsPath + "=500"));
        QVERIFY(sim.setFault(kWhatsAppPath + "=500"));
        Notifier notifier(t->app());
        const Notifier::To to = send.endsWith("nobody") ? Notifier::To::Nobody : Notifier::To::Someone;
        const QString number = send.endsWith("empty") ? QString(" ") : QStringLiteral("9876543210");
        if (send.startsWith("sms")) {
            QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendSms(number, "TO WHOM", to));
            QCOMPARE(sim.requestsTo(kSmsPath).size(), 1);
        } else if (send.startsWith("whatsapp")) {
            QVERIFY_THROWS_EXCEPTION(ActionError, notifier.SendWhatsApp("91", "TO WHOM", to));
            QCOMPARE(sim.requestsTo(kWhatsAppPath).size(), 1);
        } else {
            const auto settle = notifier.journalPageRequest(Notice::Kind::Hook, number.trimmed(), QUrl(sim.baseUrl() + "/waba_complaint_closed.php"));
            settle(ActionError{-1, "The complaint hook did not answer with its page"});
        }
        QCOMPARE(outbox()->waitingCount(), kept ? 1 : 0);
    }

    // A notice counts as kept once it is on disk: its writing waits for the disk (a
    // commit that only reached the system's cache is lost in a power cut).
    void aNoticeIsOnDiskWhenItsWritingReturns()
    {
        const DiskWaits disk;
        const QString file = QFileInfo(Outbox::fileFor(settings())).fileName();
        const auto box = outbox(); // kept open: its journal stays
        if (!DiskWaits::saw(file)) QSKIP("the SQL driver uses a SQLite of its own, which this layer does not see");
        for (int i = 0; i < 3; ++i) {
            const int before = DiskWaits::waitsOn(file + "-wal");
            Notice n;
            n.recipient = "9876543210";
            n.url = "http://127.0.0.1/";
            box->add(n, Outbox::newOwner(), 0);
            QVERIFY2(DiskWaits::waitsOn(file + "-wal") > before, "a notice was written without waiting for the disk");
            box->failed(n.id, "refused"); // an outcome in between, not waited for
        }
    }

    // The file holds gateway passwords: its user alone reads it. On Windows it lies in the
    // user's own profile.
    void theOutboxIsItsUsersAlone()
    {
        const QString home = QDir::homePath();
        Settings defaults = settings();
        defaults.set(Setting::OutboxFile, "");
        QVERIFY2(QFileInfo(Outbox::fileFor(defaults)).absoluteFilePath().startsWith(home), qPrintable(Outbox::fileFor(defaults)));
#ifndef Q_OS_WIN
        const QString file = Outbox::fileFor(settings());
        constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto privateFiles = [&] {
            QStringList open;
            for (const QString& name : {file, file + "-wal", file + "-shm"})
                if (QFileInfo::exists(name) && (QFile::permissions(name) & others)) open << name;
            return open;
        };
        {
            const auto box = outbox();
            writtenAndKilled("PRIVATE");
            QVERIFY(QFileInfo::exists(file + "-wal"));
            QCOMPARE(privateFiles(), QStringList());
        }
        // A file made before, readable by all, is made private at the next opening.
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const auto box = outbox();
        QCOMPARE(privateFiles(), QStringList());
#endif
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
