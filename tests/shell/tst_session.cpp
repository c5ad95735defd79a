// Login, session record, main window and logout, driven through the real windows.
#include "screens/ScreenCatalog.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/SessionFlow.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

using namespace k7t;
using k7t::test::control;
using k7t::test::ScreenFixture;

namespace {

// A catalog with two plain screens standing in for working screens: one child, one separate.
ScreenCatalog twoScreens()
{
    ScreenCatalog c;
    auto make = [](const char* name) {
        return [name](AppContext&, Navigator&) {
            auto* w = new QLineEdit;
            w->setObjectName(name);
            return static_cast<QWidget*>(w);
        };
    };
    c.insert("complaintScreen", {ScreenEntry::Kind::Child, make("complaintScreen")});
    c.insert("engineerRegister", {ScreenEntry::Kind::Separate, make("engineerRegister")});
    return c;
}

void typeLogin(LoginScreen* login, const QString& id, const QString& password)
{
    auto* user = control<QLineEdit>(login, "userIdEdit");
    auto* pass = control<QLineEdit>(login, "passwordEdit");
    user->setText(id);
    pass->setText(password);
}

void pressLogin(LoginScreen* login) { QTest::mouseClick(control<QPushButton>(login, "loginButton"), Qt::LeftButton); }

} // namespace

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void loginScreenShape()
    {
        ScreenFixture t;
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        QCOMPARE(login->objectName(), QString("loginScreen"));
        QCOMPARE(login->windowTitle(), QString("K7T CRM PORTAL"));
        QCOMPARE(control<QLabel>(login, "headingLabel")->text(), QString("K7T SOLUTIONS PVT LTD"));
        QCOMPARE(control<QPushButton>(login, "loginButton")->text(), QString("LOGIN"));
        QCOMPARE(control<QPushButton>(login, "changePasswordButton")->text(), QString("CHANGE PASSWORD"));
        QCOMPARE(control<QLineEdit>(login, "passwordEdit")->echoMode(), QLineEdit::Password);
        QVERIFY(!control<QPushButton>(login, "changePasswordButton")->isEnabled()); // no password screen in this catalog
        // Labels name their fields.
        QStringList captions;
        for (QLabel* l : login->findChildren<QLabel*>())
            if (l->buddy()) captions << l->text() + "->" + l->buddy()->objectName();
        captions.sort();
        QCOMPARE(captions, (QStringList{"PASSWORD :->passwordEdit", "USER NAME: ->userIdEdit"}));
        login->close();
    }

    void enterMovesOnWithoutLoggingIn()
    {
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        QApplication::setActiveWindow(login);
        auto* user = control<QLineEdit>(login, "userIdEdit");
        user->setFocus();
        QTest::keyClicks(user, "98");
        QTest::keyClick(user, Qt::Key_Return);
        QTRY_VERIFY(control<QLineEdit>(login, "passwordEdit")->hasFocus());
        QTest::keyClicks(control<QLineEdit>(login, "passwordEdit"), "pw");
        QTest::keyClick(control<QLineEdit>(login, "passwordEdit"), Qt::Key_Enter);
        QTRY_VERIFY(control<QPushButton>(login, "loginButton")->hasFocus());
        QVERIFY(t.dialogs().boxes().isEmpty()); // Enter pressed no button
        QVERIFY(!flow.mainWindow());
        login->close();
    }

    void refusedLogins_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "98" << "nope";
        QTest::newRow("unknown user") << "99" << "pw";
        QTest::newRow("injection in password") << "98" << "' or '1'='1";
        QTest::newRow("injection in user") << "' or '1'='1' --" << "x";
        QTest::newRow("empty") << "" << "";
    }
    void refusedLogins()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        typeLogin(login, id, password);
        pressLogin(login);
        QCOMPARE(t.dialogs().texts(), QStringList{"INVALID USER ID OR PASSWORD"});
        QCOMPARE(t.dialogs().last().kind, MessageKind::Plain);
        QCOMPARE(t.dialogs().last().title, QString("K7T CRM"));
        QVERIFY(login->isVisible());
        QVERIFY(!flow.mainWindow());
        QCOMPARE(t.value("select MAC from CRM"), QString("NA"));
        QVERIFY(!t.app().currentUser().isSet());
        login->close();
    }

    void loginRecordsSessionAndOpensMainWindow()
    {
        ScreenFixture t;
        t.addOperator("  O'NEIL KUMAR ", "98", "pw");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        typeLogin(login, "98", "pw");
        pressLogin(login);
        QCOMPARE(t.dialogs().texts(), QStringList{"WELCOME O'NEIL KUMAR TO K7T CRM PORTAL"});
        QCOMPARE(t.dialogs().last().kind, MessageKind::Plain);
        QCOMPARE(t.value("select MAC, STATUS, crm_ip from CRM"), QString("AA:BB:CC:00:00:01|ACTIVE|10.20.30.40"));
        QCOMPARE(t.app().currentUser().name(), QString("O'NEIL KUMAR"));
        QTRY_VERIFY(!flow.loginScreen()); // unloaded, not hidden
        QVERIFY(flow.mainWindow());
        QVERIFY(flow.mainWindow()->isVisible());
        QCOMPARE(flow.mainWindow()->objectName(), QString("mainWindow"));
        QCOMPARE(flow.mainWindow()->windowTitle(), QString("ZEZA BROADBAND SERVICE"));
        flow.mainWindow()->close();
        QCOMPARE(t.value("select MAC, STATUS from CRM"), QString("NA|INACTIVE"));
        QCOMPARE(t.app().currentUser().name(), QString("O'NEIL KUMAR")); // kept after the close
    }

    void openSessionNoThenWrongPasswordThenYes()
    {
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw", "11:22:33:44:55:66");
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();

        typeLogin(login, "98", "pw");
        t.dialogs().answerNext(false);
        pressLogin(login);
        QCOMPARE(t.dialogs().texts(), QStringList{"YOU ARE ALREADY LOGGED IN FROM 11:22:33:44:55:66LOG OUT PREVIOUS WINDOW"});
        QCOMPARE(t.dialogs().last().kind, MessageKind::Question);
        QCOMPARE(t.dialogs().last().title, QString("K7T"));
        QCOMPARE(t.value("select MAC, STATUS from CRM"), QString("11:22:33:44:55:66|ACTIVE"));

        t.dialogs().clear();
        typeLogin(login, "98", "wrong");
        pressLogin(login);
        QCOMPARE(t.dialogs().texts(), QStringList{"INVALID USER ID OR PASSWORD"}); // no question this time

        t.dialogs().clear();
        typeLogin(login, "98", "pw");
        t.dialogs().answerNext(true);
        pressLogin(login);
        QCOMPARE(t.dialogs().boxes().size(), 1); // the question, no welcome
        QCOMPARE(t.value("select MAC, STATUS from CRM"), QString("NA|INACTIVE"));
        QVERIFY(login->isVisible());
        QVERIFY(!flow.mainWindow());

        t.dialogs().clear();
        pressLogin(login);
        QCOMPARE(t.dialogs().texts(), QStringList{"WELCOME ASHA TO K7T CRM PORTAL"});
        QTRY_VERIFY(flow.mainWindow());
        flow.mainWindow()->close();
    }

    // A database that cannot be reached is said so, naming where it was looked for
    // and the driver's reason; it is never reported as a wrong password.
    void unreachableDatabaseIsSaidSo_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded file gone") << false;
        QTest::newRow("server not answering") << true;
    }
    void unreachableDatabaseIsSaidSo()
    {
        QFETCH(bool, server);
        ScreenFixture t;
        DatabaseConfig gone = t.app().database();
        gone.sqliteFile = t.dir() + "/gone.sqlite";
        if (server) {
            gone.backend = DatabaseConfig::Backend::Odbc;
            gone.odbcDriver = "FreeTDS";
            gone.server = "127.0.0.1"; // nothing listens on the server's port here
        }
        t.app().setDatabase(gone);
        SessionFlow flow(t.app(), {});
        LoginScreen* login = flow.showLogin();
        typeLogin(login, "98", "pw");
        pressLogin(login);
        QCOMPARE(t.dialogs().texts().size(), 1);
        const QString shown = t.dialogs().texts().first();
        const QString place = server ? "(server 127.0.0.1): " : "(file " + gone.sqliteFile + "): ";
        QVERIFY2(shown.startsWith("THE DATABASE CANNOT BE REACHED " + place), qPrintable(shown));
        QVERIFY2(shown.size() > QString("THE DATABASE CANNOT BE REACHED " + place).size(), "the driver's reason is named");
        login->close();
    }

    void menuHasNineItemsInOrder()
    {
        ScreenFixture t;
        MainWindow w(t.app(), twoScreens());
        // OPEN, REPORTS, then the WINDOW menu of the open screens.
        QStringList bar;
        for (const QAction* menu : w.menuBar()->actions()) bar << menu->text();
        QCOMPARE(bar, (QStringList{"OPEN", "&REPORTS", "&WINDOW"}));
        const QList<QMenu*> menus = w.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(menus.first()->objectName(), QString("openMenu"));
        QCOMPARE(menus.first()->title(), QString("OPEN"));
        QStringList items;
        for (QAction* a : menus.first()->actions())
            items << a->objectName() + "=" + a->text() + (a->isEnabled() ? "" : " (disabled)") + (a->shortcut().isEmpty() ? "" : " (shortcut)");
        QCOMPARE(items, (QStringList{"openComplaintAction=COMPLAIN", "openCustomerAction=ADD CUSTOMER (disabled)",
                                     "openEngineerAction=Add Engineer", "openSlaAction=SLA (disabled)",
                                     "openFaultAction=BTS FAULT (disabled)", "openUserApStatusAction=AP AND USER STATUS (disabled)",
                                     "openOnuConfigAction=ONU CONFIGURATION (disabled)", "openInnerVlanAction=OLT INNER VLAN (disabled)",
                                     "openVoiceIpAction=VOICE IP (disabled)"}));
    }

    // With the program's screens every item opens its screen: the working screens
    // maximised inside the main window, the inner VLAN and voice IP screens and the
    // engineer register in windows of their own.
    void everyItemOpensItsScreen_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("separate");
        QTest::newRow("COMPLAIN") << "openComplaintAction" << "complaintScreen" << false;
        QTest::newRow("ADD CUSTOMER") << "openCustomerAction" << "customerScreen" << false;
        QTest::newRow("Add Engineer") << "openEngineerAction" << "engineerRegister" << true;
        QTest::newRow("SLA") << "openSlaAction" << "slaScreen" << false;
        QTest::newRow("BTS FAULT") << "openFaultAction" << "faultScreen" << false;
        QTest::newRow("AP AND USER STATUS") << "openUserApStatusAction" << "userApStatus" << false;
        QTest::newRow("ONU CONFIGURATION") << "openOnuConfigAction" << "onuConfigScreen" << false;
        QTest::newRow("OLT INNER VLAN") << "openInnerVlanAction" << "innerVlanScreen" << true;
        QTest::newRow("VOICE IP") << "openVoiceIpAction" << "voiceIpScreen" << true;
    }
    void everyItemOpensItsScreen()
    {
        QFETCH(QString, item);
        QFETCH(QString, form);
        QFETCH(bool, separate);
        ScreenFixture t;
        MainWindow& w = t.mainWindow();
        QAction* action = control<QAction>(&w, item.toLatin1().constData());
        QVERIFY(action->isEnabled());
        action->trigger();
        QWidget* screen = w.screen(form);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), form);
        QCOMPARE(screen->isWindow(), separate);
        if (!separate) QVERIFY(test::frameOf(screen)->isMaximized());
    }

    // The main window opens maximised the first time on a workstation; after that it and
    // the windows of their own come back where the operator left them, maximised or not.
    void windowsComeBackWhereTheyWereLeft()
    {
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        const auto session = [&t](const std::function<void(MainWindow&)>& work) {
            SessionFlow flow(t.app(), programScreens());
            LoginScreen* login = flow.showLogin();
            typeLogin(login, "98", "pw");
            pressLogin(login);
            QTRY_VERIFY(flow.mainWindow());
            QVERIFY(QTest::qWaitForWindowExposed(flow.mainWindow()));
            work(*flow.mainWindow());
            flow.mainWindow()->close();
        };
        const QRect mainPlace(40, 30, 700, 500), engineerPlace(60, 50, 420, 300);
        session([&](MainWindow& w) {
            QVERIFY(w.isMaximized());
            w.showNormal();
            w.setGeometry(mainPlace);
            QWidget* engineers = w.openScreen("engineerRegister");
            engineers->setGeometry(engineerPlace);
            engineers->close();
        });
        session([&](MainWindow& w) {
            QVERIFY(!w.isMaximized());
            QCOMPARE(w.geometry(), mainPlace);
            QCOMPARE(w.openScreen("engineerRegister")->geometry(), engineerPlace);
            w.showMaximized();
        });
        session([&](MainWindow& w) { QVERIFY(w.isMaximized()); });
    }

    void eachScreenAtMostOnce()
    {
        ScreenFixture t;
        auto* w = new MainWindow(t.app(), twoScreens());
        w->show();
        QAction* complain = control<QAction>(w, "openComplaintAction");
        complain->trigger();
        auto* first = qobject_cast<QLineEdit*>(w->screen("complaintScreen"));
        QVERIFY(first);
        first->setText("typed by the operator");
        complain->trigger();
        QCOMPARE(w->screen("complaintScreen"), first);
        QCOMPARE(first->text(), QString("typed by the operator"));
        auto* area = w->findChild<QMdiArea*>();
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(area->subWindowList().first()->isMaximized());

        control<QAction>(w, "openEngineerAction")->trigger();
        QWidget* separate = w->screen("engineerRegister");
        QVERIFY(separate && separate->isWindow());
        control<QAction>(w, "openEngineerAction")->trigger();
        QCOMPARE(w->screen("engineerRegister"), separate);

        // Closed, then chosen again: a fresh screen.
        area->subWindowList().first()->close();
        QTRY_VERIFY(!w->screen("complaintScreen"));
        complain->trigger();
        QVERIFY(w->screen("complaintScreen"));
        QVERIFY(qobject_cast<QLineEdit*>(w->screen("complaintScreen"))->text().isEmpty());

        QPointer<QWidget> keep = separate;
        w->close(); // child screens go with it, separate windows stay
        QTRY_VERIFY(keep);
        QVERIFY(keep->isVisible());
        delete keep.data();
    }

    // The windows of their own stay open after the logout, and write nothing while no
    // one is logged in: every action that writes or gives out a number refuses and says
    // to log in, and no row changes. The login screen comes back for them; after a new
    // login they work under the new operator, and the new main window's menu brings the
    // same window to the front.
    void windowsOfTheirOwnWriteOnlyWhileSomeoneIsLoggedIn_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("user"); // typed into the user ID, number or name box
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("done"); // the messages of the press after the new login
        const QString pairs = "select SITE, IN_VLAN, ID, MAC from OLT order by IN_VLAN";
        QTest::newRow("inner VLAN SUBMIT") << "openInnerVlanAction" << "innerVlanScreen" << "k7t0001" << "submitButton" << "K7T OLT INNER VLAN" << pairs
                                           << QStringList{"INNER VLAN UPDATED"};
        QTest::newRow("inner VLAN MAC") << "openInnerVlanAction" << "innerVlanScreen" << "k7t0009" << "storeMacButton" << "K7T OLT INNER VLAN" << pairs
                                        << QStringList{"MAC UPDATED"};
        QTest::newRow("inner VLAN RELEASE VLAN") << "openInnerVlanAction" << "innerVlanScreen" << "k7t0009" << "releaseButton" << "K7T OLT INNER VLAN" << pairs
                                                 << QStringList{"ARE YOU SURE TO UPDATE", "VLAN RELEASED"};
        QTest::newRow("voice IP UPDATE") << "openVoiceIpAction" << "voiceIpScreen" << "9100000042" << "updateButton" << "K7T VOIP" << "select IP, ID from VOIP order by IP"
                                         << QStringList{"VOICE IP UPDATED"};
        QTest::newRow("engineer Add") << "openEngineerAction" << "engineerRegister" << "NEW ONE" << "addButton" << "ZEZA" << "select * from engineer order by Engineer"
                                      << QStringList{"DATA SUBMITED SUCCESSFULY"};
        QTest::newRow("engineer UP Date") << "openEngineerAction" << "engineerRegister" << "RAVI" << "updateButton" << "ZEZA" << "select * from engineer order by Engineer"
                                          << QStringList{"DATA UPDATED SUCCESSFULY"};
    }
    void windowsOfTheirOwnWriteOnlyWhileSomeoneIsLoggedIn()
    {
        QFETCH(QString, item);
        QFETCH(QString, form);
        QFETCH(QString, user);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, table);
        QFETCH(QStringList, done);
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        t.addOperator("BIMAL", "99", "pw");
        t.exec("insert into circle(circle) values('MAHARASHTRA')");
        t.exec("insert into ssa(circle,SSA) values('MAHARASHTRA','PUNE')");
        const QString olt = "insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100',";
        t.exec(olt + "'1001','NA','NA','SN1001')");
        t.exec(olt + "'1004','k7t0009','AA:BB:CC:00:00:09','SN1004')");
        t.exec("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values('MAHARASHTRA','FTTH','BNG-PUNE','10.1.0.1','NA')");
        t.exec("insert into engineer values('RAVI','9800000001','PUNE')");

        SessionFlow flow(t.app(), programScreens());
        const auto logIn = [&](const QString& id) {
            QVERIFY(flow.loginScreen());
            typeLogin(flow.loginScreen(), id, "pw");
            pressLogin(flow.loginScreen());
            QTRY_VERIFY(flow.mainWindow() && flow.mainWindow()->isVisible());
        };
        flow.showLogin();
        logIn("98");
        control<QAction>(flow.mainWindow(), item.toLatin1().constData())->trigger();
        QPointer<QWidget> screen = flow.mainWindow()->screen(form);
        QVERIFY(screen && screen->isWindow());
        const auto cleanUp = qScopeGuard([&] {
            delete screen.data(); // no window left: closing the main window ends all
            if (flow.mainWindow()) flow.mainWindow()->close();
            if (flow.loginScreen()) flow.loginScreen()->close();
        });
        if (form == "innerVlanScreen") {
            test::choose(control<QComboBox>(screen, "circleCombo"), "MAHARASHTRA");
            test::choose(control<QComboBox>(screen, "ssaCombo"), "PUNE");
            test::choose(control<QComboBox>(screen, "serviceCombo"), "FTTH");
            test::choose(control<QComboBox>(screen, "siteCombo"), "PUNE-OLT-1");
            test::choose(control<QComboBox>(screen, "innerVlanCombo"), "1001");
            control<QLineEdit>(screen, "macEdit")->setText("EE:EE:EE:EE:EE:01");
        } else if (form == "voiceIpScreen") {
            test::choose(control<QComboBox>(screen, "serviceCombo"), "FTTH");
            test::choose(control<QComboBox>(screen, "circleCombo"), "MAHARASHTRA");
            test::choose(control<QComboBox>(screen, "bngCombo"), "BNG-PUNE");
            test::choose(control<QComboBox>(screen, "addressCombo"), "10.1.0.1");
        } else {
            control<QLineEdit>(screen, "phoneEdit")->setText("9800000042");
            control<QLineEdit>(screen, "areaEdit")->setText("PUNE");
        }
        const char* userBox = form == "innerVlanScreen" ? "userIdEdit" : form == "voiceIpScreen" ? "numberEdit" : "nameEdit";
        control<QLineEdit>(screen, userBox)->setText(user);

        // The logout: the window stays, the login screen comes back for it.
        flow.mainWindow()->close();
        QTRY_VERIFY(flow.loginScreen() && flow.loginScreen()->isVisible());
        QVERIFY(screen && screen->isVisible());
        QVERIFY(!t.app().currentUser().loggedIn());

        const QStringList before = t.rows(table);
        t.dialogs().clear();
        t.dialogs().answerNext(true); // a question, if one were asked, would be answered Yes
        QTest::mouseClick(control<QPushButton>(screen, button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(t.dialogs().texts(), QStringList{"NO OPERATOR IS LOGGED IN. PLEASE LOG IN FIRST."});
        QCOMPARE(t.dialogs().last().title, title);
        QCOMPARE(t.rows(table), before);

        // Another operator logs in: the same window works, under the new operator.
        t.dialogs().clear();
        logIn("99");
        QCOMPARE(t.app().currentUser().name(), QString("BIMAL"));
        control<QAction>(flow.mainWindow(), item.toLatin1().constData())->trigger();
        QCOMPARE(flow.mainWindow()->screen(form), screen.data()); // no second window
        t.dialogs().clear();
        t.dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(screen, button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(t.dialogs().texts(), done);
        QVERIFY(t.rows(table) != before);
    }

    // With no window of its own left, the logout ends the program as before: no login screen.
    void noLoginAfterTheLastWindow()
    {
        ScreenFixture t;
        t.addOperator("ASHA", "98", "pw");
        SessionFlow flow(t.app(), programScreens());
        typeLogin(flow.showLogin(), "98", "pw");
        pressLogin(flow.loginScreen());
        QTRY_VERIFY(flow.mainWindow());
        QPointer<MainWindow> main = flow.mainWindow();
        main->close();
        QTRY_VERIFY(!main);
        QCoreApplication::processEvents();
        QVERIFY(!flow.loginScreen());
    }

    void logoutTouchesOnlyThisWorkstation_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("two rows on this workstation")
            << "AA:BB:CC:00:00:01" << QStringList{"A|NA|INACTIVE", "B|NA|INACTIVE", "C|11:11:11:11:11:11|ACTIVE"};
        QTest::newRow("no row holds this MAC")
            << "FF:FF:FF:FF:FF:FF" << QStringList{"A|AA:BB:CC:00:00:01|ACTIVE", "B|AA:BB:CC:00:00:01|ACTIVE", "C|11:11:11:11:11:11|ACTIVE"};
    }
    void logoutTouchesOnlyThisWorkstation()
    {
        QFETCH(QString, mac);
        QFETCH(QStringList, after);
        ScreenFixture t;
        t.addOperator("A", "1", "p", "AA:BB:CC:00:00:01");
        t.addOperator("B", "2", "p", "AA:BB:CC:00:00:01");
        t.addOperator("C", "3", "p", "11:11:11:11:11:11");
        t.app().workstation().pin(mac, "10.0.0.9");
        auto* w = new MainWindow(t.app(), {});
        w->show();
        w->close();
        QCOMPARE(t.rows("select NAME, MAC, STATUS from CRM order by NAME"), after);
        QVERIFY(t.dialogs().boxes().isEmpty());
    }

    void logoutErrorIsReportedAndWindowCloses()
    {
        ScreenFixture t;
        auto* w = new MainWindow(t.app(), {});
        QPointer<MainWindow> alive = w;
        w->show();
        t.exec("drop table CRM");
        w->close();
        QCOMPARE(t.dialogs().boxes().size(), 1);
        QVERIFY(t.dialogs().last().text.contains("no such table: crm", Qt::CaseInsensitive));
        QTRY_VERIFY(!alive);
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
