// The inner VLAN screen: the chained selectors, giving a pair (and refusing a pair that
// is no longer free), storing the MAC address, releasing, the router script character
// for character, clearing, and two workstations racing for one pair.
#include "core/Database.h"
#include "screens/provisioning/InnerVlanScreen.h"
#include "screens/provisioning/VlanPair.h"
#include "shell/MainWindow.h"
#include "support/ScreenControls.h"
#include "support/ScreenFixture.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace k7t;
using test::control;

namespace {

const QString kTitle = QStringLiteral("K7T OLT INNER VLAN");

// The script for inner VLAN 1002 and telephone 2025550101, as the router takes it.
const QString kScript = QStringLiteral(
    "\r\n"
    "/user add name=noctech password=q7t@mxle group=full\r\n"
    "/interface vlan remove 0\r\n"
    "/interface vlan add interface=wlan1 name=inner-vlan vlan-id=1002\r\n"
    "/interface pppoe-client set interface=inner-vlan 0\r\n"
    "/tool romon set enabled=yes\r\n"
    "/tool mac-server set allowed-interface-list=all\r\n"
    "/ip dns set allow-remote-requests=no\r\n"
    "/user set [find name=admin] password=r@tkl3vn  group=write\r\n"
    "/system identity set name=2025550101-1002\r\n"
    "/interface wireless set radio-name=2025550101-1002  0\r\n"
    "/interface wireless set mode=station-wds 0\r\n"
    "\r\n"
    "\r\n");

// A multi-line box holds a line break as one character, whatever ended the line; the
// clipboard gives the workstation's own line ends back.
QString shown(const QString& script) { return QString(script).replace("\r\n", "\n"); }

} // namespace

class InnerVlanTest : public QObject, test::ScreenControls {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;

    QString script(const Where& where = Where::current()) { return control<QPlainTextEdit>(screen, "routerScriptText", where)->toPlainText(); }
    // Circle, SSA, service and site chosen as the operator does; the site's free pairs listed.
    void chooseSite(QWidget* on, const QString& service = "FTTH", const QString& site = "PUNE-OLT-1")
    {
        test::choose(box("circleCombo", on), "MAHARASHTRA");
        test::choose(box("ssaCombo", on), "PUNE");
        test::choose(box("serviceCombo", on), service);
        test::choose(box("siteCombo", on), site);
    }
    QString holderOf(const QString& inVlan) { return t->value("select ID from OLT where SITE='PUNE-OLT-1' and IN_VLAN='" + inVlan + "'"); }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        for (const char* c : {"MAHARASHTRA", "GOA", "KARNATAKA"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        for (const char* s : {"PUNE", "NASHIK", "MUMBAI"}) t->exec(QString("insert into ssa(circle,SSA) values('MAHARASHTRA','%1')").arg(s));
        t->exec("insert into ssa(circle,SSA) values('GOA','PANAJI')");
        const QString olt = "insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values(";
        for (const char* v : {"1003", "1001", "1002"}) t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','" + v + "','NA','NA','ZTEG0101" + v + "')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','1004','k7t0009','AA:BB:CC:00:00:09','ZTEG01011004')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-2','FTTH','1200','2001','NA','NA','ZTEG02012001')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-AP-1','AF','1150','3001','NA','NA','AF3001')");
        t->exec(olt + "'MAHARASHTRA','NASHIK','NASHIK-OLT-1','FTTH','1300','4001','NA','NA','ZTEG03014001')");
        t->exec("insert into cdata(id,name,indicator,status) values('k7t0001','RAHUL PATIL','2025550101','active')");
        t->app().currentUser().set("op1");
        QAction* item = control<QAction>(&t->mainWindow(), "openInnerVlanAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        screen = t->screen("innerVlanScreen");
        QVERIFY(screen);
    }
    void cleanup() { t.reset(); }

