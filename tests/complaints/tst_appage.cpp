// The AP and Status labels of the complaint screen against the simulator's pages when
// the page is late, refused or an error, when the operator acts during the wait, and
// when the screen is closed during it: only the page asked for, loaded completely,
// reaches the AP box and the customer record.
#include "widgets/LinkButton.h"
#include "support/ComplaintRows.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::control;
using k7t::test::NocSim;

namespace {

// The simulator's AP page answers these users late, with HTTP 500, or after two seconds
// (its data file); the others as usual.
const QString kLate = "test-ap-late";
const QString kError = "test-ap-error";
const QString kSlow = "test-ap-slow";
const QString kRefused = "PAGE STILL LOADING, PLEASE WAIT";

} // namespace

class ApPageTest : public QObject {
    Q_OBJECT

    NocSim sim;
    std::unique_ptr<test::ScreenFixture> t;
    QPointer<QWidget> screen;

    QLineEdit* text(const char* name) { return control<QLineEdit>(screen, name); }
    void search(const QString& id)
    {
        text("userIdEdit")->setText(id);
        control<QPushButton>(screen, "searchButton")->click();
    }
    void clickAp() { QTest::mouseClick(control<LinkButton>(screen, "apLink"), Qt::LeftButton); }
    void clickStatus() { QTest::mouseClick(control<LinkButton>(screen, "policyLink"), Qt::LeftButton); }
    QString storedAp(const QString& id) { return t->value("select ap from cdata where id='" + id + "'"); }
    QStringList boxes() { return t->dialogs().texts(); }
    // Opens the screen with this page wait limit.
    void openScreen(int waitSeconds)
    {
        t->app().settings().set(Setting::PageWaitSeconds, QString::number(waitSeconds));
        screen = t->open("complaintScreen");
        QVERIFY(screen);
    }
    // The view holds an earlier customer's AP answer, stored as that customer's AP.
    void answerForAnEarlierCustomer()
    {
        search("k7t0000002");
        clickAp();
        QCOMPARE(boxes(), QStringList({"AP UPDATED"}));
        QCOMPARE(storedAp("k7t0000002"), QString("PUNE-AP-01"));
        t->dialogs().clear();
    }

private slots:
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim);
        t->app().currentUser().set("op1");
        const QString cols = "insert into cdata(id,name,mobile,status,SERVICE,AP,nas_ip) values(";
        t->exec(cols + "'k7t0000002','PRIYA PATIL','9100000012','active','AF','OLD-AP','10.9.9.12')");
        t->exec(cols + "'k7t0000008','KAVITA PATIL','9100000018','active','AF','RAJKOT-OLD','10.9.9.18')");
        t->exec(cols + "'" + kLate + "','LATE PAGE','9100000021','active','AF','LATE-OLD','10.9.9.21')");
        t->exec(cols + "'" + kError + "','ERROR PAGE','9100000022','active','AF','ERROR-OLD','10.9.9.22')");
        t->exec(cols + "'" + kSlow + "','SLOW PAGE','9100000023','active','AF','SLOW-OLD','10.9.9.23')");
        sim.clearLog();
        QVERIFY(sim.clearFaults());
    }
    void cleanup() { t.reset(); }

    // A page that did not come complete from the address asked for changes nothing
    // and says nothing, though the view still shows the earlier customer's answer.
    void aPageThatDidNotComeChangesNothing_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("pageHost"); // empty: the simulator
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<QString>("fault"); // the simulator's, for the AP page
        QTest::newRow("timed out") << kLate << QString() << "LATE-OLD" << QString();
        QTest::newRow("refused") << "k7t0000008" << QStringLiteral("127.0.0.1:%1").arg(test::freePort()) << "RAJKOT-OLD" << QString();
        QTest::newRow("HTTP 500") << kError << QString() << "ERROR-OLD" << QString();
        QTest::newRow("no such page") << "k7t0000008" << QStringLiteral("127.0.0.1:%1/nowhere").arg(sim.port()) << "RAJKOT-OLD" << QString();
        // Its body's text would read as "offline", and as the whole AP name.
        QTest::newRow("cut short") << "k7t0000008" << QString() << "RAJKOT-OLD" << "/ap.php=truncate";
        QTest::newRow("cut short after the name") << "k7t0000008" << QString() << "RAJKOT-OLD" << "/ap.php=truncate,short_by=9";
    }
    void aPageThatDidNotComeChangesNothing()
    {
        QFETCH(QString, customer);
        QFETCH(QString, pageHost);
        QFETCH(QString, storedBefore);
        QFETCH(QString, fault);
        openScreen(3);
        answerForAnEarlierCustomer();
        search(customer);
        QCOMPARE(text("apEdit")->text(), storedBefore);
        if (!pageHost.isEmpty()) t->app().settings().set(Setting::PageHost, pageHost);
        if (!fault.isEmpty()) QVERIFY2(sim.setFault(fault), qPrintable(sim.errorText()));

        clickAp();
        QVERIFY(sim.clearFaults());
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(text("apEdit")->text(), storedBefore);
        QCOMPARE(storedAp(customer), storedBefore);
        QCOMPARE(storedAp("k7t0000002"), QString("PUNE-AP-01"));

        // The next answer that comes is stored as usual.
        t->app().settings().set(Setting::PageHost, QStringLiteral("127.0.0.1:%1").arg(sim.port()));
        search("k7t0000008");
        clickAp();
        QCOMPARE(boxes(), QStringList({"AP UPDATED"}));
        QCOMPARE(text("apEdit")->text(), QString("RAJKOT-AP-01"));
        QCOMPARE(storedAp("k7t0000008"), QString("RAJKOT-AP-01"));
    }

    // While the AP label waits, a second click on Status or AP is refused plainly: it
    // loads nothing, and no customer's record changes by it.
    void aSecondClickDuringTheWaitIsRefused_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("AP") << "apLink";
        QTest::newRow("Status") << "policyLink";
    }
    void aSecondClickDuringTheWaitIsRefused()
    {
        QFETCH(QString, label);
        openScreen(3);
        answerForAnEarlierCustomer();
        search(kLate);
        sim.clearLog();
        bool clicked = false;
        QTimer::singleShot(500, screen, [&] {
            text("userIdEdit")->setText("k7t0000002");
            QTest::mouseClick(control<LinkButton>(screen, qPrintable(label)), Qt::LeftButton);
            clicked = true;
        });
        clickAp();
        QVERIFY(clicked);
        QCOMPARE(boxes(), QStringList({kRefused}));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Plain);
        QCOMPARE(sim.requestsTo("/ap.php").size(), 1);
        QCOMPARE(NocSim::queryValue(sim.requestsTo("/ap.php").first(), "bb"), kLate);
        QCOMPARE(sim.requestsTo("/policy.php").size(), 0);
        QCOMPARE(storedAp("k7t0000002"), QString("PUNE-AP-01"));
        QCOMPARE(storedAp(kLate), QString("LATE-OLD"));
        QCOMPARE(text("apEdit")->text(), QString("LATE-OLD"));
    }

    // The action works on the customer it started with: the card searched anew during
    // the wait keeps its own AP, and the answer goes to the customer it was asked for.
    void theAnswerGoesToTheCustomerItWasAskedFor()
    {
        openScreen(20);
        search(kSlow);
        QTimer::singleShot(300, screen, [&] { search("k7t0000008"); });
        clickAp();
        QCOMPARE(boxes(), QStringList({"AP UPDATED"}));
        QCOMPARE(storedAp(kSlow), QString("SLOW-AP-01"));
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0000008"));
        QCOMPARE(text("apEdit")->text(), QString("RAJKOT-OLD"));
        QCOMPARE(storedAp("k7t0000008"), QString("RAJKOT-OLD"));
    }

    // CLOSED COMPLAIN during the wait stores the closure at once; its notification
    // loads once the AP page has come, and does not take the AP page's place.
    void aClosureDuringTheWaitWaitsForTheView()
    {
        openScreen(20);
        test::ComplaintRow row;
        row.user = kSlow, row.mobile = "9100000023";
        const QString number = test::addComplaint(*t, row);
        search(kSlow);
        text("numberEdit")->setText(number);
        text("complaintPhoneEdit")->setText("9100000023");
        control<QPushButton>(screen, "closeButton")->setEnabled(true);
        QTimer::singleShot(300, screen, [&] {
            control<QPushButton>(screen, "closeButton")->click();
            QCOMPARE(t->value("select status from complain where id=" + number), QString("CLOSED"));
            QCOMPARE(sim.requestsTo("/waba_complaint_closed.php").size(), 0);
        });
        clickAp();
        QCOMPARE(boxes(), QStringList({"CLOSED SUCCESSFULLY", "AP UPDATED"}));
        QCOMPARE(storedAp(kSlow), QString("SLOW-AP-01"));
        QCOMPARE(text("apEdit")->text(), QString("SLOW-AP-01"));
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo("/waba_complaint_closed.php").size(), 1, 30000);
        QCOMPARE(NocSim::queryValue(sim.requestsTo("/waba_complaint_closed.php").first(), "cn"), number);
    }

    // Closing the screen while the AP page loads ends the wait; the action then
    // changes nothing and shows nothing, on this screen or the next.
    void closingTheScreenDuringTheWaitSaysNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("SHOW OPEN COMPLAIN") << "openComplaintsButton";
        QTest::newRow("window closed") << "";
    }
    void closingTheScreenDuringTheWaitSaysNothing()
    {
        QFETCH(QString, how);
        openScreen(60);
        search(kLate);
        QTimer::singleShot(500, screen, [&] {
            if (how.isEmpty()) test::frameOf(screen)->close(); // the frame's close button
            else control<QPushButton>(screen, qPrintable(how))->click();
        });
        QElapsedTimer clock;
        clock.start();
        clickAp();
        QVERIFY2(clock.elapsed() < 30000, "the wait was not ended by the close");
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(storedAp(kLate), QString("LATE-OLD"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen, 20000);
        QCOMPARE(boxes(), QStringList());
        if (!how.isEmpty()) QVERIFY(t->screen("openComplaintBoard"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(ApPageTest)

#include "tst_appage.moc"
