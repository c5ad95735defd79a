// The ONU configuration screen with the simulator as OLT gateway: the search and its
// clean-up of the typed text, a search that replaces the record shown or clears it (and
// says when it found nobody), captions that are never values, packed columns, MTNL
// lines, the provider compositions,
// the three UPDATE buttons with the Wi-Fi password check and what they say when nothing
// was stored, what each gateway control sends and when it sends nothing (no customer,
// no OLT address, no ONU of the customer's own), the OLT's web page with its automatic
// login, DIAL and CLEAR; requests asked while the view loads a page, each sent in turn
// or refused aloud.
#include "widgets/LinkButton.h"
#include "widgets/WebView.h"
#include "shell/MainWindow.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>
#include <cstring>

using namespace k7t;
using test::control;
using test::NocSim;
using Pairs = QList<QPair<QString, QString>>;

namespace {

const QString kCustomer = QStringLiteral("insert into cdata(id,name,indicator,circle,ssa,AP,SERVICE,BA,OTC,nas_ip,[CPE TYPE],status) values(");

} // namespace

class OnuConfigTest : public QObject {
    Q_OBJECT
    NocSim sim;
    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    using Where = std::source_location;
    QLineEdit* text(const char* name, const Where& where = Where::current()) { return control<QLineEdit>(screen, name, where); }
    QString caption(const char* name, const Where& where = Where::current()) { return control<QWidget>(screen, name, where)->property("text").toString(); }
    QComboBox* providers(const Where& where = Where::current()) { return control<QComboBox>(screen, "ngnProviderCombo", where); }
    // A button, or a caption that acts as one.
    void click(const char* name, const Where& where = Where::current())
    {
        auto* button = qobject_cast<QAbstractButton*>(control<QWidget>(screen, name, where));
        QVERIFY2(button, name);
        button->click();
    }
    WebView* web() { return control<WebView>(screen, "gatewayView"); }
    void search(const QString& typed)
    {
        text("userIdEdit")->setText(typed);
        click("searchButton");
    }
    // The requests the gateway got for `path` once the view has shown the answer.
    QList<QJsonObject> receivedAt(const QString& path)
    {
        web()->waitForPage();
        return sim.requestsTo(path);
    }
    // Requests to the gateway's scripts (the view also asks the server for its icon).
    int gatewayRequests() const
    {
        int n = 0;
        for (const QJsonObject& r : sim.requests()) n += r.value("path").toString().startsWith("/olt/");
        return n;
    }
    QString oltAddress() const { return QStringLiteral("127.0.0.1:%1").arg(sim.httpsPort()); }

private slots:
    void initTestCase() { QVERIFY2(sim.start(), qPrintable(sim.errorText())); }

    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim);
        t->app().settings().set(Setting::DefaultBroadbandPassword, "bbpass01");
        t->app().settings().set(Setting::SipPasswordPrefix, "k7tvo");
        t->app().settings().set(Setting::CdotSipPassword, "4411");
        t->app().settings().set(Setting::UtsterSipPassword, "5522");
        t->exec(kCustomer + "'k7t0001','RAHUL PATIL','2025550101','MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','8000000001',"
                            "'+912025550101/k7tvo0101','cdot.ims.local/3000','K7T_HOME/wifi1234','active')");
        t->exec(kCustomer + "'mtnl0002','PRIYA SHAH','2224440202','MAHARASHTRA','MUMBAI','MUMBAI-OLT-01',' MTNL ','8000000002',"
                            "'912224440202/2233','mtnl.local/3100','MTNL_HOME/mtnlwifi','active')");
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','1100','1001','k7t0001','D8:0D:17:AA:00:01','ZTEG0001')");
        t->exec("insert into af_site(circle,ssa,site,status,SERVICE,ip,LIVE) values('MAHARASHTRA','PUNE','PUNE-OLT-01','ACTIVE','FTTH','" + oltAddress() + "','UP')");
        for (const char* p : {"ZTE", "UTSTER", "CDOT"})
            t->exec(QString("insert into NGN values('%1','MAHARASHTRA','%2.pune.ims.local','3%3')").arg(p, QString(p).toLower()).arg(strlen(p)));
        t->exec("insert into NGN values('ZTE','GUJARAT','zte.surat.ims.local','3999')");
        QAction* item = control<QAction>(&t->mainWindow(), "openOnuConfigAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        screen = t->screen("onuConfigScreen");
        QVERIFY(screen);
        sim.clearLog();
    }
    void cleanup() { t.reset(); }

    void opensMaximisedInsideTheMainWindow()
    {
        QCOMPARE(screen->windowTitle(), QString("ONU CONFIGURATION"));
        auto* frame = test::frameOf(screen);
        QVERIFY(frame);
        QVERIFY(frame->isMaximized());
        control<QAction>(&t->mainWindow(), "openOnuConfigAction")->trigger();
        QCOMPARE(t->screen("onuConfigScreen"), screen);
        QCOMPARE(text("broadbandPasswordEdit")->text(), QString("bbpass01"));
        QCOMPARE(text("mtuEdit")->text(), QString("1460"));
        QCOMPARE(caption("oltNameEdit"), QString());
        QCOMPARE(caption("oltAddressLink"), QString());
        QVERIFY(providers()->count() == 0);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void everyFieldHasItsLabel_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::newRow("search") << "USER ID / TELEPHONE" << "userIdEdit";
        QTest::newRow("mac") << "ONU MAC + INNER VLAN" << "onuMacEdit";
        QTest::newRow("broadband password") << "BROADBAND PASSWORD" << "broadbandPasswordEdit";
        QTest::newRow("mtu") << "MTU" << "mtuEdit";
        QTest::newRow("provider") << "NGN PROVIDER" << "ngnProviderCombo";
        QTest::newRow("voip vlan") << "VOIP VLAN" << "voipVlanEdit";
        QTest::newRow("sip domain") << "SIP DOMAIN" << "sipDomainEdit";
        QTest::newRow("sip user") << "SIP USER" << "sipUserEdit";
        QTest::newRow("sip password") << "SIP PASSWORD" << "sipPasswordEdit";
        QTest::newRow("wifi name") << "WIFI NAME" << "wifiNameEdit";
    }
    void everyFieldHasItsLabel()
    {
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QWidget* buddy = test::buddyOf(screen, caption);
        QVERIFY2(buddy, qPrintable("no label " + caption + " with a buddy"));
        QCOMPARE(buddy->objectName(), field);
    }

    // The Wi-Fi password's caption is the button that sends it to the 5 GHz radio; the
    // box carries the caption's text as its name.
    void wifiPasswordIsNamedByItsCaptionButton()
    {
        QCOMPARE(caption("wifi5GhzLink"), QString("WIFI PASSWORD"));
        QCOMPARE(text("wifiPasswordEdit")->accessibleName(), QString("WIFI PASSWORD"));
    }

    void searchTextCleanUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        QTest::newRow("dashes, blank and leading zero") << "0 55-67" << "5567";
        QTest::newRow("only one leading zero goes") << "00 55" << "055";
        QTest::newRow("zero inside stays") << "55 0-7" << "5507";
        QTest::newRow("user id untouched") << "k7t0009" << "k7t0009";
    }
    void searchTextCleanUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        search(typed);
        QCOMPARE(text("userIdEdit")->text(), searched);
        QCOMPARE(caption("customerNameLabel"), QString()); // nobody found
    }

    // A telephone number typed with dashes and the leading zero finds the customer:
    // the record, the ONU binding, the OLT's address and state, and the providers.
    void searchShowsTheCustomer()
    {
        search("0 2025-55-0101");
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0001"));
        QCOMPARE(caption("customerNameLabel"), QString("RAHUL PATIL"));
        QCOMPARE(caption("oltNameEdit"), QString("PUNE-OLT-01"));
        QCOMPARE(caption("circleEdit"), QString("MAHARASHTRA"));
        QCOMPARE(caption("ssaEdit"), QString("PUNE"));
        QCOMPARE(text("sipUserEdit")->text(), QString("+912025550101"));
        QCOMPARE(text("sipPasswordEdit")->text(), QString("k7tvo0101"));
        QCOMPARE(text("sipDomainEdit")->text(), QString("cdot.ims.local"));
        QCOMPARE(text("voipVlanEdit")->text(), QString("3000"));
        QCOMPARE(text("wifiNameEdit")->text(), QString("K7T_HOME"));
        QCOMPARE(text("wifiPasswordEdit")->text(), QString("wifi1234"));
        QCOMPARE(text("onuMacEdit")->text(), QString("D8:0D:17:AA:00:01"));
        QCOMPARE(caption("innerVlanLink"), QString("1001"));
        QCOMPARE(caption("oltAddressLink"), oltAddress());
        QCOMPARE(caption("oltStatusLink"), QString("UP"));
        QCOMPARE(test::items(providers()), t->rows("select distinct ngn_provider FROM NGN"));
        QVERIFY(t->dialogs().boxes().isEmpty());

        // A second search empties the list before filling it.
        search("k7t0001");
        QCOMPARE(providers()->count(), 3);
    }

    void mtnlAndOtherLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mtu");
        QTest::addColumn<QString>("mac");
        QTest::newRow("ftth") << "k7t0001" << "bbpass01" << "1460" << "D8:0D:17:AA:00:01";
        QTest::newRow("mtnl, service padded") << "mtnl0002" << "8000000002" << "1480" << "D8:0D:17:AA:00:02";
    }
    // The WAN box shows the line's broadband password and MTU, and CONFIGURE sends them.
    void mtnlAndOtherLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, mtu);
        QFETCH(QString, mac);
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('MAHARASHTRA','MUMBAI','MUMBAI-OLT-01','FTTH','1200','1001','mtnl0002','D8:0D:17:AA:00:02','ZTEG0002')");
        t->exec("insert into af_site(circle,ssa,site,status,SERVICE,ip,LIVE) values('MAHARASHTRA','MUMBAI','MUMBAI-OLT-01','ACTIVE','FTTH','" + oltAddress() + "','UP')");
        search(typed);
        QCOMPARE(text("broadbandPasswordEdit")->text(), password);
        QCOMPARE(text("mtuEdit")->text(), mtu);
        click("wanConfigureButton");
        const auto got = receivedAt("/olt/onu_wan_config.php");
        QCOMPARE(got.size(), 1);
        QCOMPARE(NocSim::query(got.first()), (Pairs{{"ip", oltAddress()}, {"mac", mac}, {"bb_id", typed},
                                                  {"bb_inner_vlan", "1001"}, {"bb_pas", password}, {"bb_mtu", mtu}}));
    }

    // One record found by its user ID, another by its telephone number: each row is
    // shown in turn, the last one read stays.
    void theLastRowWins()
    {
        t->exec(kCustomer + "'5567','FIRST BY ID','111','GUJARAT','SURAT','SURAT-OLT-01','FTTH','1','+91111/a','a.ims/1','A/aaaaaaaa','active')");
        t->exec(kCustomer + "'k7t0077','SECOND BY PHONE','5567','KARNATAKA','MYSORE','MYSORE-OLT-01','FTTH','2','+915567/b','b.ims/2','B/bbbbbbbb','active')");
        const QStringList order = t->rows("select name, id, circle FROM CDATA WHERE ID='5567' or indicator='5567'");
        QCOMPARE(order.size(), 2);
        search("0 55-67");
        QCOMPARE(caption("customerNameLabel") + "|" + text("userIdEdit")->text() + "|" + caption("circleEdit"), order.last());
    }

    // A packed value without "/" leaves the first box empty and fills the second; a
    // missing one leaves both empty. Nothing of the customer searched before stays: not
    // its values where the new record has none, nor its OLT binding or site.
    void packedColumnsWithoutSlashOrValue()
    {
        search("k7t0001");
        t->exec("insert into cdata(id,name,indicator,OTC,nas_ip,[CPE TYPE]) values('k7t0003','MEERA IYER','2025550303','912025550303',NULL,'ONLY-NAME-NO-SLASH')");
        search("k7t0003");
        QCOMPARE(caption("customerNameLabel"), QString("MEERA IYER"));
        QCOMPARE(text("sipUserEdit")->text(), QString());
        QCOMPARE(text("sipPasswordEdit")->text(), QString("912025550303"));
        QCOMPARE(text("sipDomainEdit")->text(), QString());
        QCOMPARE(text("voipVlanEdit")->text(), QString());
        QCOMPARE(text("wifiNameEdit")->text(), QString());
        QCOMPARE(text("wifiPasswordEdit")->text(), QString("ONLY-NAME-NO-SLASH"));
        QCOMPARE(text("onuMacEdit")->text(), QString());
        QCOMPARE(caption("oltAddressLink"), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // Within one search, a row whose value cannot be read (null) leaves the value of the
    // row before: the one matched by user ID, then the one matched by telephone number.
    void aLaterRowWithoutAValueKeepsTheEarlierRowsValue()
    {
        t->exec(kCustomer + "'5567','FIRST BY ID','111','GUJARAT','SURAT','SURAT-OLT-01','FTTH','1','+91111/a','a.ims/1','A/aaaaaaaa','active')");
        t->exec("insert into cdata(id,name,indicator,OTC,nas_ip,[CPE TYPE]) values('k7t0077','SECOND BY PHONE','5567',NULL,'b.ims',NULL)");
        const QStringList order = t->rows("select id FROM CDATA WHERE ID='5567' or indicator='5567'");
        QCOMPARE(order, QStringList({"5567", "k7t0077"}));
        search("5567");
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0077"));
        QCOMPARE(caption("customerNameLabel"), QString("SECOND BY PHONE"));
        QCOMPARE(caption("circleEdit"), QString("GUJARAT"));
        QCOMPARE(text("sipUserEdit")->text() + "/" + text("sipPasswordEdit")->text(), QString("+91111/a"));
        QCOMPARE(text("sipDomainEdit")->text() + "/" + text("voipVlanEdit")->text(), QString("a.ims/b.ims")); // no "/": the first half stays
        QCOMPARE(text("wifiNameEdit")->text() + "/" + text("wifiPasswordEdit")->text(), QString("A/aaaaaaaa"));
    }

    // Without the database UPDATE says that nothing was stored, with the database's
    // error; a search clears the customer shown before and says that it failed, and why.
    void unreachableDatabaseClearsTheScreenAndSaysSo()
    {
        search("mtnl0002");
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(t->databaseFile() + suffix);
        click("wanUpdateButton");
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY2(t->dialogs().last().text.startsWith("MAC NOT STORED: Error "), qPrintable(t->dialogs().last().text));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        search("0 222-444-0202");
        QCOMPARE(text("userIdEdit")->text(), QString("2224440202"));
        QCOMPARE(caption("customerNameLabel"), QString());
        QCOMPARE(text("broadbandPasswordEdit")->text(), QString("bbpass01"));
        QCOMPARE(text("mtuEdit")->text(), QString("1460"));
        QCOMPARE(providers()->count(), 0);
        QCOMPARE(t->dialogs().boxes().size(), 2);
        QVERIFY2(t->dialogs().last().text.startsWith("CUSTOMER NOT SEARCHED: Error "), qPrintable(t->dialogs().last().text));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
    }

    void updatesThatStoreNothing_data()
    {
        QTest::addColumn<QString>("searched");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("spoil"); // a statement that makes the update fail
        QTest::addColumn<QString>("message");
        QTest::newRow("MAC, customer without an OLT row") << "mtnl0002" << "wanUpdateButton" << "" << "MAC NOT STORED: NO OLT ROW FOR USER ID mtnl0002";
        const QString nobody = "NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. NOTHING WAS STORED";
        QTest::newRow("MAC, nobody found") << "k7t0009" << "wanUpdateButton" << "" << nobody;
        QTest::newRow("VOIP, nobody found") << "k7t0009" << "voiceUpdateButton" << "" << nobody;
        QTest::newRow("WIFI, nobody found") << "k7t0009" << "wifiUpdateButton" << "" << nobody;
        QTest::newRow("MAC, failed statement") << "k7t0001" << "wanUpdateButton" << "drop table OLT" << "MAC NOT STORED: Error 1: Unable to execute statement: no such table: OLT";
        QTest::newRow("VOIP, failed statement") << "k7t0001" << "voiceUpdateButton" << "alter table cdata rename to cdata_old"
                                                << "VOIP DETAILS NOT STORED: Error 1: Unable to execute statement: no such table: cdata";
    }
    // UPDATE confirms only a row written; otherwise it says what kept it from storing.
    void updatesThatStoreNothing()
    {
        QFETCH(QString, searched);
        QFETCH(QString, button);
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        search(searched);
        text("wifiPasswordEdit")->setText("12345678");
        if (!spoil.isEmpty()) t->exec(spoil);
        t->dialogs().clear();
        click(qPrintable(button));
        QCOMPARE(t->dialogs().texts(), QStringList{message});
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
    }

    void providerCompositions_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("vlan");
        QTest::newRow("CDOT") << "k7t0001" << "CDOT" << "912025550101" << "4411" << "cdot.pune.ims.local" << "34";
        QTest::newRow("UTSTER") << "k7t0001" << "UTSTER" << "+912025550101" << "5522" << "utster.pune.ims.local" << "36";
        QTest::newRow("any other") << "k7t0001" << "ZTE" << "+912025550101" << "k7tvo0101" << "zte.pune.ims.local" << "33";
        // Before any search: no number, no circle, so no NGN row either.
        QTest::newRow("CDOT before a search") << "" << "CDOT" << "91" << "4411" << "SIP" << "VLAN";
        QTest::newRow("other before a search") << "" << "ZTE" << "+91" << "k7tvo" << "SIP" << "VLAN";
    }
    void providerCompositions()
    {
        QFETCH(QString, before);
        QFETCH(QString, provider);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, domain);
        QFETCH(QString, vlan);
        if (before.isEmpty()) {
            text("sipDomainEdit")->setText("SIP");
            text("voipVlanEdit")->setText("VLAN");
            for (const char* p : {"CDOT", "ZTE"}) providers()->addItem(p);
        } else {
            search(before);
        }
        test::choose(providers(), provider);
        QCOMPARE(text("sipUserEdit")->text(), user);
        QCOMPARE(text("sipPasswordEdit")->text(), password);
        QCOMPARE(text("sipDomainEdit")->text(), domain);
        QCOMPARE(text("voipVlanEdit")->text(), vlan);
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void updatesStoreAndConfirm()
    {
        search("k7t0001");
        text("onuMacEdit")->setText("D8:0D:17:AA:00:99");
        click("wanUpdateButton");
        QCOMPARE(t->value("select MAC from OLT where ID='k7t0001'"), QString("D8:0D:17:AA:00:99"));
        QCOMPARE(t->dialogs().last().text, QString("MAC UPDATED"));
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);

        test::choose(providers(), "UTSTER");
        click("voiceUpdateButton");
        QCOMPARE(t->value("select nas_ip, OTC from cdata where id='k7t0001'"), QString("utster.pune.ims.local/36|+912025550101/5522"));
        QCOMPARE(t->dialogs().last().text, QString("VOIP DETAILS UPDATED"));
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));

        // A quote in the name is stored as typed, the blank as "-".
        text("wifiNameEdit")->setText("RAHUL'S HOME");
        text("wifiPasswordEdit")->setText("12345678");
        click("wifiUpdateButton");
        QCOMPARE(t->value("select [CPE TYPE] from cdata where id='k7t0001'"), QString("RAHUL'S-HOME/12345678"));
        QCOMPARE(t->dialogs().last().text, QString("WIFI DETAILS UPDATED"));
        QCOMPARE(t->dialogs().boxes().size(), 3);
    }

    void wifiPasswordLength_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("7 characters") << "abcdefg" << false;
        QTest::newRow("8 characters") << "abcdefgh" << true;
    }
    // UPDATE and CONFIGURE refuse a short password; the name shows "-" for its blanks
    // either way. The 5 GHz caption sends any length.
    void wifiPasswordLength()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        search("k7t0001");
        t->dialogs().clear();
        text("wifiNameEdit")->setText(" MY  HOME WIFI");
        text("wifiPasswordEdit")->setText(password);
        click("wifiUpdateButton");
        QCOMPARE(text("wifiNameEdit")->text(), QString("-MY--HOME-WIFI"));
        QCOMPARE(t->value("select [CPE TYPE] from cdata where id='k7t0001'"), accepted ? "-MY--HOME-WIFI/" + password : QString("K7T_HOME/wifi1234"));
        const ScriptedDialogs::Box refusal{MessageKind::Information, "PASSWORD MUST BE MINIMUM 8 CHARACTER", "KIRSO"};
        QCOMPARE(t->dialogs().last().text, accepted ? QString("WIFI DETAILS UPDATED") : refusal.text);
        QCOMPARE(t->dialogs().last().title, accepted ? QString("K7T FTTH") : refusal.title);

        text("wifiNameEdit")->setText("MY HOME");
        click("wifiConfigureButton");
        QVERIFY(control<QPushButton>(screen, "wifiConfigureButton")->isEnabled());
        QCOMPARE(text("wifiNameEdit")->text(), accepted ? QString("MY-HOME") : QString("MY HOME"));
        const auto sent = receivedAt("/olt/onu_wifi_config.php");
        QCOMPARE(sent.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(NocSim::query(sent.first()), (Pairs{{"ip", oltAddress()}, {"mac", "D8:0D:17:AA:00:01"}, {"name", "MY-HOME"}, {"pas", password}}));
        else
            QCOMPARE(t->dialogs().last().title, refusal.title);

        text("wifiNameEdit")->setText("5G HOME");
        click("wifi5GhzLink");
        const auto five = receivedAt("/olt/onu_wifi_config5.php");
        QCOMPARE(five.size(), 1);
        QCOMPARE(NocSim::query(five.first()), (Pairs{{"ip", oltAddress()}, {"mac", "D8:0D:17:AA:00:01"}, {"name", "5G-HOME"}, {"pas", password}}));
        QCOMPARE(text("wifiNameEdit")->text(), QString("5G-HOME"));
    }

    void gatewayControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Pairs>("query");
        const QString ip = QStringLiteral("127.0.0.1:%1").arg(sim.httpsPort());
        const QString mac = "D8:0D:17:AA:00:07";
        QTest::newRow("CHECK ONU") << "checkOnuButton" << "/olt/onu_status.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("WAN CHECK") << "wanCheckButton" << "/olt/onu_wan_status.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("VOICE CHECK") << "voiceCheckButton" << "/olt/onu_phone_status.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("WIFI CHECK") << "wifiCheckButton" << "/olt/onu_wifi_status.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("REBOOT") << "rebootOnuButton" << "/olt/onu_restart.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("RESET") << "resetOnuButton" << "/olt/onu_reset.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("CLEAR OFFLINE USER") << "clearOfflineUserButton" << "/olt/onu_offline.php" << Pairs{{"ip", ip}};
        QTest::newRow("usage") << "oltUsageLink" << "/olt/usage.php" << Pairs{{"ip", ip}, {"mac", mac}};
        QTest::newRow("inner vlan") << "innerVlanLink" << "/olt/vlan_check.php" << Pairs{{"ip", ip}, {"vlan", "1001"}};
        QTest::newRow("VOICE CONFIGURE, + as k") << "voiceConfigureButton" << "/olt/onu_phone_config.php"
                                                 << Pairs{{"ip", ip}, {"mac", mac}, {"voip_vlan", "3000"}, {"pas", "k7tvo0101"},
                                                          {"sip", "cdot.ims.local"}, {"phone", "k912025550101"}};
    }
    // Each control sends what the boxes hold at the click (the MAC edited after the
    // search); the view shows the gateway's answer.
    void gatewayControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, path);
        QFETCH(Pairs, query);
        search("k7t0001");
        text("onuMacEdit")->setText("D8:0D:17:AA:00:07");
        click(qPrintable(control));
        const auto got = receivedAt(path);
        QCOMPARE(got.size(), 1);
        QCOMPARE(NocSim::query(got.first()), query);
        QCOMPARE(gatewayRequests(), 1);
        QVERIFY2(web()->bodyText().contains(query.first().second), qPrintable(web()->bodyText()));
        QCOMPARE(text("sipUserEdit")->text(), QString("+912025550101"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void gatewayControlsNeedACustomer_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before"); // what the operator did first
        QTest::addColumn<QString>("message");
        const QString noCustomer = "NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. NOTHING WAS SENT";
        for (const char* control : {"checkOnuButton", "wanCheckButton", "wanConfigureButton", "voiceCheckButton", "voiceConfigureButton", "wifiCheckButton", "wifiConfigureButton", "wifi5GhzLink", "clearOfflineUserButton",
                                    "rebootOnuButton", "resetOnuButton", "oltUsageLink", "innerVlanLink", "oltAddressLink", "oltStatusLink"})
            QTest::newRow(qPrintable(QString(control) + " before a search")) << control << "" << noCustomer;
        for (const char* control : {"voiceConfigureButton", "rebootOnuButton", "resetOnuButton"}) {
            QTest::newRow(qPrintable(QString(control) + " after a search that found nobody")) << control << "found, then nobody" << noCustomer;
            QTest::newRow(qPrintable(QString(control) + " after CLEAR")) << control << "found, then CLEAR" << noCustomer;
            QTest::newRow(qPrintable(QString(control) + " for a site without an OLT address"))
                << control << "found, then one without an OLT address" << "NO OLT IP FOR SITE MUMBAI-OLT-01: NOTHING WAS SENT";
        }
        const QString noOnu = "NO ONU FOUND FOR USER ID %1: NOTHING WAS SENT";
        QTest::newRow("RESET without an ONU MAC") << "resetOnuButton" << "found, MAC emptied" << noOnu.arg("k7t0001");
        // The earlier customer's ONU is no longer shown.
        for (const char* control : {"checkOnuButton", "wanConfigureButton", "rebootOnuButton", "resetOnuButton", "wifi5GhzLink", "oltUsageLink"})
            QTest::newRow(qPrintable(QString(control) + " for a customer without an ONU")) << control << "found, then one without an ONU" << noOnu.arg("k7t0004");
    }
    // A request to the OLT goes only for a customer found with the address of its OLT
    // (never the labels' captions or an earlier customer's OLT), a reset only with an
    // ONU MAC: otherwise nothing is sent or opened, and the screen says why.
    void gatewayControlsNeedACustomer()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(QString, message);
        if (before.startsWith("found")) search("k7t0001");
        if (before.endsWith("nobody")) search("k7t0009");
        if (before.endsWith("CLEAR")) click("clearButton");
        if (before.endsWith("OLT address")) search("mtnl0002");
        if (before.endsWith("emptied")) text("onuMacEdit")->setText("  ");
        if (before.endsWith("without an ONU")) {
            t->exec(kCustomer + "'k7t0004','NEW ONU','2025550404','MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','8000000004','','','','active')");
            search("k7t0004");
            QCOMPARE(text("onuMacEdit")->text(), QString());
        }
        text("wifiPasswordEdit")->setText("12345678");
        t->desktop().record();
        t->dialogs().clear();
        sim.clearLog();
        click(qPrintable(control));
        web()->waitForPage();
        QCOMPARE(t->dialogs().texts(), QStringList{message});
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QCOMPARE(sim.requests().size(), 0);
        QVERIFY(t->desktop().openedUrls().isEmpty());
    }

    // A customer without an ONU on record: the MAC the operator types is the one sent.
    void typedMacIsSent()
    {
        search("k7t0001");
        t->exec(kCustomer + "'k7t0004','NEW ONU','2025550404','MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','8000000004','','','','active')");
        search("k7t0004");
        text("onuMacEdit")->selectAll();
        QTest::keyClicks(text("onuMacEdit"), "D8:0D:17:AA:00:04");
        click("rebootOnuButton");
        const auto got = receivedAt("/olt/onu_restart.php");
        QCOMPARE(got.size(), 1);
        QCOMPARE(NocSim::query(got.first()), (Pairs{{"ip", oltAddress()}, {"mac", "D8:0D:17:AA:00:04"}}));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // The usage page is waited for: when the click returns, the page is there.
    void usageIsWaitedFor()
    {
        search("k7t0001");
        click("oltUsageLink");
        QVERIFY(!web()->isBusy());
        QVERIFY2(web()->bodyText().contains("OLT USAGE"), qPrintable(web()->bodyText()));
    }

    // CONFIGURE is disabled from the click until the answer is shown.
    void configureIsDisabledWhileSending_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("WAN") << "wanConfigureButton";
        QTest::newRow("VOICE") << "voiceConfigureButton";
        QTest::newRow("WIFI") << "wifiConfigureButton";
    }
    void configureIsDisabledWhileSending()
    {
        QFETCH(QString, button);
        search("k7t0001");
        auto* b = control<QPushButton>(screen, qPrintable(button));
        bool enabledMeanwhile = true;
        QTimer::singleShot(0, b, [&] { enabledMeanwhile = b->isEnabled(); });
        b->click();
        QVERIFY(!enabledMeanwhile);
        QVERIFY(b->isEnabled());
        QCOMPARE(gatewayRequests(), 1);
    }

    // The OLT's own page: the certificate warning is answered, then the login form is
    // filled with the administrator and the OltWebPassword setting and submitted.
    void oltPageLogsInByItself()
    {
        search("k7t0001");
        t->dialogs().answerNext(true);
        click("oltAddressLink");
        const auto got = sim.requestsTo("/");
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.last().value("method").toString(), QString("POST"));
        Pairs form;
        for (const QJsonValue& pair : got.last().value("form").toArray()) form << qMakePair(pair[0].toString(), pair[1].toString());
        QVERIFY2(form.contains(qMakePair(QString("User"), QString("admin"))), qPrintable(QJsonDocument(got.last()).toJson()));
        QVERIFY(form.contains(qMakePair(QString("pass"), QString("k5pm@t827396"))));
        QVERIFY2(web()->bodyText().contains("Logged in as admin."), qPrintable(web()->bodyText()));
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QCOMPARE(t->dialogs().last().title, QString("CERTIFICATE WARNING"));
    }

    void statusOpensTheOltInTheBrowser()
    {
        search("k7t0001");
        t->desktop().record();
        click("oltStatusLink");
        QCOMPARE(t->desktop().openedUrls(), QList<QUrl>{QUrl("https://" + oltAddress())});
        QVERIFY(sim.requests().isEmpty());
    }

    // DIAL calls the kept number from the ONU screen's account, also after CLEAR.
    void dialCallsTheKeptNumber()
    {
        t->app().settings().set(Setting::SipServerAddress, "10.9.9.9");
        search("k7t0001");
        click("clearButton");
        t->desktop().record();
        click("dialButton");
        QCOMPARE(t->desktop().openedUrls().size(), 1);
        const QUrl url = t->desktop().openedUrls().first();
        QCOMPARE(url.toString(QUrl::RemoveQuery), sim.baseUrl() + "/webphone/click2call.html");
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
                 (Pairs{{"wp_serveraddress", "10.9.9.9"}, {"wp_username", "102"}, {"wp_password", "102"}, {"wp_md5", "MD5AUTH"}, {"wp_callto", "02025550101"}}));
    }

    void clearEmptiesTheCustomerAndKeepsTheRest()
    {
        search("mtnl0002");
        search("k7t0001");
        click("clearButton");
        for (const char* box : {"userIdEdit", "voipVlanEdit", "sipDomainEdit", "sipUserEdit", "sipPasswordEdit", "wifiNameEdit", "wifiPasswordEdit", "onuMacEdit"}) QCOMPARE(text(box)->text(), QString());
        for (const char* label : {"innerVlanLink", "oltAddressLink", "oltStatusLink", "circleEdit", "ssaEdit"}) QCOMPARE(caption(label), QString());
        QCOMPARE(providers()->currentText(), QString());
        QCOMPARE(providers()->count(), 3);
        QCOMPARE(text("broadbandPasswordEdit")->text(), QString("bbpass01"));
        QCOMPARE(text("mtuEdit")->text(), QString("1460"));
        QCOMPARE(caption("oltNameEdit"), QString("PUNE-OLT-01"));
        QCOMPARE(caption("customerNameLabel"), QString("RAHUL PATIL"));
        QCOMPARE(screen->focusWidget(), text("userIdEdit"));
        // The kept number still composes the SIP account.
        test::choose(providers(), "CDOT");
        QCOMPARE(text("sipUserEdit")->text(), QString("912025550101"));
    }

    // After every search the screen shows what that search found, and only that. Customer
    // A (an MTNL line with its ONU, OLT and a provider chosen) is searched, then someone
    // else: nobody (by user ID or by telephone number), or customer B, who has no ONU, no
    // OLT address and packed values without "/". Every field that A filled shows the
    // second search's record or nothing; then every write and request is pressed: none
    // touches A's rows or reaches the gateway, and each says what it did or why not.
    void aSearchReplacesTheRecordOrClearsIt_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("shown"); // control=text, every field a search fills
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("dialled"); // wp_callto of DIAL, empty when nothing was opened
        QTest::addColumn<QString>("writtenToB"); // B's row after the writes
        const QStringList sends = {"checkOnuButton", "wanCheckButton", "wanConfigureButton", "voiceCheckButton", "voiceConfigureButton", "wifiCheckButton", "wifiConfigureButton", "clearOfflineUserButton",
                                   "rebootOnuButton", "resetOnuButton", "wifi5GhzLink", "oltUsageLink", "innerVlanLink", "oltAddressLink", "oltStatusLink"};
        const auto nobody = [&](const QString& searched) {
            return QStringList{"userIdEdit=" + searched, "customerNameLabel=", "oltNameEdit=", "oltAddressLink=", "oltStatusLink=", "circleEdit=", "ssaEdit=", "onuMacEdit=", "innerVlanLink=",
                               "broadbandPasswordEdit=bbpass01", "mtuEdit=1460", "ngnProviderCombo=", "voipVlanEdit=", "sipDomainEdit=", "sipUserEdit=", "sipPasswordEdit=", "wifiNameEdit=", "wifiPasswordEdit="};
        };
        QStringList refused{"NO CUSTOMER FOUND FOR USER ID OR TELEPHONE NUMBER %1"};
        for (int i = 0; i < 3; ++i) refused << "NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. NOTHING WAS STORED";
        for (int i = 0; i < sends.size(); ++i) refused << "NO CUSTOMER SEARCHED: SEARCH THE CUSTOMER FIRST. NOTHING WAS SENT";
        refused << "NO TELEPHONE NUMBER: SEARCH THE CUSTOMER FIRST. NOTHING WAS DIALLED";
        QTest::newRow("A, then nobody by user ID") << "k7t0009" << nobody("k7t0009") << refused.replaceInStrings("%1", "k7t0009") << "" << "";
        refused.first() = "NO CUSTOMER FOUND FOR USER ID OR TELEPHONE NUMBER 2025550999";
        QTest::newRow("A, then nobody by telephone") << "0 2025-55-0999" << nobody("2025550999") << refused << "" << "";
        QStringList toB{"MAC NOT STORED: NO OLT ROW FOR USER ID k7t0005", "VOIP DETAILS UPDATED", "WIFI DETAILS UPDATED"};
        for (int i = 0; i < sends.size(); ++i) toB << "NO OLT IP FOR SITE SURAT-OLT-02: NOTHING WAS SENT";
        QTest::newRow("A, then B") << "k7t0005"
                                   << QStringList{"userIdEdit=k7t0005", "customerNameLabel=SUNIL RAO", "oltNameEdit=SURAT-OLT-02", "oltAddressLink=", "oltStatusLink=", "circleEdit=GUJARAT",
                                                  "ssaEdit=SURAT", "onuMacEdit=", "innerVlanLink=", "broadbandPasswordEdit=bbpass01", "mtuEdit=1460", "ngnProviderCombo=", "voipVlanEdit=ims.surat.local",
                                                  "sipDomainEdit=", "sipUserEdit=", "sipPasswordEdit=", "wifiNameEdit=", "wifiPasswordEdit="}
                                   << toB << "02025550505" << "/ims.surat.local|/|/newwifi9";
    }
    void aSearchReplacesTheRecordOrClearsIt()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        QFETCH(QString, dialled);
        QFETCH(QString, writtenToB);
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('MAHARASHTRA','MUMBAI','MUMBAI-OLT-01','FTTH','1200','1002','mtnl0002','D8:0D:17:AA:00:02','ZTEG0002')");
        t->exec("insert into af_site(circle,ssa,site,status,SERVICE,ip,LIVE) values('MAHARASHTRA','MUMBAI','MUMBAI-OLT-01','ACTIVE','FTTH','" + oltAddress() + "','UP')");
        t->exec(kCustomer + "'k7t0005','SUNIL RAO','2025550505','GUJARAT','SURAT','SURAT-OLT-02','FTTH','8000000005',NULL,'ims.surat.local',NULL,'active')");
        const auto rowsOfA = [&] { return t->rows("select * from cdata where id='mtnl0002'") + t->rows("select * from OLT where ID='mtnl0002'"); };
        search("mtnl0002");
        test::choose(providers(), "ZTE");
        QCOMPARE(text("broadbandPasswordEdit")->text() + " " + text("mtuEdit")->text() + " " + caption("innerVlanLink") + " " + providers()->currentText(), QString("8000000002 1480 1002 ZTE"));
        const QStringList a = rowsOfA();

        t->dialogs().clear();
        search(second);
        QStringList now;
        for (const QString& field : shown) {
            const QString name = field.section('=', 0, 0);
            now << name + "=" + (name == "ngnProviderCombo" ? providers()->currentText() : caption(qPrintable(name)));
        }
        QCOMPARE(now, shown);

        text("wifiPasswordEdit")->setText("newwifi9");
        t->desktop().record();
        sim.clearLog();
        for (const char* write : {"wanUpdateButton", "voiceUpdateButton", "wifiUpdateButton"}) click(write);
        for (const QString& send : {"checkOnuButton", "wanCheckButton", "wanConfigureButton", "voiceCheckButton", "voiceConfigureButton", "wifiCheckButton", "wifiConfigureButton", "clearOfflineUserButton", "rebootOnuButton",
                                    "resetOnuButton", "wifi5GhzLink", "oltUsageLink", "innerVlanLink", "oltAddressLink", "oltStatusLink", "dialButton"})
            click(qPrintable(send));
        web()->waitForPage();
        QCOMPARE(t->dialogs().texts(), messages);
        QCOMPARE(rowsOfA(), a);
        QCOMPARE(sim.requests().size(), 0);
        const QList<QUrl> opened = t->desktop().openedUrls();
        QCOMPARE(opened.size(), dialled.isEmpty() ? 0 : 1);
        if (!dialled.isEmpty()) QCOMPARE(QUrlQuery(opened.first()).queryItemValue("wp_callto"), dialled);
        if (!writtenToB.isEmpty()) QCOMPARE(t->value("select nas_ip, OTC, [CPE TYPE] from cdata where id='k7t0005'"), writtenToB);
    }

    // A user ID typed over the customer shown is not that customer: nothing is stored
    // or sent for either until it is searched.
    void aUserIdTypedOverTheRecordActsOnNothing()
    {
        search("k7t0001");
        const auto rows = [&] { return t->rows("select * from cdata") + t->rows("select * from OLT"); };
        const QStringList before = rows();
        text("userIdEdit")->setText("mtnl0002");
        t->dialogs().clear();
        sim.clearLog();
        text("wifiPasswordEdit")->setText("12345678");
        for (const char* control : {"wanUpdateButton", "voiceUpdateButton", "wifiUpdateButton", "rebootOnuButton", "wanConfigureButton"}) click(control);
        web()->waitForPage();
        const QString other = "THE SCREEN SHOWS USER ID k7t0001, NOT THE ONE IN THE SEARCH BOX: SEARCH IT FIRST. ";
        QCOMPARE(t->dialogs().texts(), QStringList({other + "NOTHING WAS STORED", other + "NOTHING WAS STORED", other + "NOTHING WAS STORED",
                                                    other + "NOTHING WAS SENT", other + "NOTHING WAS SENT"}));
        QCOMPARE(rows(), before);
        QCOMPARE(sim.requests().size(), 0);
    }

    // A value not known is empty and its caption shows greyed in its place, before a
    // search and after one that found nobody; a caption is never sent as a value: without
    // an inner VLAN (a customer without an OLT row, the MAC typed) the WAN settings and
    // the VLAN check send nothing and say why.
    void captionsAreNeverValues()
    {
        const QList<QPair<const char*, QString>> values = {{"oltNameEdit", "OLT NAME"}, {"oltAddressLink", "OLT IP"}, {"oltStatusLink", "STATUS"},
                                                           {"innerVlanLink", "VLAN"},     {"circleEdit", "CIRCLE"}, {"ssaEdit", "SSA"}};
        const auto placeholders = [&] {
            QStringList shown;
            for (const auto& [name, caption] : values) {
                auto* w = control<QWidget>(screen, name);
                shown << w->property("text").toString() + "|" + w->property("placeholderText").toString();
            }
            return shown;
        };
        QStringList empty;
        for (const auto& [name, caption] : values) empty << "|" + caption;
        QCOMPARE(placeholders(), empty);
        search("k7t0001");
        QCOMPARE(placeholders(), QStringList({"PUNE-OLT-01|OLT NAME", oltAddress() + "|OLT IP", "UP|STATUS", "1001|VLAN", "MAHARASHTRA|CIRCLE", "PUNE|SSA"}));
        search("k7t0009");
        QCOMPARE(placeholders(), empty);

        t->exec(kCustomer + "'k7t0004','NEW ONU','2025550404','MAHARASHTRA','PUNE','PUNE-OLT-01','FTTH','8000000004','','','','active')");
        search("k7t0004");
        QCOMPARE(caption("innerVlanLink"), QString());
        QTest::keyClicks(text("onuMacEdit"), "D8:0D:17:AA:00:04");
        t->dialogs().clear();
        sim.clearLog();
        click("wanConfigureButton");
        click("innerVlanLink");
        web()->waitForPage();
        const QString noVlan = "NO INNER VLAN FOR USER ID k7t0004: NOTHING WAS SENT";
        QCOMPARE(t->dialogs().texts(), QStringList({noVlan, noVlan}));
        QCOMPARE(sim.requests().size(), 0);
    }

    void requestsMadeDuringALoadAreEachSentInOrder_data()
    {
        QTest::addColumn<QString>("loading"); // the control whose page is loading
        QTest::addColumn<QString>("slow");    // its path, answered late
        QTest::addColumn<QStringList>("first"); // the requests of its page
        QTest::newRow("a gateway answer") << "checkOnuButton" << "/olt/onu_status.php" << QStringList{"GET /olt/onu_status.php"};
        QTest::newRow("the OLT's page, logging in") << "oltAddressLink" << "/" << QStringList{"GET /", "POST /"};
    }
    // REBOOT, then CHECK, pressed while the view loads a page: both wait for their turn,
    // the view names them, and each is sent in order when the page before it has come
    // (the OLT's page only once its login has been answered).
    void requestsMadeDuringALoadAreEachSentInOrder()
    {
        QFETCH(QString, loading);
        QFETCH(QString, slow);
        QFETCH(QStringList, first);
        search("k7t0001");
        t->dialogs().answerNext(true); // the OLT's certificate
        QVERIFY2(sim.setFault(slow + "=slow,delay_ms=1500"), qPrintable(sim.errorText()));
        sim.clearLog();
        QStringList waiting;
        QString line;
        QTimer::singleShot(300, screen, [&] {
            click("rebootOnuButton");
            click("wanCheckButton");
            waiting = web()->waitingRequests();
            auto* shown = control<QLabel>(web(), "waitingRequests");
            if (shown->isVisible()) line = shown->text();
        });
        click(qPrintable(loading));
        QTRY_VERIFY_WITH_TIMEOUT(!waiting.isEmpty() && !web()->isBusy() && web()->waitingRequests().isEmpty(), 20000);
        QVERIFY(sim.clearFaults());
        QCOMPARE(waiting, QStringList({"REBOOT ONU", "WAN CHECK"}));
        QCOMPARE(line, QString("WAITING TO SEND: REBOOT ONU, WAN CHECK"));
        QStringList sent;
        for (const QJsonObject& r : sim.requests()) {
            const QString path = r.value("path").toString();
            if (path == "/" || path.startsWith("/olt/")) sent << r.value("method").toString() + " " + path;
        }
        QCOMPARE(sent, first + QStringList({"GET /olt/onu_restart.php", "GET /olt/onu_wan_status.php"}));
        for (const char* path : {"/olt/onu_restart.php", "/olt/onu_wan_status.php"})
            QCOMPARE(NocSim::query(sim.requestsTo(path).first()), (Pairs{{"ip", oltAddress()}, {"mac", "D8:0D:17:AA:00:01"}}));
        QCOMPARE(web()->url().path(), QString("/olt/onu_wan_status.php")); // the last answer is the one shown
        QCOMPARE(control<QLabel>(web(), "waitingRequests")->isVisible(), false);
    }

    // Requests still waiting when the screen is closed are not sent, and the operator is
    // told which.
    void requestsLeftWaitingByAClosedScreenAreRefusedAloud()
    {
        search("k7t0001");
        QVERIFY(sim.setFault("/olt/onu_status.php=slow,delay_ms=1000"));
        sim.clearLog();
        click("checkOnuButton");
        click("rebootOnuButton");
        click("resetOnuButton");
        QCOMPARE(web()->waitingRequests(), QStringList({"REBOOT ONU", "RESET ONU"}));
        QPointer<QWidget> open(screen);
        test::frameOf(screen)->close();
        QTRY_VERIFY(!open);
        screen = nullptr;
        QCOMPARE(t->dialogs().texts(), QStringList{"NOT SENT, THE WINDOW WAS CLOSED WHILE THEY WAITED THEIR TURN: REBOOT ONU, RESET ONU"});
        QCOMPARE(t->dialogs().last().title, QString("K7T FTTH"));
        QTest::qWait(1500); // the slow answer's time, and more
        QVERIFY(sim.clearFaults());
        QCOMPARE(sim.requestsTo("/olt/onu_restart.php").size(), 0);
        QCOMPARE(sim.requestsTo("/olt/onu_reset.php").size(), 0);
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(OnuConfigTest)
#include "tst_onuconfig.moc"
