// The complaint screen on a real database file: search, registration, lookup,
// update and closure, the customer tools, and the history shared by workstations.
#include "screens/ScreenCatalog.h"
#include "widgets/LinkButton.h"
#include "widgets/HistoryBox.h"
#include "widgets/WebView.h"
#include "shell/MainWindow.h"
#include "widgets/ResultGrid.h"
#include "shell/Navigator.h"
#include "core/SqlText.h"
#include "screens/complaints/ComplaintHistory.h"
#include "screens/complaints/ComplaintScreen.h"
#include "gateways/notify/Outbox.h"
#include "gateways/notify/OutboxPump.h"
#include "support/ComplaintRows.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest/QTest>

using namespace k7t;
using k7t::test::control;
using k7t::test::items;
using k7t::test::NocSim;
using k7t::test::TestApp;

namespace {

// Records each form name it is asked to open and opens nothing, returning null. The tests read
// `opened` to see which screen the complaint screen asked for without a second window appearing.
struct RecordingNavigator : Navigator {
    QStringList opened;
    QWidget* openScreen(const QString& form) override
    {
        // Kept in call order; init clears it before each test, so the list holds only the current
        // test's requests.
        opened << form;
        return nullptr;
    }
};

// Circles, SSAs, engineers and customers the tests work with.
void seed(TestApp& t)
{
    // Reference data for every test, written through the fixture's connection before the screen
    // opens, so the screen's lists are filled from these rows.
    t.exec("insert into circle(circle) values('MAHARASHTRA')");
    // Stored with spaces on both sides: the circle list must show it trimmed and sorted ("GUJARAT"
    // before "MAHARASHTRA"), while a complaint's lookup shows its own circle as stored.
    t.exec("insert into circle(circle) values(' GUJARAT ')");
    t.exec("insert into ssa(circle,SSA) values('MAHARASHTRA','PUNE')");
    t.exec("insert into ssa(circle,SSA) values('MAHARASHTRA','NASHIK')");
    // The SSA's own contact: choosing SSA PUNE with no customer puts "DM PUNE" and "02024000000"
    // into the engineer boxes (selectorsFillTheirBoxes).
    t.exec("insert into domain values('PUNE','DM PUNE','02024000000','PUNE EXCHANGE','PUNE SDCA','MAHARASHTRA')");
    // The two engineers are inserted out of name order, so a sorted engineer list ("ANIL FE"
    // first) shows that the screen sorts rather than keeping insert order.
    t.exec("insert into FE values('MAHARASHTRA','PUNE','PUNE','ZED ENGINEER','9700000002')");
    t.exec("insert into FE values('MAHARASHTRA','PUNE','PUNE','ANIL FE','9700000001')");
    t.exec("insert into af_site(circle,ssa,site,IP,LIVE) values('MAHARASHTRA','PUNE','PUNE-AP-01','10.1.1.2','UP')");
    t.exec("insert into af_site(circle,ssa,site,IP,LIVE) values('MAHARASHTRA','PUNE','PUNE-OLT-01','10.1.1.1','DOWN')");
    // Shared column list for the three customers below; every value is quoted text, including the
    // numeric-looking keys the search accepts (indicator, BA, mobile).
    const QString cols = "insert into cdata(id,name,mobile,address,circle,status,indicator,BA,CBA,EMAIL,PAID,policy,SERVICE,AP,PORT,OTC,nas_ip,CLUSTER) values(";
    // The name carries spaces on both sides: the card shows it trimmed, while refused writes must
    // leave the stored row, spaces included, as it is.
    t.exec(cols + "'k7t0001',' RAHUL PATIL ','9100000001','1, MG ROAD, PUNE','MAHARASHTRA','active','02026000001','8000000001','7000000001',"
                  "'rahul@mail.local','YES','FTTH_100M','AF','PUNE-AP-01','PUNE-AP-01 / 3','172.17.1.11','10.9.9.1','PUNE')");
    // Inactive: the search finds it by ID, BA or indicator but not by mobile
    // (searchFindsByAnyKey). Its service FTTH makes the AP button open a web address instead of a
    // router tool.
    t.exec(cols + "'k7t0002','PRIYA SHAH','9100000002','2, FC ROAD, PUNE','MAHARASHTRA','inactive','02026000002','8000000002','7000000002',"
                  "'priya@mail.local','NO','FTTH_50M','FTTH','PUNE-OLT-01','PUNE-OLT-01 / 4','172.17.1.12','10.9.9.2','PUNE')");
    // Its AP names no site and its voice IP is empty: the AP box turns red, apAddress stays empty,
    // and an empty voice box counts as held by this customer.
    t.exec(cols + "'k7t0003','AMIT RAO','9100000003','3, JM ROAD, PUNE','MAHARASHTRA','active','02026000003','8000000003','7000000003',"
                  "'amit@mail.local','YES','FTTH_50M','FTTH','NOWHERE-01','x','','10.9.9.3','PUNE')");
    // Only k7t0001 has an ONU MAC; the card's MAC box comes from this row, and other customers
    // show it empty.
    t.exec("insert into OLT(circle,SSA,SITE,ID,MAC) values('MAHARASHTRA','PUNE','PUNE-OLT-01','k7t0001','AA:BB:CC:DD:EE:01')");
}

// A complaint of the seeded customer stored directly; returns its number.
QString addComplaint(TestApp& t, const QString& user, const QString& issued, const QString& description = "SPEED ISSUE",
                     const QString& status = "NEW", const QString& cat = "NA")
{
    // Fixed fields make every stored complaint look like one of RAHUL PATIL's, whichever customer
    // ID it is filed under; tests rely on that when they compare the shown name.
    test::ComplaintRow c;
    c.name = "RAHUL PATIL", c.fe = "ANIL FE", c.address = "1, MG ROAD, PUNE", c.ne = "op0", c.srv = "AF";
    // The comma operator chains the assignments in one statement; `user` decides which customer
    // the complaint belongs to.
    c.user = user, c.issued = issued, c.description = description, c.status = status, c.cat = cat;
    // The number is what test::addComplaint reports for the stored row, as text, so tests can put
    // it into queries and the number box directly.
    return test::addComplaint(t, c);
}

// Field name -> the text it shows.
using Fields = QMap<QString, QString>;

// Every test time falls on 9 Dec 2021 unless `day` moves it; at(3, 0, 11) is 03:00 on 11 Dec, used
// for the day-and-a-half pending count.
QDateTime at(int hour, int minute, int day = 9) { return QDateTime(QDate(2021, 12, day), QTime(hour, minute)); }

} // namespace

// Each test gets a fresh fixture and a fresh screen from init; the NOC simulator is started once
// for the whole class and shared.
class ComplaintScreenTest : public QObject {
    Q_OBJECT

    NocSim sim;
    // Recreated in init and destroyed in cleanup, so each test works on its own database file and
    // its own recorded dialogs.
    std::unique_ptr<test::ScreenFixture> t;
    RecordingNavigator nav;
    // A QPointer becomes null when the screen deletes itself (as the open-complaints button makes
    // it), so cleanup's delete is harmless then.
    QPointer<ComplaintScreen> screen;

