// Two workstations on the fault desk at the same moment: each is told the number of
// the fault it opened, and neither loses the other's history entries.
#include "core/AppContext.h"
#include "faults/FaultDesk.h"
#include "screens/faults/FaultScreen.h"
#include "shell/Navigator.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace k7t;
using k7t::test::control;
using k7t::test::TestApp;
namespace desk = k7t::test::fault;

namespace {

// Points the outside services at closed ports: these tests are about the database.
void noOutsideWorld(Settings& s)
{
    for (const Setting service : {Setting::SmsGatewayBaseUrl, Setting::WhatsAppApiBaseUrl})
        s.set(service, QStringLiteral("http://127.0.0.1:%1").arg(test::freePort()));
    s.set(Setting::SmtpUrl, QStringLiteral("smtp://127.0.0.1:%1").arg(test::freePort()));
    s.set(Setting::PageWaitSeconds, "2");
}

struct NoScreens : Navigator {
    QWidget* openScreen(const QString&) override { return nullptr; }
};

// Another workstation: its own program context (connection, operator, clock) on the
// same database file, with its own fault screen.
struct OtherWorkstation {
    TestApp app;
    NoScreens navigator;
    QPointer<FaultScreen> screen;
    explicit OtherWorkstation(const QString& databaseFile)
    {
        app.app().settings().set(Setting::DatabaseFile, databaseFile);
        app.app().setDatabase(DatabaseConfig::fromSettings(app.app().settings()));
        app.app().workstation().pin("AA:BB:CC:00:00:02", "10.20.30.41");
        noOutsideWorld(app.app().settings());
        screen = new FaultScreen(app.app(), navigator);
        screen->show();
    }
    ~OtherWorkstation() { delete screen; }
};

} // namespace

class FaultRacesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    static void update(QWidget* on, ScriptedDialogs& dialogs, const QString& number, const QString& text)
    {
        control<QLineEdit>(on, "numberEdit")->setText(number);
        control<QPlainTextEdit>(on, "noteEdit")->setPlainText(text);
        dialogs.answerNext(true);
        control<QPushButton>(on, "updateFaultButton")->click();
    }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        noOutsideWorld(t->app().settings());
        desk::seed(*t);
        t->addOperator("OTHER OPERATOR", "9000000002", "secret", "AA:BB:CC:00:00:02");
        screen = t->open("faultScreen");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

    // The other workstation's fault is stored right after this one's insert, before this
    // one learns its number: a trigger puts it exactly there.
    void eachWorkstationIsToldItsOwnNumber()
    {
        t->exec("create trigger other_workstation after insert on BTS_FAULT when NEW.ID<>'T200' begin "
                "insert into BTS_FAULT(CIRCLE,SSA,[SITE NAME],FAULT,[ISSUE DATE],[CLOSE DATE],[DOWN TIME],STATUS,ID,[USER]) values("
                "'MAHARASHTRA','NASHIK','NASHIK-AP-01','OTHER','4-Jan-23 9:15 PM','4/4/1970','0','OPEN','T200','12'); end");
        test::choose(control<QComboBox>(screen, "circleCombo"), "MAHARASHTRA");
        test::choose(control<QComboBox>(screen, "ssaCombo"), "PUNE");
        test::choose(control<QComboBox>(screen, "siteCombo"), "PUNE-AP-01");
        test::choose(control<QComboBox>(screen, "equipmentCombo"), "PUNE-AP-01");
        test::choose(control<QComboBox>(screen, "faultKindCombo"), "SITE DOWN");
        t->dialogs().answerNext(true);
        control<QPushButton>(screen, "openFaultButton")->click();

        const QString mine = t->value("select [fault id] from BTS_FAULT where ID<>'T200'");
        const QString theirs = t->value("select [fault id] from BTS_FAULT where ID='T200'");
        QVERIFY(!mine.isEmpty() && !theirs.isEmpty() && mine.toInt() < theirs.toInt());
        QCOMPARE(static_cast<FaultScreen*>(screen)->lastOpened(), mine);
        QCOMPARE(t->dialogs().texts().first(), "Fault Submitted Successfully with FT No" + mine);
    }

    // Both workstations loaded the fault; each update and the closing land on the history
    // as stored at that moment, whatever the screens showed.
    void twoWorkstationsKeepEveryEntry()
    {
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 8:59 PM", "T100", "OPEN", "OPENED");
        OtherWorkstation other(t->databaseFile());
        for (QWidget* s : {screen, static_cast<QWidget*>(other.screen.data())}) {
            control<QLineEdit>(s, "numberEdit")->setText(number);
            static_cast<FaultScreen*>(s)->loadFault();
            QCOMPARE(control<QPlainTextEdit>(s, "historyText")->toPlainText(), QString("OPENED"));
        }

        t->app().clock().set(QDateTime(QDate(2023, 1, 4), QTime(21, 10)));
        update(screen, t->dialogs(), number, "MINE");
        other.app.app().clock().set(QDateTime(QDate(2023, 1, 4), QTime(21, 20)));
        update(other.screen, other.app.dialogs(), number, "THEIRS");
        t->app().clock().set(QDateTime(QDate(2023, 1, 4), QTime(22, 30)));
        control<QPlainTextEdit>(screen, "noteEdit")->setPlainText("DONE");
        t->dialogs().answerNext(true);
        control<QPushButton>(screen, "closeFaultButton")->click();

        const QString updates = "OPENED\r\n01/04/2023 9:10 PM UPDATE BY NOC OPERATOR\r\nUPDATE: MINE"
                                "\r\n01/04/2023 9:20 PM UPDATE BY OTHER OPERATOR\r\nUPDATE: THEIRS";
        QCOMPARE(t->value("select FAULT,STATUS,[DOWN TIME] from BTS_FAULT where [fault id]=" + number),
                 updates + "\r\n01/04/2023 10:30 PM CLOSED BY NOC OPERATOR\r\nUPDATE: DONE|CLOSED|1");
        QCOMPARE(control<QPlainTextEdit>(other.screen, "historyText")->toPlainText(), QString(updates).replace("\r\n", "\n"));
    }

    // The other workstation's update is under way (its transaction holds the database)
    // when this one, showing the fault, reads the history for its update or closing,
    // and commits before this one writes: the write finds the history changed, reads
    // it again and keeps the other entry.
    void entryWrittenMeanwhileIsKept_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("status");
        QTest::newRow("update") << "updateFaultButton" << "\r\n01/04/2023 9:30 PM UPDATE BY NOC OPERATOR\r\nUPDATE: MINE" << "OPEN";
        QTest::newRow("closing") << "closeFaultButton" << "\r\n01/04/2023 9:30 PM CLOSED BY NOC OPERATOR\r\nUPDATE: MINE" << "CLOSED";
    }
    void entryWrittenMeanwhileIsKept()
    {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QString, status);
        const QString number = desk::addFault(*t, "PUNE", "PUNE-AP-01", "4-Jan-23 8:59 PM", "T100", "OPEN", "OPENED");
        control<QLineEdit>(screen, "numberEdit")->setText(number);
        static_cast<FaultScreen*>(screen)->loadFault();
        QCOMPARE(control<QPlainTextEdit>(screen, "historyText")->toPlainText(), QString("OPENED"));
        control<QPlainTextEdit>(screen, "noteEdit")->setPlainText("MINE");
        t->app().clock().set(QDateTime(QDate(2023, 1, 4), QTime(21, 30)));
        t->dialogs().answerNext(true);
        // The other workstation's update as its screen writes it.
        const QString theirs = "OPENED\r\n01/04/2023 9:20 PM UPDATE BY OTHER OPERATOR\r\nUPDATE: THEIRS";
        const auto otherFailed = t->whileAnotherWrites("update bts_fault  set fault='" + theirs + "',[DOWN TIME]='0'where [FAULT ID]='" + number + "'",
                                                       [&] { control<QPushButton>(screen, qPrintable(button))->click(); });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(t->value("select FAULT,STATUS from BTS_FAULT where [fault id]=" + number), theirs + entry + "|" + status);
        QCOMPARE(control<QPlainTextEdit>(screen, "historyText")->toPlainText(), QString(theirs + entry).replace("\r\n", "\n"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(FaultRacesTest)

#include "tst_faultraces.moc"
