// Two workstations working one customer at the same moment: each is shown the
// complaint it registered, neither loses the other's history entries, and a voice IP
// address goes to one customer only.
#include "core/Database.h"
#include "screens/complaints/ComplaintScreen.h"
#include "shell/Navigator.h"
#include "support/ComplaintRows.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"
#include "widgets/HistoryBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace k7t;
using k7t::test::control;

namespace {

// The complaint another workstation (operator op2) registers for the customer, as its
// screen writes it.
const QString kOtherRegistration =
    "insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv)"
    " values('RAHUL PATIL','9100000001','4-Jan-23 9:15 PM','DDOS','NEW','4/4/1990 12:00:00 AM','PUNE','ANIL FE','9700000001','0',"
    "'1, MG ROAD, PUNE','k7t0001','MAHARASHTRA','','op2','NA','AF')";

const QString kAddress = "172.17.1.77";

QDateTime at(int hour, int minute) { return QDateTime(QDate(2021, 12, 9), QTime(hour, minute)); }

struct NoScreens : Navigator {
    QWidget* openScreen(const QString&) override { return nullptr; }
};

// Another workstation: its own program context (connection, operator op2, clock) on
// the same database file, with its own complaint screen.
struct OtherWorkstation {
    test::TestApp app;
    NoScreens navigator;
    QPointer<ComplaintScreen> screen;
    explicit OtherWorkstation(const QString& databaseFile)
    {
        app.app().settings().set(Setting::DatabaseFile, databaseFile);
        app.app().setDatabase(DatabaseConfig::fromSettings(app.app().settings()));
        app.app().currentUser().set("op2");
        screen = new ComplaintScreen(app.app(), navigator);
        screen->show();
    }
    ~OtherWorkstation() { delete screen; }
};

void update(QWidget* on, const QString& text)
{
    control<QPlainTextEdit>(on, "updateTextEdit")->setPlainText(text);
    control<QPushButton>(on, "updateButton")->click();
}

} // namespace

class ComplaintRacesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    using Where = std::source_location;
    QLineEdit* text(const char* name, const Where& where = Where::current()) { return control<QLineEdit>(screen, name, where); }
    void type(const char* combo, const QString& value, const Where& where = Where::current())
    {
        control<QComboBox>(screen, combo, where)->setEditText(value);
    }
    void click(const char* name, const Where& where = Where::current()) { control<QPushButton>(screen, name, where)->click(); }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->app().currentUser().set("op1");
        const QString cols = "insert into cdata(id,name,mobile,address,circle,status,SERVICE,OTC) values(";
        t->exec(cols + "'k7t0001','RAHUL PATIL','9100000001','1, MG ROAD, PUNE','MAHARASHTRA','active','AF','172.17.1.11')");
        t->exec(cols + "'k7t0002','PRIYA SHAH','9100000002','2, FC ROAD, PUNE','MAHARASHTRA','active','FTTH','172.17.1.12')");
        t->exec(cols + "'k7t0003','AMIT RAO','9100000003','3, JM ROAD, PUNE','MAHARASHTRA','active','FTTH','172.17.1.13')");
        screen = t->open("complaintScreen");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

    QString addComplaint()
    {
        test::ComplaintRow c;
        c.name = "RAHUL PATIL", c.user = "k7t0001", c.issued = "9-Dec-21 10:59 AM", c.ne = "op0", c.srv = "AF";
        return test::addComplaint(*t, c);
    }

    // This workstation shows the complaint; the other one updates it; this one then
    // updates and closes it without looking it up again. Each entry lands on the
    // history as stored at that moment, never on the one this screen showed.
    void entriesLandOnTheStoredHistory()
    {
        const QString number = addComplaint();
        OtherWorkstation other(t->databaseFile());
        test::lookUpComplaint(screen, number);
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(screen, "historyText")), QString("SPEED ISSUE"));

        test::lookUpComplaint(other.screen, number);
        other.app.app().clock().set(at(11, 30));
        update(other.screen, "THEIRS");
        QCOMPARE(other.app.dialogs().texts(), QStringList({"COMPLAINT UPDATED"}));

        t->app().clock().set(at(12, 0));
        update(screen, "MINE");
        const QString updates = "SPEED ISSUE@9-Dec-21 11:30 AM Update by: op2@Update: THEIRS@9-Dec-21 12:0 PM Update by: op1@Update: MINE";
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(screen, "historyText")), updates);
        click("closeButton");
        QCOMPARE(t->value("select description,status,ne from complain where ID=" + number), updates + "@9-Dec-21 12:0 PM Closed by: op1|CLOSED|op1");
        QCOMPARE(t->dialogs().texts(), QStringList({"COMPLAINT UPDATED", "CLOSED SUCCESSFULLY"}));
    }

    // The other workstation's update is under way (its transaction holds the database)
    // when this one reads the history for its update or closing, and commits before
    // this one writes: the write finds the history changed, reads it again and keeps
    // the other entry.
    void entryWrittenMeanwhileIsKept_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("status");
        QTest::newRow("update") << "updateButton" << "@9-Dec-21 12:0 PM Update by: op1@Update: MINE" << "OPEN";
        QTest::newRow("closing") << "closeButton" << "@9-Dec-21 12:0 PM Closed by: op1" << "CLOSED";
    }
    void entryWrittenMeanwhileIsKept()
    {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QString, status);
        const QString number = addComplaint();
        test::lookUpComplaint(screen, number);
        control<QPlainTextEdit>(screen, "updateTextEdit")->setPlainText("MINE");
        t->app().clock().set(at(12, 0));
        // The other workstation's update as its screen writes it.
        const QString theirs = "SPEED ISSUE@9-Dec-21 11:30 AM Update by: op2@Update: THEIRS";
        const auto otherFailed = t->whileAnotherWrites(
            "update complain  set Status='OPEN',Pending='1',Description='" + theirs + "',cat='NA' where id='" + number + "'", [&] { click(qPrintable(button)); });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(t->value("select description,status from complain where ID=" + number), theirs + entry + "|" + status);
    }

    // The other workstation's registration lands between this one's check for an open
    // complaint and its insert, or right after its insert, before it learns its number.
    // A trigger puts the other row exactly there. Both complaints stay: the check
    // before the insert is all that keeps a second one out.
    void eachWorkstationIsShownItsOwnComplaint_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("between the check and the insert") << "BEFORE";
        QTest::newRow("after the insert") << "AFTER";
    }
    void eachWorkstationIsShownItsOwnComplaint()
    {
        QFETCH(QString, when);
        t->exec("create trigger other_workstation " + when + " insert on complain when NEW.ne='op1' begin " + kOtherRegistration + "; end");
        text("userIdEdit")->setText("k7t0001");
        click("searchButton"); // the customer found, the card then filled in
        text("customerNameEdit")->setText("RAHUL PATIL");
        text("phoneEdit")->setText("9100000001");
        text("feNameEdit")->setText("ANIL FE");
        text("feMobileEdit")->setText("9700000001");
        type("newCategoryCombo", "SPEED ISSUE");
        type("circleCombo", "MAHARASHTRA");
        type("ssaCombo", "PUNE");
        click("submitButton");

        const QString mine = t->value("select ID from complain where ne='op1'");
        const QString theirs = t->value("select ID from complain where ne='op2'");
        QVERIFY(!mine.isEmpty() && !theirs.isEmpty() && mine != theirs);
        QCOMPARE(t->dialogs().texts(), QStringList({"Complain Submitted Successfully with Complain No" + mine}));
        QCOMPARE(control<QLabel>(screen, "registeredNumberLabel")->text(), mine);
        QCOMPARE(t->value("select description from complain where ID=" + mine), QString("SPEED ISSUE"));
        QCOMPARE(t->value("select count(*) from complain where [user id]='k7t0001' and status<>'CLOSED'"), QString("2"));
    }

    // Another workstation gives the address to k7t0002 and its write is under way
    // (its transaction holds the database) when this one checks the address for
    // k7t0003 and finds it free. The other commits while this one's write waits:
    // exactly one customer holds the address, and this workstation names the holder.
    void voiceIpGoesToOneCustomer()
    {
        const QString otherWrite = "update cdata set  OTC='" + kAddress + "'where id='k7t0002' and not exists (select 1 from cdata where OTC='"
                                   + kAddress + "' and id<>'k7t0002')";
        text("userIdEdit")->setText("k7t0003");
        click("searchButton");
        const auto otherFailed = t->whileAnotherWrites(otherWrite, [&] {
            text("voiceIpEdit")->setText(kAddress);
            click("updateVoiceIpButton");
        });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(t->rows("select id from cdata where OTC='" + kAddress + "'"), QStringList({"k7t0002"}));
        QCOMPARE(t->dialogs().texts(), QStringList({"IP ALREADY IN USE FOR USER k7t0002"}));
        QCOMPARE(t->value("select OTC from cdata where id='k7t0003'"), QString("172.17.1.13"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(ComplaintRacesTest)

#include "tst_complaintraces.moc"