    // Shows and activates the screen so that focus-dependent behaviour (Enter moving on, leaving
    // the number box) can be driven from the tests.
    ComplaintScreen* open(TestApp& app, RecordingNavigator& navigator)
    {
        auto* s = new ComplaintScreen(app.app(), navigator);
        s->show();
        s->activateWindow();
        return s;
    }
    // The screen's controls; a missing one fails the test at the line that named it.
    using Where = std::source_location;
    // Passes the caller's source location on, so a control missing by name fails at the test line
    // that asked for it, not inside this helper.
    template <typename T>
    T* c(const char* name, const Where& where = Where::current()) { return control<T>(screen, name, where); }
    QLineEdit* text(const char* name, const Where& where = Where::current()) { return c<QLineEdit>(name, where); }
    QComboBox* combo(const char* name, const Where& where = Where::current()) { return c<QComboBox>(name, where); }
    void click(const char* name, const Where& where = Where::current()) { c<QPushButton>(name, where)->click(); }
    void choose(const char* name, const QString& item, const Where& where = Where::current()) { test::choose(combo(name, where), item, where); }
    // Searches exactly as the operator does: the key in the ID box, then the search button, so the
    // screen's own click handler runs.
    void search(const QString& what)
    {
        text("userIdEdit")->setText(what);
        click("searchButton");
    }
    // Types a number into the complaint box of `on` (this test's screen when null) and leaves it.
    void lookUp(const QString& number, QWidget* on = nullptr)
    {
        // A null `on` means this test's own screen; other workstations' screens are passed in
        // explicitly.
        test::lookUpComplaint(on ? on : screen.data(), number);
    }
    // Texts of every message box the fixture recorded since it was created or last cleared, in
    // order of appearance.
    QStringList boxes() { return t->dialogs().texts(); }

private slots:
    // Fails the whole run at once, with the simulator's own error, if it cannot start, since the
    // notification and page tests depend on it.
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    // Order matters: the fixture exists before it is pointed at the simulator, the log is cleared
    // so request counts are per test, and the operator and seed rows are in place before the
    // screen opens and reads them.
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim);
        sim.clearLog();
        t->app().currentUser().set("op1");
        seed(*t);
        nav.opened.clear();
        screen = open(*t, nav);
    }
    // The screen was built on the fixture's app, so it is deleted before the fixture goes.
    void cleanup()
    {
        delete screen;
        t.reset();
    }

    void opensWithItsListsAndClock()
    {
        // The screen must be registered in the program's catalogue under this name and open as a
        // child window, as the main window's menu uses it.
        QVERIFY(programScreens().contains("complaintScreen"));
        QCOMPARE(programScreens().value("complaintScreen").kind, ScreenEntry::Kind::Child);
        QCOMPARE(screen->objectName(), QString("complaintScreen"));
        QCOMPARE(screen->windowTitle(), QString("Complain"));
        QCOMPARE(c<QLabel>("operatorLabel")->text(), QString("YOU ARE LOGIN AS op1"));
        QCOMPARE(c<QLabel>("registeredNumberLabel")->text(), QString()); // no complaint registered yet
        QVERIFY(!c<QPushButton>("closeButton")->isEnabled());
        QVERIFY(c<QPushButton>("updateButton")->isEnabled());
        // The category list is as the screen holds it, including "SITE  DOWN" with two spaces;
        // registrations store that text verbatim.
        QCOMPARE(items(combo("newCategoryCombo")), QStringList({"BILLING ISSUE", "DDOS", "DEVICE NOT CONNECTED", "NO INTERNET ACCESS", "ODU PROBLEM",
                                                      "PHONE NOT WORKING", "SIGNAL WEAK", "SITE  DOWN", "SPEED ISSUE"}));
        QCOMPARE(items(combo("categoryCombo")), QStringList({"SITE DOWN", "WIRE DOWN", "BILLING ISSUE", "VOIP ISSUE", "OTHER"}));
        QCOMPARE(items(combo("paidCombo")), QStringList({"YES", "NO"}));
        // The padded " GUJARAT " from the seed shows trimmed, and the two circles come back in
        // name order.
        QCOMPARE(items(combo("circleCombo")), QStringList({"GUJARAT", "MAHARASHTRA"}));
        // Filling a list leaves the text that the box shows alone.
        QCOMPARE(combo("paidCombo")->currentText(), QString());
        QCOMPARE(combo("newCategoryCombo")->currentText(), QString());
        // The prompts are placeholders, no values.
        QCOMPARE(text("portEdit")->text(), QString());
        QCOMPARE(text("portEdit")->placeholderText(), QString("MAC ADDRESS, NAS IP"));
        QCOMPARE(text("voiceIpEdit")->text(), QString());
        QCOMPARE(text("voiceIpEdit")->placeholderText(), QString("VOIP IP ADDRESS"));
        // Captions name their fields.
        QCOMPARE(c<QLabel>("userIdCaption")->buddy(), text("userIdEdit"));
        QCOMPARE(QAccessible::queryAccessibleInterface(text("apEdit"))->text(QAccessible::Name), c<LinkButton>("apLink")->text());

        // The first text, written on opening, is in 24-hour form from the fixture's starting clock
        // (4 Jan 2023 21:15); the timer's later texts use the 12-hour form checked below.
        QCOMPARE(text("clockEdit")->text(), QString("4-Jan-23 21:15"));
        auto* timer = c<QTimer>("clockTimer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Moving the clock to 21:05 must reach the box within one timer tick; the minute is
        // written unpadded, so 21:05 shows as "9:5 PM".
        t->app().clock().set(QDateTime(QDate(2023, 1, 4), QTime(21, 5)));
        QTRY_COMPARE_WITH_TIMEOUT(text("clockEdit")->text(), QString("4-Jan-23 9:5 PM"), 10000);
    }

    void searchFindsByAnyKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // Typed in capitals yet found: the ID box is then rewritten with the ID as stored,
        // "k7t0001".
        QTest::newRow("id") << "K7T0001" << "k7t0001";
        QTest::newRow("indicator") << "02026000001" << "k7t0001";
        QTest::newRow("BA") << "8000000001" << "k7t0001";
        QTest::newRow("mobile, active") << "9100000001" << "k7t0001";
        QTest::newRow("id, inactive") << "k7t0002" << "k7t0002";
        QTest::newRow("BA, inactive") << "8000000002" << "k7t0002";
        QTest::newRow("indicator, inactive") << "02026000002" << "k7t0002";
        // An empty `found` means no customer: the typed text stays in the box and the name box
        // stays empty, with no message box in either case.
        QTest::newRow("mobile, inactive") << "9100000002" << "";
    }
    void searchFindsByAnyKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        search(typed);
        // A search never raises a box, whether it finds someone or not.
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(text("userIdEdit")->text(), found.isEmpty() ? typed : found);
        QCOMPARE(text("customerNameEdit")->text().isEmpty(), found.isEmpty());
    }

    void searchFillsTheCard()
    {
        // One open complaint and one closed one, added in that order, so the closed one gets the
        // higher number.
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM", "SPEED ISSUE@x", "OPEN", "WIRE DOWN");
        addComplaint(*t, "k7t0001", "1-Dec-21 9:00 AM", "OLD", "CLOSED");
        // Searching by BA still fills the ID box with the customer's ID.
        search("8000000001");
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0001"));
        // Shown without the spaces the seed stored around the name.
        QCOMPARE(text("customerNameEdit")->text(), QString("RAHUL PATIL"));
        QCOMPARE(text("phoneEdit")->text(), QString("9100000001"));
        QCOMPARE(combo("circleCombo")->currentText(), QString("MAHARASHTRA"));
        QCOMPARE(combo("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(c<QLabel>("serviceLabel")->text(), QString("AF"));
        QCOMPARE(text("baEdit")->text(), QString("8000000001"));
        QCOMPARE(c<QLabel>("policyLabel")->text(), QString("FTTH_100M"));
        QCOMPARE(text("cbaEdit")->text(), QString("7000000001"));
        QCOMPARE(text("emailEdit")->text(), QString("rahul@mail.local"));
        QCOMPARE(combo("paidCombo")->currentText(), QString("YES"));
        QCOMPARE(text("apEdit")->text(), QString("PUNE-AP-01"));
        QCOMPARE(text("portEdit")->text(), QString("PUNE-AP-01 / 3"));
        QCOMPARE(text("voiceIpEdit")->text(), QString("172.17.1.11"));
        QCOMPARE(text("onuMacEdit")->text(), QString("AA:BB:CC:DD:EE:01"));
        // The last engineer row stays in the boxes; the list is sorted.
        QCOMPARE(text("feNameEdit")->text(), QString("ANIL FE"));
        QCOMPARE(text("feMobileEdit")->text(), QString("9700000001"));
        QCOMPARE(combo("feListCombo")->count(), 2);
        QCOMPARE(combo("feListCombo")->itemText(0), QString("ANIL FE"));
        // The UP site's IP, read from af_site by the customer's AP name.
        QCOMPARE(screen->apAddress(), QString("10.1.1.2"));
        QCOMPARE(text("apEdit")->palette().color(QPalette::Base), QColor(Qt::green));
        // The open complaint, with its category.
        QCOMPARE(text("numberEdit")->text(), number);
        QCOMPARE(combo("categoryCombo")->currentText(), QString("WIRE DOWN"));
        QCOMPARE(historyBox::shown(c<QPlainTextEdit>("historyText")), QString("SPEED ISSUE@x"));
        QCOMPARE(c<QLabel>("statusLabel")->text(), QString("OPEN"));
        QCOMPARE(text("complaintUserIdEdit")->text(), QString("k7t0001"));
        QCOMPARE(text("issueDateEdit")->text(), QString("9-Dec-21 10:59 AM"));
        // Every complaint of the customer, newest first.
        auto* grid = c<ResultGrid>("oldComplaintsGrid");
        // Three grid rows for two complaints; the complaints sit in rows 1 and 2, higher number
        // first. With number N, row 1 holds N+1 (the closed one) and row 2 holds N.
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->textAt(1, 0), QString::number(number.toInt() + 1));
        QCOMPARE(grid->textAt(2, 0), number);

        // A site that is down, or not found, is red; an unknown AP leaves no address.
        search("k7t0002");
        QCOMPARE(text("apEdit")->palette().color(QPalette::Base), QColor(Qt::red));
        search("k7t0003");
        QCOMPARE(text("apEdit")->palette().color(QPalette::Base), QColor(Qt::red));
        QCOMPARE(screen->apAddress(), QString());
    }

    // After every search the screen shows what that search found and nothing of the
    // customer before: a search for nobody empties the card, the complaint section and
    // the grid, and the write buttons refuse; a search for a customer without a
    // complaint shows that customer with an empty complaint section. Either way no
    // write afterwards touches a row of the customer searched first.
    void searchReplacesOrClears_data()
    {
        // `answers` lists the box texts expected from the five write buttons, in the order the
        // test clicks them: update, close, submit, card update, voice IP.
        QTest::addColumn<QString>("second");
        QTest::addColumn<Fields>("shown");
        QTest::addColumn<QStringList>("answers");
        const QString noCustomer = "NO CUSTOMER IS SHOWN. SEARCH FOR THE CUSTOMER FIRST; NOTHING WAS STORED";
        const QString noComplaint = "NO COMPLAINT IS SHOWN. LOOK THE COMPLAINT UP BY ITS NUMBER OR SEARCH FOR ITS CUSTOMER FIRST; NOTHING WAS STORED";
        // Only the typed ID stays; every field not listed is expected empty, as `shown.value`
        // returns an empty string for it.
        const Fields nobody = {{"userIdEdit", "nobody.here"}};
        // Update and close refuse for want of a complaint, the three customer writes for want of a
        // customer.
        QTest::newRow("A, then nobody") << "nobody.here" << nobody
                                        << QStringList{noComplaint, noComplaint, noCustomer, noCustomer, noCustomer};
        // k7t0003's card: no voice IP and no ONU MAC, since its OTC is empty and it has no OLT
        // row, and an empty complaint section, as it has no complaint.
        const Fields b = {{"userIdEdit", "k7t0003"},          {"customerNameEdit", "AMIT RAO"},
                          {"phoneEdit", "9100000003"},        {"addressEdit", "3, JM ROAD, PUNE"},
                          {"circleCombo", "MAHARASHTRA"},     {"ssaCombo", "PUNE"},
                          {"serviceLabel", "FTTH"},           {"baEdit", "8000000003"},
                          {"policyLabel", "FTTH_50M"},        {"cbaEdit", "7000000003"},
                          {"emailEdit", "amit@mail.local"},   {"paidCombo", "YES"},
                          {"apEdit", "NOWHERE-01"},           {"portEdit", "x"},
                          {"feNameEdit", "ANIL FE"},          {"feMobileEdit", "9700000001"},
                          {"feListCombo#items", "ANIL FE|ZED ENGINEER"}};
        // For B, submit registers a new complaint (its number unknown ahead, hence the trailing
        // '*'), the card update stores, and the voice IP write meets B's own empty address: the
        // empty box is held by k7t0003.
        QTest::newRow("A, then B without a complaint")
            << "k7t0003" << b << QStringList{noComplaint, noComplaint, "Complain Submitted Successfully with Complain No*", "DATA UPDATED",
                                             "IP ALREADY IN USE FOR USER k7t0003"};
    }
    void searchReplacesOrClears()
    {
        QFETCH(QString, second);
        QFETCH(Fields, shown);
        QFETCH(QStringList, answers);
        // A's state to be protected: two complaints and an offline record, all of which must come
        // through the later writes unchanged.
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM", "SPEED ISSUE@x", "OPEN", "WIRE DOWN");
        addComplaint(*t, "k7t0001", "1-Dec-21 9:00 AM", "OLD", "CLOSED");
        t->exec("insert into offline_user values('k7t0001','LINK DOWN','OPEN')");
        // The screen is opened through the main window's menu action, so what is tested is the
        // instance the menu creates, not the fixture's own `screen`.
        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        QWidget* s = t->screen("complaintScreen");
        QVERIFY(s);
        // Reads a field as the operator sees it: a "#items" suffix yields the combo's list joined
        // by '|', otherwise the text by widget type; "?" for any other type makes the comparison
        // fail visibly.
        const auto field = [s](const QString& name) -> QString {
            if (name.endsWith("#items")) return items(control<QComboBox>(s, qPrintable(name.section('#', 0, 0)))).join('|');
            QWidget* w = control<QWidget>(s, qPrintable(name));
            if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
            if (auto* b = qobject_cast<QComboBox*>(w)) return b->currentText();
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
            if (auto* l = qobject_cast<QPlainTextEdit*>(w)) return historyBox::shown(l);
            return "?";
        };
        const QStringList fields = {"userIdEdit", "customerNameEdit", "phoneEdit", "addressEdit", "circleCombo", "ssaCombo", "serviceLabel",
                                    "baEdit", "cbaEdit", "emailEdit", "paidCombo", "policyLabel", "apEdit", "portEdit", "voiceIpEdit",
                                    "onuMacEdit", "feNameEdit", "feMobileEdit", "feListCombo", "feListCombo#items", "numberEdit",
                                    "complaintNameEdit", "complaintPhoneEdit", "categoryCombo", "historyText", "engineerCombo",
                                    "engineerPhoneEdit", "issueDateEdit", "complaintUserIdEdit", "statusLabel"};
        const auto searchFor = [&](const QString& what) {
            control<QLineEdit>(s, "userIdEdit")->setText(what);
            control<QPushButton>(s, "searchButton")->click();
        };

        // A, with the complaint looked up as well: every button is usable.
        searchFor("k7t0001");
        // Searching, looking the complaint up and picking an engineer puts every section of A on
        // the screen, so the second search has something to replace.
        test::lookUpComplaint(s, number);
        test::choose(control<QComboBox>(s, "feListCombo"), "ZED ENGINEER");
        QCOMPARE(field("numberEdit"), number);
        QCOMPARE(field("onuMacEdit"), QString("AA:BB:CC:DD:EE:01"));
        QVERIFY(control<QPushButton>(s, "updateButton")->isEnabled());
        QVERIFY(control<QPushButton>(s, "closeButton")->isEnabled());
        // Snapshots taken while A is shown; every write after the second search must leave them
        // identical.
        const QStringList rowsOfA = t->rows("select * from cdata where id='k7t0001'") + t->rows("select * from offline_user");
        const QStringList complaintsOfA = t->rows("select * from complain where [user id]='k7t0001' order by ID");

        searchFor(second);
        // Comparing "name=value" strings makes a failure message name the field that kept A's
        // data.
        for (const QString& name : fields) QCOMPARE(name + "=" + field(name), name + "=" + shown.value(name));
        // The site's colour goes with the site: red for B's unknown one, none for nobody.
        QCOMPARE(control<QLineEdit>(s, "apEdit")->palette().color(QPalette::Base),
                 second == "k7t0003" ? QColor(Qt::red) : s->palette().color(QPalette::Base));
        auto* grid = control<ResultGrid>(s, "oldComplaintsGrid");
        // At most the row that is not a complaint: none of A's complaints may remain listed.
        QVERIFY2(grid->rows() <= 1, qPrintable(grid->tabText())); // no earlier complaint of A
        QCOMPARE(qobject_cast<ComplaintScreen*>(s)->apAddress(), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());

        // Every write the screen offers, as the operator would try it now.
        control<QPlainTextEdit>(s, "updateTextEdit")->setPlainText("meant for A");
        control<QComboBox>(s, "newCategoryCombo")->setEditText("DDOS");
        control<QComboBox>(s, "categoryCombo")->setEditText("WIRE DOWN");
        // Each button must still be enabled, so a refusal comes from its handler checking what is
        // shown, not from a disabled button.
        for (const char* button : {"updateButton", "closeButton", "submitButton", "updateCustomerButton", "updateVoiceIpButton"}) {
            QPushButton* b = control<QPushButton>(s, button);
            QVERIFY2(b->isEnabled(), button);
            b->click();
        }
        QStringList seen = t->dialogs().texts();
        // An expected text ending in '*' matches any seen text that starts with the rest; the seen
        // text is replaced by the pattern so the list comparison passes. Only the registration's
        // number needs it.
        for (int i = 0; i < seen.size() && i < answers.size(); ++i)
            if (answers.at(i).endsWith('*') && seen.at(i).startsWith(answers.at(i).chopped(1))) seen[i] = answers.at(i);
        QCOMPARE(seen, answers);
        // A's customer record, offline record and complaints are byte for byte what was read while
        // A was shown.
        QCOMPARE(t->rows("select * from cdata where id='k7t0001'") + t->rows("select * from offline_user"), rowsOfA);
        QCOMPARE(t->rows("select * from complain where [user id]='k7t0001' order by ID"), complaintsOfA);
        // B's search must make submit register for B: one new complaint with B's name and ID,
        // DDOS, status NEW. For nobody no complaint may appear outside A's.
        if (second == "k7t0003")
            QCOMPARE(t->value("select name,[user id],description,status from complain where [user id]<>'k7t0001'"), QString("AMIT RAO|k7t0003|DDOS|NEW"));
        else
            QCOMPARE(t->value("select count(*) from complain where [user id]<>'k7t0001'"), QString("0"));
    }

    // The forms' prompts ("VOIP IP ADDRESS", "SELECT STATUS", "Text4", ...) are Qt's
    // placeholders: no box, list or label of the complaint screen, the board or the
    // report holds one as its text, and actions on untouched boxes store none of them,
    // in any column of any table.
    void promptsAreNoValues()
    {
        // Matches Qt Designer's default object texts such as "Text4" or "Combo12"; no shown value
        // or stored column may look like one.
        static const QRegularExpression designerName("^(Text|Label|Combo|Command|Check|List|Option)\\d+$");
        QStringList prompts;
        // Collects the placeholders of every line edit and combo into `prompts`, which grows
        // across the screens checked, then requires each line edit, combo and label text to be
        // neither a designer name nor, unless it is a caption, a known prompt.
        const auto check = [&](QWidget* screen) {
            QVERIFY(screen);
            for (QLineEdit* e : screen->findChildren<QLineEdit*>())
                if (!e->placeholderText().isEmpty()) prompts << e->placeholderText();
            for (QComboBox* b : screen->findChildren<QComboBox*>())
                if (!b->placeholderText().isEmpty()) prompts << b->placeholderText();
            for (QWidget* w : screen->findChildren<QWidget*>()) {
                // A caption may read as a prompt does ("SERVICE"); a value may not.
                QString text;
                bool value = true;
                if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
                else if (auto* b = qobject_cast<QComboBox*>(w)) text = b->currentText();
                else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text(), value = !l->buddy();
                else continue;
                QVERIFY2(!designerName.match(text).hasMatch() && (!value || text.isEmpty() || !prompts.contains(text)),
                         qPrintable(screen->objectName() + " " + w->objectName() + " holds \"" + text + "\""));
            }
        };
        // A customer with only a few columns filled, so that the card's other boxes stay untouched
        // when the write buttons run.
        t->exec("insert into cdata(id,name,mobile,circle,CLUSTER,status) values('k7t0009','BARE CUSTOMER','9100000009','MAHARASHTRA','PUNE','active')");
        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        QWidget* s = t->screen("complaintScreen");
        check(s);
        QCOMPARE(control<QLineEdit>(s, "voiceIpEdit")->placeholderText(), QString("VOIP IP ADDRESS"));
        // Presses only enabled write buttons; refusals and successes alike must store no prompt
        // text.
        const auto pressWrites = [&] {
            for (const char* button : {"submitButton", "updateCustomerButton", "updateVoiceIpButton", "updateButton", "closeButton"})
                if (control<QPushButton>(s, button)->isEnabled()) control<QPushButton>(s, button)->click();
        };
        // With nothing searched, each write must refuse without storing a placeholder.
        pressWrites(); // nothing searched
        control<QLineEdit>(s, "userIdEdit")->setText("k7t0009");
        control<QPushButton>(s, "searchButton")->click();
        check(s);
        // Without a category the registration is refused; with it, submit stores one complaint
        // whose other fields come from untouched boxes.
        control<QComboBox>(s, "newCategoryCombo")->setEditText("DDOS"); // the one choice a registration needs
        pressWrites();
        // The card update has gone through, so the customer row was rewritten from boxes that held
        // no values.
        QVERIFY(t->dialogs().texts().contains("DATA UPDATED"));
        QCOMPARE(t->value("select count(*) from complain where [user id]='k7t0009'"), QString("1"));

        control<QPushButton>(s, "openComplaintsButton")->click();
        // Waits for the board to appear under its screen name after the button asks for it.
        QTRY_VERIFY(t->screen("openComplaintBoard"));
        QWidget* board = t->screen("openComplaintBoard");
        check(board);
        // A date range wide enough to take in the complaint registered above, so the report is
        // filled from real rows.
        control<QLineEdit>(board, "startDateEdit")->setText("1-Jan-21 12:0 AM");
        control<QLineEdit>(board, "endDateEdit")->setText("31-Dec-23 11:59 PM");
        QTest::mouseClick(control<QPushButton>(board, "nocPerformanceButton"), Qt::LeftButton);
        QWidget* report = t->screen("nocPerformanceReport");
        check(report);

        prompts.removeDuplicates();
        // Guards the check itself: prompts from the complaint screen and from the board or report
        // must have been collected, or the table scan below would prove nothing.
        QVERIFY(prompts.contains("SELECT ENGINEER") && prompts.contains("MAC ADDRESS, NAS IP") && prompts.contains("Text4"));
        // Scans every user table in the SQLite file, every row, every '|'-separated column, for a
        // prompt or a designer name.
        for (const QString& table : t->rows("select name from sqlite_master where type='table' and name not like 'sqlite%'"))
            for (const QString& row : t->rows("select * from [" + table + "]"))
                for (const QString& value : row.split('|'))
                    QVERIFY2(!prompts.contains(value) && !designerName.match(value).hasMatch(), qPrintable(table + ": " + row));
    }

    void selectorsFillTheirBoxes()
    {
        // A circle choice lists its SSAs: MAHARASHTRA has PUNE and NASHIK.
        choose("circleCombo", "MAHARASHTRA");
        QCOMPARE(combo("ssaCombo")->count(), 2);
        // With no customer shown, the SSA choice fills the engineer boxes from the domain row.
        choose("ssaCombo", "PUNE");
        QCOMPARE(text("feNameEdit")->text(), QString("DM PUNE"));
        QCOMPARE(text("feMobileEdit")->text(), QString("02024000000"));
        search("k7t0001");
        // Once a customer is shown, picking from the engineer list fills both engineer boxes from
        // the FE table.
        choose("feListCombo", "ZED ENGINEER");
        QCOMPARE(text("feNameEdit")->text(), QString("ZED ENGINEER"));
        QCOMPARE(text("feMobileEdit")->text(), QString("9700000002"));
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        lookUp(number);
        // The complaint section's own engineer list fills its phone box the same way.
        choose("engineerCombo", "ZED ENGINEER");
        QCOMPARE(text("engineerPhoneEdit")->text(), QString("9700000002"));
    }

    void registersAComplaint()
    {
        search("k7t0001");
        combo("newCategoryCombo")->setEditText("SITE  DOWN");
        // The apostrophe must reach the database as part of the name, not end the SQL literal.
        text("customerNameEdit")->setText("RAHUL D'SOUZA");
        // Spaces around the phone are trimmed before it is checked and stored as "9123456789".
        text("phoneEdit")->setText(" 9123456789 ");
        text("voiceIpEdit")->setText("172.17.1.99");
        click("submitButton");
        // The only complaint in the table, so its number is the highest ID.
        const QString number = t->value("select max(ID) from complain");
        QCOMPARE(boxes(), QStringList({"Complain Submitted Successfully with Complain No" + number}));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(c<QLabel>("registeredNumberLabel")->text(), number);
        // The new number goes to the label only; the number box stays empty, so no complaint is
        // taken as shown for update or close.
        QCOMPARE(text("numberEdit")->text(), QString());
        // Issue date from the fixture clock (4 Jan 2023 21:15), engineer and AP from the card,
        // status NEW, pending 0, the operator op1 in ne, category NA.
        QCOMPARE(t->value("select name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv"
                          " from complain where ID=" + number),
                 QString("RAHUL D'SOUZA|9123456789|4-Jan-23 9:15 PM|SITE  DOWN|NEW|4/4/1990 12:00:00 AM|PUNE|ANIL FE|9700000001|0|"
                         "1, MG ROAD, PUNE|k7t0001|MAHARASHTRA|PUNE-AP-01|op1|NA|AF"));
        // Registration also writes the card's name, phone and voice IP back to the customer
        // record.
        QCOMPARE(t->value("select name,mobile,OTC from cdata where id='k7t0001'"), QString("RAHUL D'SOUZA|9123456789|172.17.1.99"));

        // Now the customer has an open complaint: the section shows it with its status.
        text("numberEdit")->clear();
        t->dialogs().clear();
        click("submitButton");
        // The refusal text starts with a space; no second complaint is stored and the existing one
        // is shown instead, its status NEW in the category box.
        QCOMPARE(boxes(), QStringList({" HAS ALREADY AN OPEN COMPLAIN"}));
        QCOMPARE(text("numberEdit")->text(), number);
        QCOMPARE(combo("categoryCombo")->currentText(), QString("NEW"));
        QCOMPARE(t->value("select count(*) from complain"), QString("1"));
    }

    // An operator without a mouse, on the screen as the menu opens it: Tab, typing and
    // Enter register a complaint, then look it up and update it.
    void keyboardAloneRegistersAndUpdates()
    {
        // The screen as the menu opens it, with its real tab order and initial focus, which the
        // test then follows.
        QWidget* s = t->open("complaintScreen");
        QVERIFY(QTest::qWaitForWindowActive(s->window()));
        const auto focused = [] { return QApplication::focusWidget(); };
        // Presses Tab up to 80 times until the focus sits on the named widget or a child of it (an
        // editable combo's line edit); false then fails the test instead of looping.
        const auto tabTo = [&](const char* name) {
            for (int i = 0; i < 80; ++i) {
                QWidget* f = focused();
                if (f && (f->objectName() == name || (f->parentWidget() && f->parentWidget()->objectName() == name))) return true;
                QTest::keyClick(f, Qt::Key_Tab);
            }
            return false;
        };
        const auto type = [&](const QString& text) { QTest::keyClicks(focused(), text); };
        const auto press = [&](Qt::Key key) { QTest::keyClick(focused(), key); };
        QCOMPARE(focused(), control<QLineEdit>(s, "userIdEdit"));
        type("k7t0001");
        QVERIFY(tabTo("searchButton"));
        // Return on the focused search button runs the search.
        press(Qt::Key_Return);
        QCOMPARE(control<QLineEdit>(s, "customerNameEdit")->text(), QString("RAHUL PATIL"));
        QVERIFY(tabTo("newCategoryCombo"));
        type("SITE DOWN");
        QVERIFY(tabTo("submitButton"));
        press(Qt::Key_Enter);
        const QString number = t->value("select max(ID) from complain");
        QCOMPARE(boxes(), QStringList({"Complain Submitted Successfully with Complain No" + number}));

        t->dialogs().clear();
        QVERIFY(tabTo("numberEdit"));
        type(number);
        // Tabbing away from the number box looks the complaint up; the complaint name box shows
        // the result before the category is typed.
        QVERIFY(tabTo("categoryCombo")); // leaving the box looked the complaint up
        QCOMPARE(control<QLineEdit>(s, "complaintNameEdit")->text(), QString("RAHUL PATIL"));
        type("OTHER");
        QVERIFY(tabTo("updateTextEdit"));
        type("fe visited");
        QVERIFY(tabTo("updateButton"));
        // Return on the update button stores the note under status OPEN.
        press(Qt::Key_Return);
        QCOMPARE(boxes(), QStringList({"COMPLAINT UPDATED"}));
        QVERIFY(t->value("select description,status from complain where ID=" + number).endsWith("Update: fe visited|OPEN"));
    }

    // A number looked up after the search stays in the box and refuses the registration
    // (a search afterwards shows only what it finds, the number box included).
    void numberLeftInTheBoxRefusesRegistration()
    {
        // A complaint of k7t0002 while the card shows k7t0003, which has none of its own.
        const QString other = addComplaint(*t, "k7t0002", "9-Dec-21 10:59 AM");
        search("k7t0003");
        lookUp(other);
        combo("newCategoryCombo")->setEditText("DDOS");
        // The looked-up number alone makes submit refuse, although k7t0003 has no open complaint;
        // the table keeps its one row.
        click("submitButton");
        QCOMPARE(boxes(), QStringList({" HAS ALREADY AN OPEN COMPLAIN"}));
        QCOMPARE(t->value("select count(*) from complain"), QString("1"));
    }

    void refusesIncompleteData_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        // Each field paired with the caption the refusal names; the captions are compared as the
        // screen writes them.
        const QList<QPair<const char*, QString>> fields = {{"userIdEdit", "User Name"},
                                                           {"customerNameEdit", "Customer Name"},
                                                           {"phoneEdit", "Phone"},
                                                           {"newCategoryCombo", "Complain Desscription"},
                                                           {"feNameEdit", "FE"},
                                                           {"feMobileEdit", "FE. Mob"},
                                                           {"circleCombo", "CIRCLE"},
                                                           {"ssaCombo", "SSA"}};
        // One data row per field, named after it.
        for (const auto& [f, caption] : fields) QTest::newRow(f) << f << caption;
    }
    void refusesIncompleteData()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        search("k7t0003");
        // The category is filled first, so only the field of the row is empty; for the category
        // row it is emptied again below.
        combo("newCategoryCombo")->setEditText("DDOS");
        // Combos are emptied through their edit text, line edits by clearing them.
        if (auto* box = qobject_cast<QComboBox*>(c<QWidget>(qPrintable(field)))) box->setEditText("");
        else c<QLineEdit>(qPrintable(field))->clear();
        click("submitButton");
        QCOMPARE(boxes(), QStringList({"PLEASE FILL ALL THE DATA: " + caption}));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->value("select count(*) from complain"), QString("0"));
    }

    // The phone goes into the customer record as a number: anything else is refused
    // before anything is stored, so no text leaves its literal.
    void phoneMustBeANumber_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("phone");
        QTest::newRow("register, letters") << "submitButton" << "91000 ext 2";
        // Text that would extend the SQL statement if it were put in unquoted; the phone check
        // refuses it before any statement is built.
        QTest::newRow("register, statement") << "submitButton" << "1,status='x'";
        QTest::newRow("card update, statement") << "updateCustomerButton" << "1,name='x' where 1=1 --";
        // An empty phone is refused on the card update as well.
        QTest::newRow("card update, empty") << "updateCustomerButton" << "";
    }
    void phoneMustBeANumber()
    {
        QFETCH(QString, button);
        QFETCH(QString, phone);
        search("k7t0003");
        combo("newCategoryCombo")->setEditText("DDOS");
        text("phoneEdit")->setText(phone);
        // A changed name proves that the refusal stored nothing at all, not just no phone.
        text("customerNameEdit")->setText("CHANGED");
        c<QPushButton>(qPrintable(button))->click();
        QCOMPARE(boxes(), QStringList({"PHONE MUST BE A NUMBER (DIGITS ONLY); NOTHING WAS STORED"}));
        QCOMPARE(t->value("select count(*) from complain"), QString("0"));
        // Every customer row as seeded, k7t0001's padded name included.
        QCOMPARE(t->rows("select name,mobile,status from cdata order by id"),
                 QStringList({" RAHUL PATIL |9100000001|active", "PRIYA SHAH|9100000002|inactive", "AMIT RAO|9100000003|active"}));
    }

    // The search, the lookup by number and Submit's check show one stored complaint,
    // each in its own way: trimmed or as stored, the status in the category box or not,
    // the complaint's circle or not, the ID and status boxes or not.
    void threeWaysShowAComplaint_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("customerId");
        QTest::addColumn<QString>("status");
        // The search shows the row as stored (padded), its category from the complaint's cat, the
        // circle from the customer, and fills the ID and status boxes.
        QTest::newRow("search") << "search" << false << " OTHER " << "MAHARASHTRA" << "k7t0003" << "OPEN-FE";
        // The lookup trims what it shows but puts the complaint's circle in the circle box exactly
        // as stored, " GUJARAT " with its spaces.
        QTest::newRow("lookup by number") << "lookup" << true << "OTHER" << " GUJARAT " << "k7t0003" << "OPEN-FE";
        // Submit's check shows the row as stored and puts the status, not the category, into the
        // category box; the circle, ID and status boxes keep "untouched".
        QTest::newRow("Submit's check") << "submit" << false << "OPEN-FE" << "untouched" << "untouched" << "untouched";
    }
    void threeWaysShowAComplaint()
    {
        QFETCH(QString, way);
        QFETCH(bool, trimmed);
        QFETCH(QString, category);
        QFETCH(QString, circle);
        QFETCH(QString, customerId);
        QFETCH(QString, status);
        // A complaint with spaces around nearly every value and status OPEN-FE, filed under
        // k7t0003, which has no other complaint.
        t->exec("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv)"
                " values(' PADDED ',' 9100000009 ',' 9-Dec-21 10:59 AM ',' PADDED HISTORY ','OPEN-FE','4/4/1990 12:00:00 AM','SURAT',"
                "' ZED ENGINEER ',' 9700000002 ','0',' 9, PADDED ROAD ','k7t0003',' GUJARAT ','PUNE-AP-01','op0',' OTHER ','FTTH')");
        const QString number = t->value("select max(ID) from complain");
        // Done before the markers are set, so the markers show what the refusal itself writes.
        if (way == "submit") search("k7t0003"); // Submit registers for a customer found
        // Markers: any of these boxes the chosen way fills loses its "untouched" text.
        text("complaintUserIdEdit")->setText("untouched");
        c<QLabel>("statusLabel")->setText("untouched");
        combo("circleCombo")->setEditText("untouched");
        if (way == "search") {
            search("k7t0003");
        } else if (way == "lookup") {
            text("userIdEdit")->setText("k7t0003");
            lookUp(number);
        } else {
            click("submitButton");
            QCOMPARE(boxes(), QStringList({" HAS ALREADY AN OPEN COMPLAIN"}));
        }
        // Trims only for the lookup; the other two ways must show each value with the stored
        // spaces.
        const auto shown = [trimmed](const QString& v) { return trimmed ? v.trimmed() : v; };
        QCOMPARE(text("numberEdit")->text(), number);
        QCOMPARE(text("complaintNameEdit")->text(), shown(" PADDED "));
        QCOMPARE(text("complaintPhoneEdit")->text(), shown(" 9100000009 "));
        QCOMPARE(text("issueDateEdit")->text(), shown(" 9-Dec-21 10:59 AM "));
        QCOMPARE(text("addressEdit")->text(), shown(" 9, PADDED ROAD "));
        QCOMPARE(combo("engineerCombo")->currentText(), shown(" ZED ENGINEER "));
        QCOMPARE(text("engineerPhoneEdit")->text(), shown(" 9700000002 "));
        // The history compares equal in all three ways, whether trimmed or not.
        QCOMPARE(historyBox::shown(c<QPlainTextEdit>("historyText")), QString("PADDED HISTORY"));
        QCOMPARE(combo("categoryCombo")->currentText(), category);
        QCOMPARE(combo("circleCombo")->currentText(), circle);
        QCOMPARE(text("complaintUserIdEdit")->text(), customerId);
        QCOMPARE(c<QLabel>("statusLabel")->text(), status);
    }

    void lookupByNumber()
    {
        // A complaint of k7t0002 with padded history and category VOIP ISSUE, looked up while the
        // card shows k7t0001.
        const QString number = addComplaint(*t, "k7t0002", "9-Dec-21 10:59 AM", "  SPEED ISSUE  ", "OPEN", "VOIP ISSUE");
        search("k7t0001");
        lookUp(number);
        QCOMPARE(text("complaintNameEdit")->text(), QString("RAHUL PATIL"));
        QCOMPARE(text("complaintPhoneEdit")->text(), QString("9100000001"));
        QCOMPARE(combo("categoryCombo")->currentText(), QString("VOIP ISSUE"));
        // The padded history shows as "SPEED ISSUE".
        QCOMPARE(historyBox::shown(c<QPlainTextEdit>("historyText")), QString("SPEED ISSUE"));
        QCOMPARE(text("complaintUserIdEdit")->text(), QString("k7t0002"));
        QCOMPARE(combo("engineerCombo")->currentText(), QString("ANIL FE"));
        // The list holds both engineers, with the complaint's engineer current.
        QCOMPARE(combo("engineerCombo")->count(), 2);
        QCOMPARE(c<QLabel>("statusLabel")->text(), QString("OPEN"));
        // The grid now holds the looked-up complaint's customer; k7t0001 has no complaint here, so
        // the two rows come from k7t0002's one complaint.
        QCOMPARE(c<ResultGrid>("oldComplaintsGrid")->rows(), 2);
        QVERIFY(c<QPushButton>("updateButton")->isEnabled());
        QVERIFY(c<QPushButton>("closeButton")->isEnabled());
        // The card above stays with the customer searched.
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0001"));
        QCOMPARE(text("customerNameEdit")->text(), QString("RAHUL PATIL"));

        // A closed category disables both buttons.
        const QString closed = addComplaint(*t, "k7t0002", "9-Dec-21 10:59 AM", "X", "CLOSED", "CLOSED");
        lookUp(closed);
        QVERIFY(!c<QPushButton>("updateButton")->isEnabled());
        QVERIFY(!c<QPushButton>("closeButton")->isEnabled());
        QCOMPARE(boxes(), QStringList());
    }

    // A history of megabytes is shown whole in a box of its own size that scrolls: the
    // screen keeps its layout, and the end of the history can be reached and selected.
    void longHistoryScrolls()
    {
        // Two mebibytes of history plus a marked last line, to check that nothing is cut at the
        // end.
        const QString history = test::longHistory(2 * 1024 * 1024) + "\nLAST LINE";
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM", history, "OPEN");
        auto* box = c<QPlainTextEdit>("historyText");
        // Taken before the lookup: the box must not grow with its text.
        const int height = box->height();
        lookUp(number);
        QCoreApplication::processEvents();
        QVERIFY(historyBox::shown(box) == history);
        QCOMPARE(box->height(), height);
        QVERIFY(box->verticalScrollBar()->maximum() > 1000); // lines
        // Everything shown, in order, is selected: the history, with line breaks at the cuts.
        const QString selected = test::selectedByMouseToEnd(box);
        QVERIFY(selected.endsWith("\nLAST LINE"));
        QVERIFY(QString(selected).remove('\n') == QString(history).remove('\n'));
        // Ctrl+C copies what is selected; Ctrl+A selects it all.
        QApplication::clipboard()->clear();
        // Ctrl+C on the box itself copies the selection made by the mouse.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text() == selected);
        box->moveCursor(QTextCursor::Start);
        // Ctrl+A then Ctrl+C copies the whole plain text of the box.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text() == box->toPlainText());
        // An entry far down is found and brought into view; the box stays read-only.
        box->moveCursor(QTextCursor::Start);
        // An entry far down must be found, selected and scrolled into view.
        QVERIFY(box->find("FE INFORMED 23456"));
        QCOMPARE(box->textCursor().selectedText(), QString("FE INFORMED 23456"));
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
        QVERIFY(box->verticalScrollBar()->value() > 0);
        QVERIFY(!box->find("NOT IN THE HISTORY"));
        // Typed keys change neither the shown history nor the box's text.
        QTest::keyClicks(box, "typed");
        QVERIFY(historyBox::shown(box) == history);
        QVERIFY(!box->toPlainText().contains("typed"));
    }

    void updateAppendsAnEntry_data()
    {
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("pending");
        // Pending counts hour boundaries between issue and now: 10:59 to 11:01 is 2 minutes yet
        // gives 1 (hour 10 to 11), 10:00 to 10:59 gives 0.
        QTest::newRow("10:59 to 11:01") << "9-Dec-21 10:59 AM" << at(11, 1) << 1;
        QTest::newRow("10:00 to 10:59") << "9-Dec-21 10:00 AM" << at(10, 59) << 0;
        // Across midnight: hour 23 to hour 0 of the next day is 24 - 23 = 1.
        QTest::newRow("23:30 to 00:10") << "9-Dec-21 11:30 PM" << at(0, 10, 10) << 1;
        // 15:05 on the 9th to 03:00 on the 11th: 48 + 3 - 15 = 36, though the span is 35 hours 55
        // minutes.
        QTest::newRow("a day and a half") << "9-Dec-21 3:5 PM" << at(3, 0, 11) << 36;
    }
    void updateAppendsAnEntry()
    {
        QFETCH(QString, issued);
        QFETCH(QDateTime, now);
        QFETCH(int, pending);
        const QString number = addComplaint(*t, "k7t0001", issued);
        lookUp(number);
        t->app().clock().set(now);
        // The category chosen with the update is stored in cat.
        combo("categoryCombo")->setEditText("OTHER");
        c<QPlainTextEdit>("updateTextEdit")->setPlainText("fe visited");
        click("updateButton");
        // The entry appended to the history: "@", the clock time in the stamp format, the operator
        // and the note.
        const QString entry = "@" + sql::stampText(now) + " Update by: op1@Update: fe visited";
        QCOMPARE(boxes(), QStringList({"COMPLAINT UPDATED"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        QCOMPARE(t->value("select description,status,pending,cat from complain where ID=" + number),
                 "SPEED ISSUE" + entry + "|OPEN|" + QString::number(pending) + "|OTHER");
        QCOMPARE(historyBox::shown(c<QPlainTextEdit>("historyText")), "SPEED ISSUE" + entry);
        // The box keeps its text; the status label waits for the next lookup.
        QCOMPARE(c<QPlainTextEdit>("updateTextEdit")->toPlainText(), QString("fe visited"));
        // The label keeps the status read at lookup (NEW) although the row now says OPEN.
        QCOMPARE(c<QLabel>("statusLabel")->text(), QString("NEW"));
    }

    void wireDownMarksTheOfflineRecordEvenWithoutUpdate()
    {
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        // k7t0001's open and closed offline records and another customer's open one, to show which
        // record WIRE DOWN marks.
        t->exec("insert into offline_user values('k7t0001','LINK DOWN','OPEN')");
        t->exec("insert into offline_user values('k7t0001','LINK DOWN','CLOSED')");
        t->exec("insert into offline_user values('k7t0002','LINK DOWN','OPEN')");
        lookUp(number);
        // WIRE DOWN chosen with an empty note: the update is refused for the note, yet the
        // category change is written to the offline record.
        choose("categoryCombo", "WIRE DOWN");
        click("updateButton");
        QCOMPARE(boxes(), QStringList({"PLEASE FILL UPDATE"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T"));
        // Only k7t0001's OPEN record gets WIRE DOWN; the closed record and k7t0002's stay LINK
        // DOWN.
        QCOMPARE(t->rows("select id,LDR,FS from offline_user"),
                 QStringList({"k7t0001|WIRE DOWN|OPEN", "k7t0001|LINK DOWN|CLOSED", "k7t0002|LINK DOWN|OPEN"}));
        // The complaint itself is unchanged: no history entry, no status or category.
        QCOMPARE(t->value("select description,status,cat from complain where ID=" + number), QString("SPEED ISSUE|NEW|NA"));
    }

    // UPDATE and CLOSED COMPLAIN act only on a complaint the screen shows: a number that
    // finds none (or a box changed since the lookup) is refused, the refusal saying so.
    void updateOfAMissingComplaintStoresNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("UPDATE") << "updateButton";
        QTest::newRow("CLOSED COMPLAIN") << "closeButton";
    }
    void updateOfAMissingComplaintStoresNothing()
    {
        QFETCH(QString, button);
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        // A number with no complaint behind it: the lookup shows nothing, and both buttons then
        // refuse.
        lookUp("999");
        c<QPlainTextEdit>("updateTextEdit")->setPlainText("x");
        c<QPushButton>(qPrintable(button))->click();
        const QString refusal = "NO COMPLAINT IS SHOWN. LOOK THE COMPLAINT UP BY ITS NUMBER OR SEARCH FOR ITS CUSTOMER FIRST; NOTHING WAS STORED";
        QCOMPARE(boxes(), QStringList({refusal}));
        QCOMPARE(t->dialogs().last().title, QString("K7T"));
        // The number put into the box without a lookup does not stand for the complaint either.
        lookUp(number);
        text("numberEdit")->setText("999");
        c<QPushButton>(qPrintable(button))->click();
        QCOMPARE(boxes(), QStringList({refusal, refusal}));
        QCOMPARE(t->value("select description,status from complain"), QString("SPEED ISSUE|NEW"));
        // Neither refusal sent a notification.
        QCOMPARE(sim.requests().size(), 0);
    }

    void closesAComplaint()
    {
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        lookUp(number);
        combo("categoryCombo")->setEditText("BILLING ISSUE");
        // 13:05 from an issue at 10:59: pending 13 - 10 = 3.
        t->app().clock().set(at(13, 5));
        click("closeButton");
        QCOMPARE(boxes(), QStringList({"CLOSED SUCCESSFULLY"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T"));
        // Closing appends "Closed by" with the clock time, sets status CLOSED and the close date,
        // records op1 in ne and keeps the chosen category.
        QCOMPARE(t->value("select description,status,[close date],pending,ne,cat from complain where ID=" + number),
                 QString("SPEED ISSUE@9-Dec-21 1:5 PM Closed by: op1|CLOSED|9-Dec-21 1:5 PM|3|op1|BILLING ISSUE"));
        // The closed complaint's buttons are disabled and the focus moves to the BA box.
        QVERIFY(!c<QPushButton>("updateButton")->isEnabled());
        QVERIFY(!c<QPushButton>("closeButton")->isEnabled());
        QTRY_VERIFY(text("baEdit")->hasFocus());
        // The history box keeps what the lookup showed; the stored closing entry appears only on
        // the next lookup.
        QCOMPARE(historyBox::shown(c<QPlainTextEdit>("historyText")), QString("SPEED ISSUE"));
        // The notification carries the complaint's phone and number.
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo("/waba_complaint_closed.php").size(), 1, 30000);
        const QJsonObject hook = sim.requestsTo("/waba_complaint_closed.php").first();
        // Exactly two query items, in this order: the complaint's phone and its number.
        QCOMPARE(NocSim::query(hook), (QList<QPair<QString, QString>>{{"mobile", "9100000001"}, {"cn", number}}));
    }

    // A complaint without mobile is closed and its notification goes as formed, but it
    // is not kept (sending it again reaches nobody either) and the operator hears whom
    // it missed.
    void closingWithoutMobileNamesTheMissingRecipient()
    {
        // The notification page answers with an error, so it would be retried if it were kept.
        QVERIFY(sim.setFault("/waba_complaint_closed.php=500"));
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        lookUp(number);
        // An empty phone box leaves the closing notification without a recipient.
        text("complaintPhoneEdit")->clear();
        click("closeButton");
        // The closing goes through; a second box names the missing recipient.
        QCOMPARE(boxes(), QStringList({"CLOSED SUCCESSFULLY", "MISSING RECIPIENTS, NOT NOTIFIED: CUSTOMER MOBILE"}));
        QCOMPARE(t->value("select status from complain where ID=" + number), QString("CLOSED"));
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo("/waba_complaint_closed.php").size(), 1, 30000);
        QTRY_VERIFY(!c<WebView>("pageView")->isBusy());
        // Nothing waits in the outbox, since sending again would reach nobody.
        QCOMPARE(Outbox::open(t->app())->waitingCount(), 0);
        // The simulator is shared by every test and init clears only its log, so the fault is
        // removed here.
        QVERIFY(sim.clearFaults());
    }

    // The notification is kept in the outbox until its page has come: refused, it is
    // sent again from there; taken, it goes only once.
    void closingKeepsItsNotificationUntilTaken_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused, then sent again") << true;
    }
    void closingKeepsItsNotificationUntilTaken()
    {
        QFETCH(bool, refused);
        // With the fault set, the first sending is refused and its notice must stay in the outbox.
        if (refused) QVERIFY(sim.setFault("/waba_complaint_closed.php=500"));
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        lookUp(number);
        click("closeButton");
        QCOMPARE(boxes(), QStringList({"CLOSED SUCCESSFULLY"}));
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo("/waba_complaint_closed.php").size(), 1, 30000);
        // Waits until the page view has its answer, the error page included, before looking at the
        // outbox.
        QTRY_VERIFY(!c<WebView>("pageView")->isBusy()); // the page has come, or the error page
        const auto outbox = Outbox::open(t->app());
        if (refused) {
            QTRY_COMPARE(outbox->waitingCount(), 1);
            const Notice kept = outbox->waiting().first();
            QCOMPARE(kept.kind, Notice::Kind::Hook);
            // The kept notice's URL carries the complaint's number in its "cn" item.
            QCOMPARE(QUrlQuery(QUrl::fromEncoded(kept.url)).queryItemValue("cn"), number);
            QVERIFY(sim.clearFaults());
        }
        // Past any retry and any claim of the first attempt: only a kept notice goes again.
        t->app().clock().set(t->app().clock().now().addSecs(3600));
        OutboxPump pump(t->app(), 20);
        pump.start();
        if (refused) QTRY_COMPARE(sim.requestsTo("/waba_complaint_closed.php").size(), 2);
        else QTest::qWait(300);
        // Two requests when refused and sent again, one when taken: never a second sending of a
        // notice already taken.
        QCOMPARE(sim.requestsTo("/waba_complaint_closed.php").size(), refused ? 2 : 1);
        QCOMPARE(NocSim::queryValue(sim.requestsTo("/waba_complaint_closed.php").last(), "cn"), number);
        QTRY_COMPARE(outbox->waitingCount(), 0);
    }

    void closeRefusals()
    {
        // Nobody logged in.
        TestApp other;
        seed(other);
        RecordingNavigator otherNav;
        QPointer<ComplaintScreen> s = open(other, otherNav);
        const QString number = addComplaint(other, "k7t0001", "9-Dec-21 10:59 AM");
        // The QPointer converts to the screen pointer lookUp takes.
        lookUp(number, s);
        control<QPushButton>(s, "closeButton")->click();
        QCOMPARE(other.dialogs().texts(), QStringList({"YOU ARE NOT LOGIN PLEASE CLOSE WINDO AND LOGIN AGAIN"}));
        // The complaint keeps status NEW and its history: the refusal stores nothing.
        QCOMPARE(other.value("select status,description from complain"), QString("NEW|SPEED ISSUE"));
        delete s;
        QCOMPARE(sim.requests().size(), 0);
    }

    void dateStampAndClear()
    {
        auto* box = c<QPlainTextEdit>("updateTextEdit");
        box->setPlainText("called ");
        // A double click on the note appends the clock's time in the system locale's short format
        // after the typed text.
        QTest::mouseDClick(box->viewport(), Qt::LeftButton);
        QCOMPARE(box->toPlainText(), "called " + QLocale::system().toString(t->app().clock().now(), QLocale::ShortFormat));

        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        search("k7t0001");
        lookUp(number);
        // The clear button empties the card and the complaint section so nothing of the customer
        // shows.
        click("clearButton");
        for (const char* name : {"userIdEdit", "customerNameEdit", "phoneEdit", "feNameEdit", "feMobileEdit", "numberEdit", "complaintNameEdit",
                                 "complaintPhoneEdit", "engineerPhoneEdit", "addressEdit", "issueDateEdit", "cbaEdit", "emailEdit", "baEdit",
                                 "apEdit", "voiceIpEdit", "complaintUserIdEdit"})
            QVERIFY2(text(name)->text().isEmpty(), name);
        for (const char* name : {"newCategoryCombo", "categoryCombo", "engineerCombo", "circleCombo", "ssaCombo", "paidCombo"})
            QVERIFY2(combo(name)->currentText().isEmpty(), name);
        QVERIFY(box->toPlainText().isEmpty());
        QVERIFY(historyBox::shown(c<QPlainTextEdit>("historyText")).isEmpty());
        QVERIFY(c<QLabel>("serviceLabel")->text().isEmpty());
        QVERIFY(c<QLabel>("policyLabel")->text().isEmpty());
        // Kept: status, port, ONU MAC, lists, grid and the AP address.
        QCOMPARE(c<QLabel>("statusLabel")->text(), QString("NEW"));
        QCOMPARE(text("portEdit")->text(), QString("PUNE-AP-01 / 3"));
        QCOMPARE(text("onuMacEdit")->text(), QString("AA:BB:CC:DD:EE:01"));
        QCOMPARE(combo("paidCombo")->count(), 2);
        QCOMPARE(c<ResultGrid>("oldComplaintsGrid")->rows(), 2);
        QCOMPARE(screen->apAddress(), QString("10.1.1.2"));
        QCOMPARE(boxes(), QStringList());
        // The cleared screen shows no customer and no complaint to write to.
        c<QPlainTextEdit>("updateTextEdit")->setPlainText("x");
        click("updateButton");
        click("updateCustomerButton");
        QCOMPARE(boxes(), QStringList({"NO COMPLAINT IS SHOWN. LOOK THE COMPLAINT UP BY ITS NUMBER OR SEARCH FOR ITS CUSTOMER FIRST; NOTHING WAS STORED",
                                       "NO CUSTOMER IS SHOWN. SEARCH FOR THE CUSTOMER FIRST; NOTHING WAS STORED"}));
        QCOMPARE(t->value("select description from complain where ID=" + number), QString("SPEED ISSUE"));
    }

    // The note's line breaks go into the history as CR LF, as the history's other texts
    // keep theirs, however the note came into the box: typed with Enter, or pasted with
    // any line ends.
    void noteLineBreaksAreStoredAsCrLf_data()
    {
        // An empty `typedLines` means the note is set from `pasted` in one piece.
        QTest::addColumn<QStringList>("typedLines"); // typed, Enter between them; empty: `pasted` is put in whole
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        // Two Returns around an empty line become two CR LF pairs in the stored history.
        QTest::newRow("typed with Enter") << QStringList{"fe visited", "", "line cut"} << QString() << "fe visited\r\n\r\nline cut";
        QTest::newRow("pasted, LF") << QStringList{} << "a\nb" << "a\r\nb";
        QTest::newRow("pasted, CR LF") << QStringList{} << "a\r\nb\r\n\r\nc" << "a\r\nb\r\n\r\nc";
        // A lone CR is stored as CR LF as well.
        QTest::newRow("pasted, lone CR") << QStringList{} << "a\rb" << "a\r\nb";
        QTest::newRow("one line") << QStringList{} << "one line" << "one line";
    }
    void noteLineBreaksAreStoredAsCrLf()
    {
        QFETCH(QStringList, typedLines);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        // The screen the menu opens, so the note box is the one in the real window.
        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        QWidget* s = t->screen("complaintScreen");
        QVERIFY(s);
        lookUp(number, s);
        auto* note = control<QPlainTextEdit>(s, "updateTextEdit");
        if (typedLines.isEmpty()) {
            note->setPlainText(pasted);
        } else {
            // Key clicks reach the box only once it has the focus.
            note->setFocus();
            QTRY_VERIFY(note->hasFocus());
            for (int i = 0; i < typedLines.size(); ++i) {
                if (i > 0) QTest::keyClick(note, Qt::Key_Return);
                QTest::keyClicks(note, typedLines.at(i));
            }
        }
        t->app().clock().set(at(11, 1));
        control<QPushButton>(s, "updateButton")->click();
        QCOMPARE(boxes(), QStringList({"COMPLAINT UPDATED"}));
        // 11:01 prints as "11:1 AM"; the note follows "Update: " with its line breaks as CR LF.
        const QString history = "SPEED ISSUE@9-Dec-21 11:1 AM Update by: op1@Update: " + stored;
        QCOMPARE(t->value("select description from complain where ID=" + number), history);
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(s, "historyText")), history);
    }

    void showOpenComplaintsLeavesForTheBoard()
    {
        click("openComplaintsButton");
        // The button asks the navigator for the board and nothing else.
        QCOMPARE(nav.opened, QStringList({"openComplaintBoard"}));
        // The screen then deletes itself, which nulls the QPointer.
        QTRY_VERIFY(screen.isNull());

        // Inside the main window the whole child window goes.
        MainWindow& main = t->mainWindow();
        auto* form = qobject_cast<ComplaintScreen*>(main.openScreen("complaintScreen"));
        QVERIFY(form);
        auto* area = main.findChild<QMdiArea*>();
        QCOMPARE(area->subWindowList().size(), 1);
        // Inside the main window the screen opens maximized in its own subwindow.
        QVERIFY(test::frameOf(form)->isMaximized());
        control<QPushButton>(form, "openComplaintsButton")->click();
        QTRY_VERIFY(main.screen("complaintScreen") == nullptr);
        // At most the board remains, and no subwindow holds the complaint screen any more.
        QTRY_VERIFY(area->subWindowList().size() <= 1); // the board, where the program has one
        for (QMdiSubWindow* sub : area->subWindowList()) QVERIFY(sub->widget()->objectName() != "complaintScreen");
    }

    // Closing the screen while the number box has the focus looks nothing up.
    void closingWithTheNumberBoxFocused()
    {
        QApplication::setActiveWindow(screen);
        QTRY_VERIFY(screen->isActiveWindow());
        text("numberEdit")->setFocus();
        QTRY_VERIFY(text("numberEdit")->hasFocus());
        // Text that would be looked up when the box loses focus; deleting the screen must raise no
        // box for it.
        text("numberEdit")->setText("abc");
        delete screen;
        QCOMPARE(boxes(), QStringList());
    }

    // Enter in the search and number boxes moves on as Tab; leaving the number box looks it up.
    void enterMovesOn()
    {
        const QString number = addComplaint(*t, "k7t0002", "9-Dec-21 10:59 AM");
        QApplication::setActiveWindow(screen);
        QTRY_VERIFY(screen->isActiveWindow());
        text("userIdEdit")->setFocus();
        QTRY_VERIFY(text("userIdEdit")->hasFocus());
        // Return in the ID box moves the focus to the search button without searching, so no box
        // appears.
        QTest::keyClick(text("userIdEdit"), Qt::Key_Return);
        QTRY_VERIFY(c<QPushButton>("searchButton")->hasFocus());
        QCOMPARE(boxes(), QStringList());
        text("numberEdit")->setFocus();
        QTRY_VERIFY(text("numberEdit")->hasFocus());
        text("numberEdit")->setText(number);
        // Return in the number box moves on and looks up the complaint; the lookup fills the
        // complaint's customer ID.
        QTest::keyClick(text("numberEdit"), Qt::Key_Return);
        QTRY_VERIFY(text("complaintNameEdit")->hasFocus());
        QCOMPARE(text("complaintUserIdEdit")->text(), QString("k7t0002"));
    }

    void cardUpdateAndVoiceIp()
    {
        search("k7t0003");
        // An apostrophe in the name must be stored as typed.
        text("customerNameEdit")->setText("AMIT O'RAO");
        text("phoneEdit")->setText("9199999999");
        text("apEdit")->setText("PUNE-AP-01");
        combo("paidCombo")->setEditText("NO");
        click("updateCustomerButton");
        QCOMPARE(boxes(), QStringList({"DATA UPDATED"}));
        QCOMPARE(t->value("select AP,name,mobile,PAID from cdata where id='k7t0003'"), QString("PUNE-AP-01|AMIT O'RAO|9199999999|NO"));

        // A voice IP held by anyone, the customer included, is refused.
        t->dialogs().clear();
        // The address is held by k7t0001, so the write for k7t0003 is refused, naming the holder.
        text("voiceIpEdit")->setText("172.17.1.11");
        click("updateVoiceIpButton");
        QCOMPARE(boxes(), QStringList({"IP ALREADY IN USE FOR USER k7t0001"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        // Searching k7t0001 puts its own address into the box; the write is refused although the
        // holder is the customer shown.
        search("k7t0001");
        t->dialogs().clear();
        click("updateVoiceIpButton");
        QCOMPARE(boxes(), QStringList({"IP ALREADY IN USE FOR USER k7t0001"}));
        // The empty voice box is held by k7t0003.
        text("voiceIpEdit")->clear();
        t->dialogs().clear();
        click("updateVoiceIpButton");
        QCOMPARE(boxes(), QStringList({"IP ALREADY IN USE FOR USER k7t0003"}));
        // A free address is stored.
        text("voiceIpEdit")->setText("172.17.1.50");
        t->dialogs().clear();
        click("updateVoiceIpButton");
        QCOMPARE(boxes(), QStringList({"DATA UPDATED"}));
        QCOMPARE(t->value("select OTC from cdata where id='k7t0001'"), QString("172.17.1.50"));
    }

    void openAp()
    {
        // k7t0003's AP names no known site, so the button reports it and opens nothing.
        search("k7t0003");
        click("openApButton");
        QCOMPARE(boxes(), QStringList({"AP NOT UPDATED IN CRM"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T"));

        // An AF customer's AP starts the router tool with the site's IP and fixed arguments.
        search("k7t0001"); // AF
        t->dialogs().clear();
        click("openApButton");
        QCOMPARE(boxes(), QStringList());
        const auto& started = t->app().desktop().startedPrograms();
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().program, QString("c:\\winbox.exe"));
        QCOMPARE(started.first().arguments, QStringList({"10.1.1.2", "admin", "58314720695"}));

        // An FTTH customer's AP opens the site's IP as an https address.
        search("k7t0002"); // FTTH
        click("openApButton");
        QCOMPARE(t->app().desktop().openedUrls(), QList<QUrl>({QUrl("https://10.1.1.1")}));

        // A missing router tool is reported.
        search("k7t0001");
        // The desktop refuses to start programs; the screen reports it in a box beginning "Error
        // ".
        t->app().desktop().refuse(true);
        click("openApButton");
        QCOMPARE(boxes().size(), 1);
        QVERIFY(boxes().first().startsWith("Error "));
    }

    // The database host's pages for the customer in the card.
    void statusAndApPages()
    {
        // Two more customers with longer IDs and their own NAS IPs, which the pages receive.
        const QString cols = "insert into cdata(id,name,mobile,status,SERVICE,AP,nas_ip) values(";
        t->exec(cols + "'k7t0000002','PRIYA PATIL','9100000012','active','AF','OLD-AP','10.9.9.12')");
        t->exec(cols + "'k7t0000007','SURESH PATIL','9100000017','active','AF','RAJKOT-OLT-01','10.9.9.17')");
        search("k7t0000002");
        // The Status link asks the policy page with the customer's ID as "bb" and the NAS IP as
        // "ip", and raises no box.
        QTest::mouseClick(c<LinkButton>("policyLink"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo("/policy.php").size(), 1, 30000);
        QCOMPARE(NocSim::query(sim.requestsTo("/policy.php").first()),
                 (QList<QPair<QString, QString>>{{"bb", "k7t0000002"}, {"ip", "10.9.9.12"}}));
        QCOMPARE(boxes(), QStringList());

        // AP: the page's text becomes the customer's AP.
        QTest::mouseClick(c<LinkButton>("apLink"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList({"AP UPDATED"}), 30000);
        QCOMPARE(t->dialogs().last().title, QString("TORVALE KIRSO"));
        QCOMPARE(text("apEdit")->text(), QString("PUNE-AP-01"));
        QCOMPARE(t->value("select ap from cdata where id='k7t0000002'"), QString("PUNE-AP-01"));
        QCOMPARE(NocSim::query(sim.requestsTo("/ap.php").first()), (QList<QPair<QString, QString>>{{"bb", "k7t0000002"}, {"ip", "10.9.9.12"}}));

        // An offline customer: an empty page, nothing stored.
        search("k7t0000007");
        t->dialogs().clear();
        QTest::mouseClick(c<LinkButton>("apLink"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList({"OFFLINE"}), 30000);
        QCOMPARE(t->dialogs().last().kind, MessageKind::Plain);
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        QCOMPARE(text("apEdit")->text(), QString());
        QCOMPARE(t->value("select ap from cdata where id='k7t0000007'"), QString("RAJKOT-OLT-01"));

        // A customer not found keeps the ID and address the label read last.
        text("userIdEdit")->setText("nobody");
        sim.clearLog();
        t->dialogs().clear();
        QTest::mouseClick(c<LinkButton>("apLink"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList({"OFFLINE"}), 30000);
        QCOMPARE(NocSim::queryValue(sim.requestsTo("/ap.php").first(), "bb"), QString("k7t0000007"));
    }

    // Status and AP work from the keyboard: Tab reaches each after the box before it,
    // Space or Enter runs its action, and assistive technology sees a button.
    void statusAndApFromTheKeyboard_data()
    {
        // `before` is the box from which one Tab reaches the link under test.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("page");
        QTest::newRow("Status, Space") << "baEdit" << "policyLink" << "Status" << int(Qt::Key_Space) << "/policy.php";
        QTest::newRow("Status, Return") << "baEdit" << "policyLink" << "Status" << int(Qt::Key_Return) << "/policy.php";
        QTest::newRow("AP, Space") << "emailEdit" << "apLink" << "AP" << int(Qt::Key_Space) << "/ap.php";
        QTest::newRow("AP, keypad Enter") << "emailEdit" << "apLink" << "AP" << int(Qt::Key_Enter) << "/ap.php";
    }
    void statusAndApFromTheKeyboard()
    {
        QFETCH(QString, before);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(QString, page);
        search("k7t0001");
        QApplication::setActiveWindow(screen);
        QTRY_VERIFY(screen->isActiveWindow());
        QLineEdit* box = text(qPrintable(before));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Tab);
        auto* link = c<LinkButton>(qPrintable(control));
        QTRY_VERIFY(link->hasFocus());

        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(link);
        QVERIFY(seen);
        QCOMPARE(seen->role(), QAccessible::Button);
        QCOMPARE(seen->text(QAccessible::Name), caption);

        QCOMPARE(sim.requestsTo(page).size(), 0);
        // Keypad Enter needs the keypad modifier to arrive as that key.
        QTest::keyClick(link, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo(page).size(), 1, 30000);
        QCOMPARE(NocSim::queryValue(sim.requestsTo(page).first(), "bb"), QString("k7t0001"));

        // A click runs it as well and leaves the focus in the box, as a label's click did.
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(sim.requestsTo(page).size(), 2, 30000);
        QVERIFY(box->hasFocus());
    }

    // Two workstations on one complaint: each entry goes onto the history as stored,
    // so neither writes over the other's.
    void twoWorkstationsKeepEveryEntry()
    {
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        // A second app on the same database file, logged in as op2, with a screen of its own.
        TestApp other;
        other.app().settings().set(Setting::DatabaseFile, t->databaseFile());
        other.app().setDatabase(DatabaseConfig::fromSettings(other.app().settings()));
        other.app().currentUser().set("op2");
        RecordingNavigator otherNav;
        QPointer<ComplaintScreen> second = open(other, otherNav);

        lookUp(number);
        // Both screens show the same stored history before either writes.
        lookUp(number, second);
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(second, "historyText")), QString("SPEED ISSUE"));

        // Each workstation gets its own clock time, so the entries can be told apart in the stored
        // history.
        t->app().clock().set(at(11, 0));
        c<QPlainTextEdit>("updateTextEdit")->setPlainText("first");
        click("updateButton");
        other.app().clock().set(at(11, 30));
        control<QPlainTextEdit>(second, "updateTextEdit")->setPlainText("second");
        // op2's screen still shows the history without op1's entry, yet its entry lands after
        // op1's.
        control<QPushButton>(second, "updateButton")->click();
        t->app().clock().set(at(12, 0));
        click("closeButton");

        const QString updates = "SPEED ISSUE@9-Dec-21 11:0 AM Update by: op1@Update: first@9-Dec-21 11:30 AM Update by: op2@Update: second";
        QCOMPARE(t->value("select description,status,ne from complain where ID=" + number), updates + "@9-Dec-21 12:0 PM Closed by: op1|CLOSED|op1");
        // After its own write, op2's box shows the history as stored, op1's entry included.
        QCOMPARE(historyBox::shown(control<QPlainTextEdit>(second, "historyText")), updates);
        QCOMPARE(other.dialogs().texts(), QStringList({"COMPLAINT UPDATED"}));
        delete second;
    }

    // A history that changes between the read and the write is read again, also where
    // the driver cannot count the rows a write changed (-1: an update that returns rows
    // leaves the count unknown here): the history read back tells.
    void historyChangedBetweenReadAndWrite_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("counted") << QString();
        QTest::newRow("count unknown") << QString(" returning ID");
    }
    void historyChangedBetweenReadAndWrite()
    {
        QFETCH(QString, ending);
        const QString number = addComplaint(*t, "k7t0001", "9-Dec-21 10:59 AM");
        // Two connections to one database: `mine` writes through writeOnStored, `theirs` changes
        // the history in between.
        Connection mine(t->app().database());
        Connection theirs(t->app().database());
        mine.open();
        theirs.open();
        const QString select = "select * from complain where id='" + number + "'";
        int writes = 0;
        // The writer is called with the stored complaint for each attempt; on the first, `theirs`
        // appends, so that attempt's guard no longer matches and writeOnStored reads the row again
        // and calls the writer a second time.
        const complaint::Stored written = complaint::writeOnStored(mine, select, complaint::read(mine, select), [&](const complaint::Stored& s) {
            if (++writes == 1) // another workstation appends in between
                theirs.execute("update complain set description=description || '@theirs' where id='" + number + "'");
            // The guard text from unchangedHistory goes after the where clause, so the write only
            // changes a row whose history is still the one read; `ending` adds a returning clause
            // that leaves the changed-row count unknown.
            return history::Write{"update complain set description='" + sql::text(s.description + "@mine") + "' where id='" + number + "'"
                                      + complaint::unchangedHistory(s.description) + ending,
                                  s.description + "@mine"};
        });
        // Two attempts: one that found the history changed and one that wrote.
        QCOMPARE(writes, 2);
        // The result holds the history the successful attempt built on, the other workstation's
        // entry included.
        QCOMPARE(written.description, QString("SPEED ISSUE@theirs"));
        // Both entries are kept, the other workstation's first.
        QCOMPARE(t->value("select description from complain where id=" + number), QString("SPEED ISSUE@theirs@mine"));
        // A history never written is guarded as well.
        t->exec("update complain set description=NULL where id=" + number);
        writes = 0;
        complaint::writeOnStored(mine, select, complaint::read(mine, select), [&](const complaint::Stored& s) {
            ++writes;
            return history::Write{"update complain set description='" + sql::text(s.description + "@x") + "' where id='" + number + "'"
                                      + complaint::unchangedHistory(s.description) + ending,
                                  s.description + "@x"};
        });
        QCOMPARE(writes, 1);
        QCOMPARE(t->value("select description from complain where id=" + number), QString("@x"));
        mine.close();
        theirs.close();
    }
};

// Runs the test class with web engine support, which the page view on the screen needs.
K7T_TEST_MAIN_WITH_WEBENGINE(ComplaintScreenTest)

#include "tst_complaintscreen.moc"