    void opensCentredWithItsLists()
    {
        QCOMPARE(screen->windowTitle(), QString("OLT IN VLAN"));
        QVERIFY(screen->isWindow());
        // Centred over the main window, as far as the window frame, which the windowing
        // system adds when it shows the window; never at the corner.
        const QPoint off = screen->frameGeometry().center() - t->mainWindow().frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 8, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
        QVERIFY(screen->geometry().center() != QPoint(screen->width() / 2, screen->height() / 2));
        control<QAction>(&t->mainWindow(), "openInnerVlanAction")->trigger();
        QCOMPARE(t->screen("innerVlanScreen"), screen);

        QCOMPARE(test::items(box("circleCombo")), QStringList({"GOA", "KARNATAKA", "MAHARASHTRA"}));
        QCOMPARE(test::items(box("serviceCombo")), QStringList({"FTTH", "AF", "MTNL"}));
        // The form's initial text is a placeholder, never a value.
        QCOMPARE(box("serviceCombo")->currentText(), QString());
        QCOMPARE(box("serviceCombo")->lineEdit()->placeholderText(), QString("Combo5"));
        QCOMPARE(caption("outerVlanLabel"), QString("OUTER VLAN"));
        QCOMPARE(caption("snLabel"), QString("SN"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void everyFieldHasItsLabel_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::newRow("circle") << "CIRCLE" << "circleCombo";
        QTest::newRow("ssa") << "SSA" << "ssaCombo";
        QTest::newRow("service") << "SERVICE" << "serviceCombo";
        QTest::newRow("site") << "SITE NAME" << "siteCombo";
        QTest::newRow("user id") << "USER ID" << "userIdEdit";
        QTest::newRow("inner vlan") << "INNER VLAN" << "innerVlanCombo";
        QTest::newRow("mac") << "MAC" << "macEdit";
    }
    void everyFieldHasItsLabel()
    {
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QWidget* buddy = nullptr;
        for (const QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == caption) buddy = label->buddy();
        QVERIFY2(buddy, qPrintable("no label " + caption + " with a buddy"));
        QCOMPARE(buddy->objectName(), field);
    }

    // Each choice fills the next list; the SSA and the service empty the site list.
    void choicesFillTheNextList()
    {
        test::choose(box("circleCombo"), "MAHARASHTRA");
        QCOMPARE(test::items(box("ssaCombo")), QStringList({"MUMBAI", "NASHIK", "PUNE"}));
        test::choose(box("ssaCombo"), "PUNE");
        test::choose(box("serviceCombo"), "FTTH");
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-OLT-1", "PUNE-OLT-2"}));
        test::choose(box("ssaCombo"), "NASHIK");
        QCOMPARE(box("siteCombo")->count(), 0);
        test::choose(box("serviceCombo"), "AF");
        QCOMPARE(box("siteCombo")->count(), 0); // NASHIK has no air-fibre site
        test::choose(box("ssaCombo"), "PUNE");
        test::choose(box("serviceCombo"), "AF");
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-AP-1"}));

        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        QCOMPARE(test::items(box("innerVlanCombo")), QStringList({"1001", "1002", "1003"})); // the held 1004 is not offered
        QCOMPARE(caption("outerVlanLabel"), QString("1100"));
        QVERIFY(caption("snLabel").startsWith("ZTEG0101"));
        test::choose(box("siteCombo"), "PUNE-OLT-2");
        QCOMPARE(test::items(box("innerVlanCombo")), QStringList({"2001"}));
        QCOMPARE(caption("snLabel"), QString("ZTEG02012001"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // Give, refuse a second pair, release, give again.
    void giveReleaseAndGiveAgain()
    {
        chooseSite(screen);
        text("userIdEdit")->setText("k7t0001");
        text("macEdit")->setText("AA:BB:CC:00:00:01");
        test::choose(box("innerVlanCombo"), "1002");
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("INNER VLAN UPDATED"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(t->dialogs().last().title, kTitle);
        QCOMPARE(t->rows("select IN_VLAN, MAC from OLT where ID='k7t0001'"), QStringList({"1002|AA:BB:CC:00:00:01"}));

        // A user ID that holds a pair gets no second one; the field shows the held pair.
        box("innerVlanCombo")->setEditText("1003");
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("ID ALREADY PRESENT"));
        QCOMPARE(box("innerVlanCombo")->currentText(), QString("1002"));
        QCOMPARE(holderOf("1003"), QString("NA"));

        t->dialogs().answerNext(true);
        click("releaseButton");
        QCOMPARE(t->dialogs().boxes().at(2).text, QString("ARE YOU SURE TO UPDATE"));
        QCOMPARE(t->dialogs().last().text, QString("VLAN RELEASED"));
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='1002'"), QStringList({"NA|NA"}));

        box("innerVlanCombo")->setEditText("1003");
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("INNER VLAN UPDATED"));
        QCOMPARE(t->rows("select IN_VLAN from OLT where ID='k7t0001'"), QStringList({"1003"}));
    }

    // The server finds the held pair whatever the letter case, the screen compares
    // exactly, and the chosen free pair is given as well.
    void otherLetterCaseIsGivenTheChosenPair()
    {
        chooseSite(screen);
        text("userIdEdit")->setText("K7T0009");
        test::choose(box("innerVlanCombo"), "1001");
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED"}));
        // The look-up put the held pair's inner VLAN into the field, so that pair was written.
        QCOMPARE(t->rows("select IN_VLAN, ID from OLT where ID='k7t0009' order by IN_VLAN"), QStringList({"1004|K7T0009"}));
        QCOMPARE(holderOf("1001"), QString("NA"));
    }

    // A pair that another user ID holds is never taken over: the operator is told who
    // holds it and nothing is written. A pair the site does not have is said so too.
    void aPairHeldByAnotherIsRefused_data()
    {
        QTest::addColumn<QString>("inVlan");
        QTest::addColumn<QString>("message");
        QTest::newRow("held") << "1004" << "INNER VLAN ALREADY GIVEN TO USER k7t0009. NOTHING WAS UPDATED.";
        QTest::newRow("no such pair") << "1999" << "THE SITE HAS NO SUCH VLAN PAIR. NOTHING WAS UPDATED.";
    }
    void aPairHeldByAnotherIsRefused()
    {
        QFETCH(QString, inVlan);
        QFETCH(QString, message);
        chooseSite(screen);
        text("userIdEdit")->setText("k7t0001");
        text("macEdit")->setText("AA:BB:CC:00:00:01");
        box("innerVlanCombo")->setEditText(inVlan);
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({message}));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().title, kTitle);
        QCOMPARE(t->value("select count(*) from OLT where ID='k7t0001'"), QString("0"));
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='1004'"), QStringList({"k7t0009|AA:BB:CC:00:00:09"}));
    }

    // Two workstations list the same free pair; each operator chooses it for a
    // different customer. The first to submit gets it, the other is refused.
    void twoScreensChoosingOnePair()
    {
        InnerVlanScreen other(t->app());
        chooseSite(screen);
        chooseSite(&other);
        test::choose(box("innerVlanCombo"), "1001");
        test::choose(box("innerVlanCombo", &other), "1001");
        text("userIdEdit")->setText("k7t0001");
        text("userIdEdit", &other)->setText("k7t0002");
        click("submitButton", &other);
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "INNER VLAN ALREADY GIVEN TO USER k7t0002. NOTHING WAS UPDATED."}));
        QCOMPARE(holderOf("1001"), QString("k7t0002"));
        QCOMPARE(t->value("select count(*) from OLT where ID='k7t0001'"), QString("0"));
    }

    // Another workstation's write of the pair is under way (its transaction holds the
    // database) while this one submits: this one's look-up still sees the pair free,
    // its write waits and then finds the pair taken. Exactly one holds it.
    void aWriteUnderWayWins()
    {
        chooseSite(screen);
        test::choose(box("innerVlanCombo"), "1001");
        text("userIdEdit")->setText("k7t0001");
        const auto otherFailed = t->whileAnotherWrites(
            "update OLT  set ID='k7t0002',MAC='NA' where OUT_VLAN='1100' AND IN_VLAN='1001' AND SITE='PUNE-OLT-1' AND (ID='NA' OR ID='k7t0002')",
            [&] { click("submitButton"); });
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        QCOMPARE(holderOf("1001"), QString("k7t0002"));
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN ALREADY GIVEN TO USER k7t0002. NOTHING WAS UPDATED."}));
    }

    void macIsStoredOnEveryPairOfTheId()
    {
        t->exec("update OLT set ID='k7t0009' where IN_VLAN='1003'");
        text("userIdEdit")->setText("k7t0009");
        text("macEdit")->setText("AA:BB:CC:00:00:99");
        click("storeMacButton");
        QCOMPARE(t->dialogs().last().text, QString("MAC UPDATED"));
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(t->rows("select MAC from OLT where ID='k7t0009'"), QStringList({"AA:BB:CC:00:00:99", "AA:BB:CC:00:00:99"}));
        // A user ID without a pair is told so, in the ONU screen's words.
        text("userIdEdit")->setText("nobody");
        click("storeMacButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"MAC UPDATED", "MAC NOT STORED: NO OLT ROW FOR USER ID nobody"}));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(t->value("select count(*) from OLT where MAC='AA:BB:CC:00:00:99'"), QString("2"));
    }

    void releaseAsksFirstAndFreesEveryPair()
    {
        click("releaseButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"PLEASE ENTER USER ID"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        t->dialogs().clear();

        t->exec("update OLT set ID='k7t0009', MAC='AA' where IN_VLAN='2001'");
        text("userIdEdit")->setText("k7t0009");
        t->dialogs().answerNext(false);
        click("releaseButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(t->value("select count(*) from OLT where ID='k7t0009'"), QString("2"));

        t->dialogs().answerNext(true);
        click("releaseButton");
        QCOMPARE(t->dialogs().last().text, QString("VLAN RELEASED"));
        QCOMPARE(t->value("select count(*) from OLT where ID='k7t0009'"), QString("0"));
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN in ('1004','2001')"), QStringList({"NA|NA", "NA|NA"}));
    }

    // The pair fills the selectors without running their choices; the script names the
    // customer's telephone and the inner VLAN, character for character.
    void searchShowsThePairAndTheScript()
    {
        t->exec("update OLT set ID='k7t0001', MAC='AA:BB:CC:00:00:01' where IN_VLAN='1002'");
        text("userIdEdit")->setText("k7t0001");
        click("searchButton");
        QVERIFY(t->dialogs().boxes().isEmpty());
        QCOMPARE(box("circleCombo")->currentText(), QString("MAHARASHTRA"));
        QCOMPARE(box("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(box("siteCombo")->currentText(), QString("PUNE-OLT-1"));
        QCOMPARE(box("innerVlanCombo")->currentText(), QString("1002"));
        QCOMPARE(box("serviceCombo")->currentText(), QString("FTTH"));
        QCOMPARE(text("macEdit")->text(), QString("AA:BB:CC:00:00:01"));
        QCOMPARE(caption("outerVlanLabel"), QString("1100"));
        QCOMPARE(box("ssaCombo")->count(), 0);
        QCOMPARE(box("siteCombo")->count(), 0);
        QCOMPARE(script(), shown(kScript));
        QCOMPARE(routerScript("1002", "2025550101", t->app().settings()), kScript);
    }

    void scriptTakesThePasswordsFromTheSettings()
    {
        t->app().settings().set(Setting::RouterNocTechPassword, "tech-secret");
        t->app().settings().set(Setting::RouterAdminPassword, "admin-secret");
        const QString script = routerScript("1002", "2025550101", t->app().settings());
        QCOMPARE(script, QString(kScript).replace("q7t@mxle", "tech-secret").replace("r@tkl3vn", "admin-secret"));
    }

    // A pair without a customer row: the names begin with "-", the last number forgotten.
    // A user ID without a pair empties every field of the earlier search and is said so.
    void searchWithoutPairOrCustomer()
    {
        t->exec("update OLT set ID='k7t0001' where IN_VLAN='1002'");
        text("userIdEdit")->setText("k7t0001");
        click("searchButton");
        QCOMPARE(script(), shown(kScript));

        t->exec("update OLT set ID='k7t0002' where IN_VLAN='1003'");
        text("userIdEdit")->setText("k7t0002");
        click("searchButton");
        const QString expected = shown(routerScript("1003", "", t->app().settings()));
        QCOMPARE(script(), expected);
        QVERIFY(expected.contains("/system identity set name=-1003\n"));
        QVERIFY(expected.contains("/interface wireless set radio-name=-1003  0\n"));
        QVERIFY(t->dialogs().boxes().isEmpty());

        text("userIdEdit")->setText("k7t0404");
        click("searchButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"NO VLAN PAIR IS GIVEN TO USER ID k7t0404."}));
        QCOMPARE(t->dialogs().last().title, kTitle);
        for (const char* name : {"circleCombo", "ssaCombo", "siteCombo", "innerVlanCombo", "serviceCombo"}) QCOMPARE(box(name)->currentText(), QString());
        QCOMPARE(script(), QString());
    }

    // After every SEARCH the fields show only what it found: a user ID without a pair
    // leaves them empty, another user ID's pair replaces the first one's whole. No write
    // then acts on the first user ID's pair: after a search for nobody, or with another
    // user ID typed over a shown pair, SUBMIT, MAC and RELEASE VLAN refuse; after a
    // search for another user ID they act on that one's pair only.
    void searchReplacesOrClearsTheRecord_data()
    {
        QTest::addColumn<QString>("second"); // the user ID typed after the first search
        QTest::addColumn<bool>("searched");  // and searched
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages"); // of the search, SUBMIT, MAC, RELEASE VLAN
        const QString loaded = "NO VLAN PAIR IS LOADED: USER ID k7t0404 HOLDS NONE. CHOOSE A SITE AND AN INNER VLAN, OR SEARCH A USER ID. NOTHING WAS UPDATED.";
        const QString shows = "THE SCREEN SHOWS THE VLAN PAIR OF USER ID k7t0009. SEARCH USER ID k7t0001 FIRST. NOTHING WAS UPDATED.";
        QTest::newRow("A then nobody") << "k7t0404" << true << QStringList{"", "", "", "", "", "", "OUTER VLAN", "SN", ""}
                                       << QStringList{"NO VLAN PAIR IS GIVEN TO USER ID k7t0404.", loaded, loaded, loaded};
        QTest::newRow("A then B") << "k7t0001" << true
                                  << QStringList{"MAHARASHTRA", "PUNE", "FTTH", "PUNE-OLT-2", "2001", "AA:BB:CC:00:00:01", "1200", "ZTEG02012001", "script"}
                                  << QStringList{"ID ALREADY PRESENT", "MAC UPDATED", "ARE YOU SURE TO UPDATE", "VLAN RELEASED"};
        QTest::newRow("A, then B typed") << "k7t0001" << false
                                         << QStringList{"MAHARASHTRA", "PUNE", "FTTH", "PUNE-OLT-1", "1004", "AA:BB:CC:00:00:09", "1100", "ZTEG01011004", "script"}
                                         << QStringList{shows, shows, shows};
    }
    void searchReplacesOrClearsTheRecord()
    {
        QFETCH(QString, second);
        QFETCH(bool, searched);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        t->exec("update OLT set ID='k7t0001', MAC='AA:BB:CC:00:00:01' where IN_VLAN='2001'");
        const QString ofA = "select * from OLT where ID='k7t0009'";
        const QStringList rowsOfA = t->rows(ofA);
        const QStringList others = t->rows("select * from OLT where ID<>'k7t0009' order by IN_VLAN");
        text("userIdEdit")->setText("k7t0009");
        click("searchButton");
        QCOMPARE(caption("outerVlanLabel"), QString("1100"));
        QVERIFY(t->dialogs().boxes().isEmpty());

        text("userIdEdit")->setText(second);
        if (searched) click("searchButton");
        const QStringList shownNow = {box("circleCombo")->currentText(), box("ssaCombo")->currentText(), box("serviceCombo")->currentText(),
                                      box("siteCombo")->currentText(), box("innerVlanCombo")->currentText(), text("macEdit")->text(),
                                      caption("outerVlanLabel"), caption("snLabel"), script().isEmpty() ? "" : "script"};
        QCOMPARE(shownNow, fields);

        for (const char* write : {"submitButton", "storeMacButton", "releaseButton"}) {
            t->dialogs().answerNext(true);
            click(write);
        }
        QCOMPARE(t->dialogs().texts(), messages);
        QCOMPARE(t->rows(ofA), rowsOfA);
        if (messages.last().endsWith("NOTHING WAS UPDATED.")) // refused: no row of anyone changed
            QCOMPARE(t->rows("select * from OLT where ID<>'k7t0009' order by IN_VLAN"), others);
        else
            QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='2001'"), QStringList({"NA|NA"})); // B's pair, released
    }

    // After a search for nobody, choosing a site's pair loads a record again: SUBMIT gives it.
    void aSiteChosenAfterASearchForNobodyIsGiven()
    {
        text("userIdEdit")->setText("k7t0009");
        click("searchButton");
        text("userIdEdit")->setText("k7t0001");
        click("searchButton");
        chooseSite(screen);
        test::choose(box("innerVlanCombo"), "1001");
        QCOMPARE(text("macEdit")->text(), QString()); // nothing of the first search came back
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("INNER VLAN UPDATED"));
        QCOMPARE(t->rows("select IN_VLAN, MAC from OLT where ID='k7t0001'"), QStringList({"1001|"}));
    }

    // Nothing is written while no operator is logged in (the main window closed).
    void nothingIsWrittenAfterTheLogout()
    {
        chooseSite(screen);
        test::choose(box("innerVlanCombo"), "1001");
        text("userIdEdit")->setText("k7t0009");
        text("macEdit")->setText("EE");
        t->app().currentUser().endSession();
        const QStringList before = t->rows("select * from OLT order by IN_VLAN");
        for (const char* write : {"submitButton", "storeMacButton", "releaseButton"}) {
            t->dialogs().answerNext(true);
            click(write);
        }
        QCOMPARE(t->dialogs().texts(), QStringList(3, "NO OPERATOR IS LOGGED IN. PLEASE LOG IN FIRST."));
        QCOMPARE(t->dialogs().last().title, kTitle);
        QCOMPARE(t->rows("select * from OLT order by IN_VLAN"), before);
    }

    void clearKeepsListsAndCaptions()
    {
        chooseSite(screen);
        text("userIdEdit")->setText("k7t0009");
        text("macEdit")->setText("AA");
        test::choose(box("innerVlanCombo"), "1001");
        click("searchButton");
        click("clearButton");
        for (const char* name : {"circleCombo", "ssaCombo", "siteCombo", "innerVlanCombo", "serviceCombo"}) QCOMPARE(box(name)->currentText(), QString());
        QCOMPARE(text("userIdEdit")->text(), QString());
        QCOMPARE(text("macEdit")->text(), QString());
        QCOMPARE(script(), QString());
        QCOMPARE(screen->focusWidget(), text("userIdEdit"));
        QCOMPARE(caption("outerVlanLabel"), QString("1100"));
        QVERIFY(caption("snLabel").startsWith("ZTEG0101"));
        QCOMPARE(box("innerVlanCombo")->count(), 3);
        QCOMPARE(box("circleCombo")->count(), 3);
    }

    // A failing statement ends the action with the server's error; nothing is reported as done.
    void aFailingStatementIsShown()
    {
        t->exec("drop table OLT");
        text("userIdEdit")->setText("k7t0001");
        for (const char* button : {"submitButton", "searchButton", "storeMacButton"}) {
            t->dialogs().clear();
            click(button);
            QCOMPARE(t->dialogs().boxes().size(), 1);
            QVERIFY2(t->dialogs().last().text.startsWith("Error "), qPrintable(t->dialogs().last().text));
        }
        QCOMPARE(script(), QString());
    }
};

QTEST_MAIN(InnerVlanTest)
#include "tst_innervlan.moc"
