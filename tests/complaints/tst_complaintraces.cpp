// Two workstations working one customer at the same moment: each is shown the
// complaint it registered, and a voice IP address goes to one customer only.
#include "core/Database.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
        screen = t->open("Form3");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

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
        text("Text1")->setText("k7t0001");
        text("Text2")->setText("RAHUL PATIL");
        text("Text4")->setText("9100000001");
        text("Text12")->setText("ANIL FE");
        text("Text13")->setText("9700000001");
        type("Combo1", "SPEED ISSUE");
        type("Combo4", "MAHARASHTRA");
        type("Combo5", "PUNE");
        click("Command1");

        const QString mine = t->value("select ID from complain where ne='op1'");
        const QString theirs = t->value("select ID from complain where ne='op2'");
        QVERIFY(!mine.isEmpty() && !theirs.isEmpty() && mine != theirs);
        QCOMPARE(t->dialogs().texts(), QStringList({"Complain Submitted Successfully with Complain No" + mine}));
        QCOMPARE(control<QLabel>(screen, "Label16")->text(), mine);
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
        const auto otherFailed = t->whileAnotherWrites(otherWrite, [&] {
            text("Text1")->setText("k7t0003");
            text("Text20")->setText(kAddress);
            click("Command10");
        });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(t->rows("select id from cdata where OTC='" + kAddress + "'"), QStringList({"k7t0002"}));
        QCOMPARE(t->dialogs().texts(), QStringList({"IP ALREADY IN USE FOR USER k7t0002"}));
        QCOMPARE(t->value("select OTC from cdata where id='k7t0003'"), QString("172.17.1.13"));
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(ComplaintRacesTest)

#include "tst_complaintraces.moc"
