// The customer screen with the outside services of the simulator: CHECK LDAP reading
// the LDAP tool's result page, MTNL with the registration portal, the MAC completion
// through the OLT gateway, CHECK VLAN, OPEN OLT on an OLT page over HTTPS, the labels
// that open the default browser; and a registration from the directory look-up to the
// customer on the complaint screen.
#include "core/Settings.h"
#include "widgets/LinkButton.h"
#include "widgets/ResultGrid.h"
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
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace k7t;
using test::control;
using test::NocSim;

namespace {

// The shipped simulator data, with directory entries for the layout's edge cases (and
// one whose last line is long, so that half of its result page holds four whole
// lines), an ONU whose last digits are unique, and MAC answers one character short and
// long; its pages' source ends lines with `lineEnds` ("CRLF" or "LF").
QString writeSimData(const QString& folder, const QString& lineEnds)
{
    QFile shipped(K7T_SOURCE_DIR "/tools/noc-sim/noc-sim-data.json");
    if (!shipped.open(QIODevice::ReadOnly)) return {};
    QJsonObject data = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonArray directory = data.value("directory").toArray();
    directory.append(QJsonObject{{"userId", "dash.user@ftth.pune1"}, {"name", "DASH USER"}, {"telephone", "020-2699-0011"},
                                 {"directoryNumber", "2026990011"}, {"status", "SAFE CUSTODY"}, {"ssa", "PUNE"}, {"circle", "MAHARASHTRA,WEST"}});
    directory.append(QJsonObject{{"userId", "long.line@ftth.pune1"}, {"name", "LONG LINE"}, {"telephone", "020-2699-0012"},
                                 {"directoryNumber", "2026990012"}, {"status", "ACTIVE"}, {"ssa", "SATARA"}, {"circle", "GOA"},
                                 {"location", "OU=BROADBAND/" + QString("PUNE-EAST-EXCHANGE-CABINET-7/").repeated(14)}});
    data.insert("directory", directory);
    data.insert("lineEnds", lineEnds);
    QJsonArray onus = data.value("onus").toArray();
    onus.append(QJsonObject{{"mac", "E4:5F:01:9C:3B:7D"}, {"serial", "ZTEG019999"}, {"olt", "10.1.1.1"}, {"pon", "1/1/9:9"}});
    data.insert("onus", onus);
    QJsonObject answers = data.value("macAnswers").toObject();
    answers.insert("AB:83", "ONU MAC : AA:BB:CC:00:08:03 | ONLINE | SN ZTEG99000083 | PON 1/1/8:3---------------");
    answers.insert("AB:85", "ONU MAC : AA:BB:CC:00:08:05 | ONLINE | SN ZTEG99000085 | PON 1/1/8:5-----------------");
    // 83 characters and a line break: 84 as a browser counts it, 85 as the gateway's layout does.
    answers.insert("AB:82", "ONU MAC : AA:BB:CC:00:08:02 | ONLINE | SN ZTEG99000082 | PON 1/1/8:2--------------\r\n-");
    data.insert("macAnswers", answers);
    const QString file = folder + "/sim-data-" + lineEnds + ".json";
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(data).toJson());
    return file;
}

} // namespace

class CustomerToolsTest : public QObject {
    Q_OBJECT

    QTemporaryDir simDir;
    NocSim sim;   // pages with CR LF in their source
    NocSim lfSim; // the same pages with LF
    std::unique_ptr<test::ScreenFixture> t;
    QWidget* screen = nullptr;

    using Where = std::source_location;
    template <typename T>
    T* c(const char* name, QWidget* on = nullptr, const Where& where = Where::current())
    {
        return control<T>(on ? on : screen, name, where);
    }
    QLineEdit* text(const char* name, const Where& where = Where::current()) { return c<QLineEdit>(name, nullptr, where); }
    QComboBox* box(const char* name, const Where& where = Where::current()) { return c<QComboBox>(name, nullptr, where); }
    void click(const char* name, const Where& where = Where::current()) { c<QPushButton>(name, nullptr, where)->click(); }
    WebView* view(const char* name = "toolView") { return c<WebView>(name); }

    // The simulator whose pages end their lines with `lineEnds`, now the screen's.
    NocSim& serving(const QString& lineEnds)
    {
        NocSim& on = lineEnds == "LF" ? lfSim : sim;
        t->useSimulator(on);
        return on;
    }
    // Each row of a table, once with pages served with CR LF and once with LF.
    static void addLineEndColumn() { QTest::addColumn<QString>("lineEnds"); }
    template <typename Row>
    static void rowsForBothLineEnds(const char* name, Row&& row)
    {
        for (const char* ends : {"CRLF", "LF"}) row(QTest::newRow(qPrintable(QString("%1, %2").arg(name, ends))) << QString(ends));
    }

    // CHECK LDAP for `user`.
    void checkLdap(const QString& user)
    {
        text("userIdEdit")->setText(user);
        click("checkLdapButton");
    }
    // The kept telephone number, as the Wi-Fi credentials show it once a provider is chosen.
    QString keptTelephone()
    {
        test::choose(box("ngnProviderCombo"), "NEW");
        return text("wifiEdit")->text().section('/', 1);
    }

private slots:
    void initTestCase()
    {
        for (NocSim* on : {&sim, &lfSim}) {
            const QString data = writeSimData(simDir.path(), on == &sim ? "CRLF" : "LF");
            QVERIFY(!data.isEmpty());
            QVERIFY2(on->start(data), qPrintable(on->errorText()));
        }
    }

    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim);
        t->app().currentUser().set("NOC ONE");
        for (const char* c : {"MAHARASHTRA", "DELHI", "GUJARAT"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        t->exec("insert into ssa(circle,SSA) values('DELHI','NEW DELHI ')");
        t->exec("insert into ssa(circle,SSA) values('DELHI','EAST DELHI')");
        t->exec("insert into ssa(circle,SSA) values('MAHARASHTRA','PUNE')");
        const QString fe = "insert into FE(circle,ssa,CLUSTER,name,mobile) values(";
        t->exec(fe + "'MAHARASHTRA','PUNE','PUNE EAST','RAVI KUMAR','9800000001')");
        t->exec(fe + "'DELHI','EAST DELHI','SHAHDARA','MOHAN LAL','9811111111')");
        const QString olt = "insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values(";
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','1001','NA','NA','SN1')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','1002','NA','NA','SN2')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-2','FTTH','1200','2001','NA','NA','SN3')");
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-AP-1','AF','1150','3001','NA','NA','SN4')");
        t->exec("insert into af_site(circle,ssa,site,ip) values('MAHARASHTRA','PUNE','PUNE-OLT-1','10.1.1.1')");
        t->exec(QString("insert into af_site(circle,ssa,site,ip) values('MAHARASHTRA','PUNE','PUNE-OLT-2','127.0.0.1:%1')").arg(sim.httpsPort()));
        t->exec("insert into NGN(ngn_provider,circle,sip_domain,voip_vlan) values('NEW','MAHARASHTRA','ims.mh.zeza','101')");
        control<QAction>(&t->mainWindow(), "openCustomerAction")->trigger();
        screen = t->screen("customerScreen");
        QVERIFY(screen);
        for (NocSim* on : {&sim, &lfSim}) {
            on->clearLog();
            QVERIFY(on->clearFaults());
        }
    }
    void cleanup() { t.reset(); }

    // The road of a new subscriber: the directory fills the screen, the operator
    // chooses site, pair, engineer and provider, types the ONU's last four digits, and
    // SUBMIT stores a customer that the complaint screen then finds with its closed
    // installation complaint.
    void registrationFromDirectoryToComplaintScreen()
    {
        checkLdap("k7t0100001");
        QVERIFY(t->dialogs().boxes().isEmpty());
        const auto searches = sim.requestsTo("/easyldapbeta/search");
        QCOMPARE(searches.size(), 1);
        QCOMPARE(NocSim::queryValue(searches.first(), "UserName"), QString("k7t0100001"));
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0100001"));
        QCOMPARE(box("circleCombo")->currentText(), QString("MAHARASHTRA"));
        QCOMPARE(box("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(box("serviceCombo")->currentText(), QString("FTTH"));
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-OLT-1", "PUNE-OLT-2"}));
        QCOMPARE(test::items(box("engineerCombo")), QStringList({"RAVI KUMAR 9800000001"}));

        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1002");
        test::choose(box("engineerCombo"), "RAVI KUMAR 9800000001");
        QCOMPARE(text("clusterEdit")->text(), QString("PUNE EAST"));
        test::choose(box("ngnProviderCombo"), "NEW");
        QCOMPARE(text("voiceDomainEdit")->text(), QString("ims.mh.zeza/101"));
        QCOMPARE(text("voiceAccountEdit")->text(), QString("9102026990001/1234"));
        QCOMPARE(text("wifiEdit")->text(), QString("K7T-ZEZA-02026990001/02026990001"));
        text("macEdit")->setText("3B7D");
        test::leave(text("macEdit"));
        QCOMPARE(text("macEdit")->text(), QString("E4:5F:01:9C:3B:7D"));
        text("nameEdit")->setText("SWATI KULKARNI");
        text("addressEdit")->setText("12, FC ROAD");
        text("mobileEdit")->setText("9822000001");
        t->dialogs().clear();
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"}));
        QCOMPARE(t->rows("select DN, status, indicator, LDAP, PHONE, SERVICE, AP from cdata where id='k7t0100001'"),
                 QStringList({"2026990001|ACTIVE|02026990001|0|02026990001|FTTH|PUNE-OLT-1"}));
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='1002'"), QStringList({"k7t0100001|E4:5F:01:9C:3B:7D"}));

        control<QAction>(&t->mainWindow(), "openComplaintAction")->trigger();
        QWidget* complaints = t->screen("complaintScreen");
        QVERIFY(complaints);
        control<QLineEdit>(complaints, "userIdEdit")->setText("k7t0100001");
        control<QPushButton>(complaints, "searchButton")->click();
        QCOMPARE(control<QLineEdit>(complaints, "customerNameEdit")->text(), QString("SWATI KULKARNI"));
        auto* grid = control<ResultGrid>(complaints, "oldComplaintsGrid");
        QCOMPARE(grid->rows(), 2);
        // Its one complaint: the installation, closed.
        QCOMPARE(grid->textAt(1, 0), t->value("select ID from complain where [user id]='k7t0100001' and description='NEW CONNECTION CONFIGURATION' and status='CLOSED'"));
    }

    void unknownUserIdIsSaid_data()
    {
        addLineEndColumn();
        rowsForBothLineEnds("unknown", [](QTestData&) {});
    }
    void unknownUserIdIsSaid()
    {
        QFETCH(QString, lineEnds);
        serving(lineEnds);
        checkLdap("nobody.here");
        QCOMPARE(t->dialogs().texts(), QStringList({"USER NOT FOUND"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(text("userIdEdit")->text(), QString("nobody.here"));
        QCOMPARE(box("circleCombo")->currentText(), QString());
        QCOMPARE(box("serviceCombo")->currentText(), QString());
        QCOMPARE(keptTelephone(), QString());
    }

    // The result page read exactly: the service from the part after "@", the
    // telephone without its dashes, a circle with commas in it.
    void directoryPageReadExactly_data()
    {
        addLineEndColumn();
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("ssa");
        QTest::addColumn<QString>("circle");
        rowsForBothLineEnds("7 after @", [](QTestData& row) { row << "meera.naik@af.pune" << "AF" << "02026990004" << "PUNE" << "MAHARASHTRA"; });
        rowsForBothLineEnds("8 after @", [](QTestData& row) { row << "arjun.rao@ftth.surat" << "FTTH" << "02612990005" << "SURAT" << "GUJARAT"; });
        rowsForBothLineEnds("two dashes, circle with a comma",
                            [](QTestData& row) { row << "dash.user@ftth.pune1" << "FTTH" << "02026990011" << "PUNE" << "MAHARASHTRA,WEST"; });
    }
    void directoryPageReadExactly()
    {
        QFETCH(QString, lineEnds);
        serving(lineEnds);
        QFETCH(QString, user);
        QFETCH(QString, service);
        QFETCH(QString, telephone);
        QFETCH(QString, ssa);
        QFETCH(QString, circle);
        checkLdap(user);
        QVERIFY(t->dialogs().boxes().isEmpty());
        QCOMPARE(box("serviceCombo")->currentText(), service);
        QCOMPARE(box("ssaCombo")->currentText(), ssa);
        QCOMPARE(box("circleCombo")->currentText(), circle);
        QCOMPARE(keptTelephone(), telephone);
        // The sites of the service found.
        QCOMPARE(test::items(box("siteCombo")), service == "AF" && circle == "MAHARASHTRA" ? QStringList{"PUNE-AP-1"} : QStringList{});
    }

    // A look-up shows only what it found. After customer A is looked up and worked on
    // (site, pair, engineer, voice provider, name typed), the look-up of another
    // subscriber replaces all of it, or clears it when it finds nobody (or cannot
    // read the tool's page); the operator then goes on as the screen lets them, and
    // the write that follows touches no row of A and carries nothing of A.
    void lookupReplacesTheRecord_data()
    {
        QTest::addColumn<QString>("tool");   // the second look-up: "CHECK LDAP" or "MTNL"
        QTest::addColumn<QString>("typed");  // the user ID typed for it
        QTest::addColumn<QString>("fault");  // a fault of the LDAP tool's pages
        QTest::addColumn<QStringList>("shown"); // user ID, circle, SSA, service, kept telephone
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<QStringList>("engineers");
        QTest::addColumn<bool>("stored"); // whether the operator can store the second subscriber
        QTest::newRow("A then nobody") << "CHECK LDAP" << "nobody.here" << QString() << QStringList{"nobody.here", "", "", "", ""}
                                       << QStringList{} << QStringList{} << false;
        QTest::newRow("A then B") << "CHECK LDAP" << "k7t0100002" << QString()
                                  << QStringList{"k7t0100002", "GUJARAT", "SURAT", "FTTH", "02612990002"} << QStringList{"SURAT-OLT-1"}
                                  << QStringList{"NAYAN DESAI 9822222222"} << true;
        QTest::newRow("A then B, tool failing") << "CHECK LDAP" << "k7t0100002" << "/easyldapbeta/search=500"
                                                << QStringList{"k7t0100002", "", "", "", ""} << QStringList{} << QStringList{} << false;
        QTest::newRow("A then an MTNL number") << "MTNL" << "23456789" << QString()
                                               << QStringList{"23456789", "DELHI", "", "", "1123456789"} << QStringList{} << QStringList{}
                                               << false;
    }
    void lookupReplacesTheRecord()
    {
        QFETCH(QString, tool);
        QFETCH(QString, typed);
        QFETCH(QString, fault);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sites);
        QFETCH(QStringList, engineers);
        QFETCH(bool, stored);
        t->exec("insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values('GUJARAT','SURAT','SURAT-OLT-1','FTTH','1400','4001','NA','NA','SN5')");
        t->exec("insert into FE(circle,ssa,CLUSTER,name,mobile) values('GUJARAT','SURAT','SURAT CITY','NAYAN DESAI','9822222222')");

        // Customer A, registered; then a second one of A's pairs chosen, as for a second line.
        checkLdap("k7t0100001");
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1001");
        test::choose(box("engineerCombo"), "RAVI KUMAR 9800000001");
        test::choose(box("ngnProviderCombo"), "NEW");
        text("nameEdit")->setText("SWATI KULKARNI");
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"}));
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1002");
        const auto rowsOfA = [&] {
            return t->rows("select * from cdata where id='k7t0100001'") + t->rows("select * from complain where [user id]='k7t0100001'")
                   + t->rows("select * from OLT where ID='k7t0100001' or IN_VLAN='1002'");
        };
        const QStringList before = rowsOfA();
        QCOMPARE(before.size(), 4);
        const QStringList othersBefore = t->rows("select * from OLT where ID<>'k7t0100001' and IN_VLAN<>'1002'");

        if (!fault.isEmpty()) QVERIFY2(sim.setFault(fault), qPrintable(sim.errorText()));
        t->dialogs().clear();
        text("userIdEdit")->setText(typed);
        click(tool == "MTNL" ? "mtnlButton" : "checkLdapButton");
        const QStringList said = typed == "nobody.here" ? QStringList{"USER NOT FOUND"} : QStringList{};
        QCOMPARE(t->dialogs().texts(), said);

        // Only what the look-up found; every other field as the screen opens.
        QCOMPARE(text("userIdEdit")->text(), shown[0]);
        QCOMPARE(box("circleCombo")->currentText(), shown[1]);
        QCOMPARE(box("ssaCombo")->currentText(), shown[2]);
        QCOMPARE(box("serviceCombo")->currentText(), shown[3]);
        QCOMPARE(test::items(box("siteCombo")), sites);
        QCOMPARE(test::items(box("engineerCombo")), engineers);
        const QStringList ssas = tool == "MTNL" ? QStringList{"EAST DELHI", "NEW DELHI"} : QStringList{};
        QCOMPARE(test::items(box("ssaCombo")), ssas);
        QCOMPARE(box("siteCombo")->currentText(), QString("NA"));
        QCOMPARE(box("innerVlanCombo")->count(), 0);
        for (const char* empty : {"innerVlanCombo", "engineerCombo", "ngnProviderCombo"}) QCOMPARE(box(empty)->currentText(), QString());
        for (const char* empty : {"engineerMobileEdit", "clusterEdit", "voiceDomainEdit", "voiceAccountEdit", "wifiEdit"}) QCOMPARE(text(empty)->text(), QString());
        const QList<std::pair<const char*, QString>> opening = {{"nameEdit", "NA"}, {"addressEdit", "NA"}, {"mobileEdit", "99"}, {"macEdit", "CC:2D:E0:0C:8A:5A"}};
        for (const auto& [name, initial] : opening) QCOMPARE(text(name)->text(), initial);
        QCOMPARE(c<QLabel>("outerVlanLabel")->text(), QString());
        QCOMPARE(c<LinkButton>("oltIpLink")->text(), QString("OLT IP"));
        QVERIFY(!c<QPushButton>("submitButton")->isEnabled());

        // The operator goes on with what the screen offers, leaving the voice provider.
        text("nameEdit")->setText("SECOND SUBSCRIBER");
        if (box("siteCombo")->count() > 0) test::choose(box("siteCombo"), box("siteCombo")->itemText(0));
        if (box("innerVlanCombo")->count() > 0) test::choose(box("innerVlanCombo"), box("innerVlanCombo")->itemText(0));
        if (box("engineerCombo")->count() > 0) test::choose(box("engineerCombo"), box("engineerCombo")->itemText(0));
        t->dialogs().clear();
        click("submitButton");
        QCOMPARE(rowsOfA(), before);
        const QStringList written = t->rows("select * from cdata where id<>'k7t0100001'")
                                    + t->rows("select * from complain where [user id]<>'k7t0100001'")
                                    + t->rows("select * from OLT where ID<>'NA' and ID<>'k7t0100001'");
        QCOMPARE(t->rows("select id from cdata where id<>'k7t0100001'"), stored ? QStringList{typed} : QStringList{});
        if (stored) {
            QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"}));
            QCOMPARE(t->rows("select ID from OLT where IN_VLAN='4001'"), QStringList{typed});
            QCOMPARE(t->rows("select circle, ssa, DN, PHONE, nas_ip, [CPE TYPE], OTC from cdata where id='" + typed + "'"),
                     QStringList{"GUJARAT|SURAT|2612990002|02612990002|/|/|/"});
        } else {
            QCOMPARE(t->rows("select * from OLT where ID<>'k7t0100001' and IN_VLAN<>'1002'"), othersBefore);
        }
        for (const QString& row : written) {
            QVERIFY2(!row.contains("2026990001"), qPrintable(row)); // A's telephone and directory number
            QVERIFY2(!row.contains("PUNE"), qPrintable(row));       // A's SSA and sites
        }
        QCOMPARE(keptTelephone(), shown[4]);
    }

    // The record on screen is stored only under the user ID it was looked up by: a user
    // ID typed over it (or after CLEAR) is refused until it is looked up itself.
    void submitRefusesAUserIdNotLookedUp_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("typed over") << false;
        QTest::newRow("typed after CLEAR") << true;
    }
    void submitRefusesAUserIdNotLookedUp()
    {
        QFETCH(bool, cleared);
        checkLdap("k7t0100001");
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1001");
        test::choose(box("engineerCombo"), "RAVI KUMAR 9800000001");
        if (cleared) {
            click("clearButton");
            box("circleCombo")->setEditText("MAHARASHTRA"); // as the one before showed them
            box("ssaCombo")->setEditText("PUNE");
            text("addressEdit")->setText("NA");
        }
        text("userIdEdit")->setText("k7t0100009");
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"THE RECORD SHOWN WAS LOOKED UP FOR USER NAME k7t0100001, NOT k7t0100009. PRESS CHECK LDAP (MTNL FOR AN MTNL LINE) AGAIN."}));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->value("select count(*) from cdata"), QString("0"));
        QCOMPARE(t->value("select count(*) from complain"), QString("0"));
        QCOMPARE(t->value("select ID from OLT where IN_VLAN='1001'"), QString("NA"));
        QVERIFY(!c<QPushButton>("submitButton")->isEnabled());

        // The user ID it was looked up by is stored.
        text("userIdEdit")->setText("k7t0100001");
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1001");
        t->dialogs().clear();
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"}));
    }

    // For MTNL the telephone number is typed as the user ID: the circle is DELHI, its
    // SSAs fill the list, the portal's answer stays in the view.
    void mtnlLooksUpThePortal_data()
    {
        addLineEndColumn();
        rowsForBothLineEnds("portal", [](QTestData&) {});
    }
    void mtnlLooksUpThePortal()
    {
        QFETCH(QString, lineEnds);
        const NocSim& on = serving(lineEnds);
        text("userIdEdit")->setText("23456789");
        click("mtnlButton");
        const auto enquiries = on.requestsTo("/elite/enquiry");
        QCOMPARE(enquiries.size(), 1);
        QVERIFY2(QJsonDocument(enquiries.first().value("form").toArray()).toJson(QJsonDocument::Compact).contains(R"(["telno","23456789"])"),
                 qPrintable(QJsonDocument(enquiries.first()).toJson()));
        QVERIFY2(view()->bodyText().contains("SUNITA VERMA"), qPrintable(view()->bodyText()));
        QCOMPARE(box("circleCombo")->currentText(), QString("DELHI"));
        QCOMPARE(test::items(box("ssaCombo")), QStringList({"EAST DELHI", "NEW DELHI"}));
        QVERIFY(t->dialogs().boxes().isEmpty());
        test::choose(box("ssaCombo"), "EAST DELHI");
        QCOMPARE(test::items(box("engineerCombo")), QStringList({"MOHAN LAL 9811111111"}));
        QCOMPARE(keptTelephone(), QString("1123456789"));
    }

    // The field leaving: what is sent, and the answer taken only at its exact length.
    void macCompletion_data()
    {
        addLineEndColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("result");
        rowsForBothLineEnds("last four digits", [](QTestData& row) { row << "3B7D" << "3B:7D" << "E4:5F:01:9C:3B:7D"; });
        rowsForBothLineEnds("83 characters", [](QTestData& row) { row << "AB83" << "AB:83" << "AB:83"; });
        rowsForBothLineEnds("85 characters", [](QTestData& row) { row << "AB85" << "AB:85" << "AB:85"; });
        rowsForBothLineEnds("83 characters and a line break", [](QTestData& row) { row << "AB82" << "AB:82" << "AB:82"; });
        QTest::newRow("twelve digits") << "CRLF" << "E45F019C3B7D" << "E4:7D" << "E4:7D";
        QTest::newRow("with colons") << "CRLF" << "01:9C:3B:7D" << "01:9C:3B:7D" << "E4:5F:01:9C:3B:7D";
    }
    void macCompletion()
    {
        QFETCH(QString, lineEnds);
        const NocSim& on = serving(lineEnds);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, result);
        text("macEdit")->setText(typed);
        test::leave(text("macEdit"));
        QCOMPARE(text("macEdit")->text(), result);
        QCOMPARE(t->dialogs().texts(), QStringList({"PRESS OK TO IMPORT MAC"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T CRM"));
        const auto asked = on.requestsTo("/olt/onu_mac.php");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(NocSim::queryValue(asked.first(), "ip"), QString("OLT IP"));
        QCOMPARE(NocSim::queryValue(asked.first(), "mac"), sent);
    }

    // When the LDAP tool's page fails (refused, an error, cut short, or not there), CHECK
    // LDAP reads nothing from it and says nothing, and goes on: the service from the user
    // ID, the sites and the engineers of the circle and SSA the screen shows. A page cut
    // short is no answer, though the part that came holds four whole lines.
    void checkLdapWithoutItsPageFillsTheLists_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("search page HTTP 500") << "/easyldapbeta=500" << true;
        QTest::newRow("search page reset") << "/easyldapbeta=reset" << true;
        QTest::newRow("search page cut short") << "/easyldapbeta=truncate" << true;
        QTest::newRow("result HTTP 500") << "/easyldapbeta/search=500" << true;
        QTest::newRow("result cut short") << "/easyldapbeta/search=truncate" << true;
        QTest::newRow("result cut short after its text") << "/easyldapbeta/search=truncate,short_by=9" << true;
        QTest::newRow("tool unreachable") << QString() << false;
    }
    void checkLdapWithoutItsPageFillsTheLists()
    {
        QFETCH(QString, fault);
        QFETCH(bool, reachable);
        if (!fault.isEmpty()) QVERIFY2(sim.setFault(fault), qPrintable(sim.errorText()));
        if (!reachable) t->app().settings().set(Setting::LdapToolBaseUrl, QString("http://127.0.0.1:%1").arg(test::freePort()));
        box("circleCombo")->setEditText("MAHARASHTRA");
        box("ssaCombo")->setEditText("PUNE");
        checkLdap("long.line@ftth.pune1");
        QCOMPARE(t->dialogs().texts(), QStringList());
        QCOMPARE(text("userIdEdit")->text(), QString("long.line@ftth.pune1"));
        QCOMPARE(box("circleCombo")->currentText(), QString("MAHARASHTRA"));
        QCOMPARE(box("ssaCombo")->currentText(), QString("PUNE"));
        QCOMPARE(box("serviceCombo")->currentText(), QString("FTTH"));
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-OLT-1", "PUNE-OLT-2"}));
        QCOMPARE(test::items(box("engineerCombo")), QStringList({"RAVI KUMAR 9800000001"}));
        QCOMPARE(keptTelephone(), QString());
        if (reachable) QVERIFY(!sim.requestsTo(fault.section('=', 0, 0)).isEmpty());

        // The whole page is read.
        QVERIFY(sim.clearFaults());
        t->useSimulator(sim);
        checkLdap("long.line@ftth.pune1");
        QCOMPARE(box("circleCombo")->currentText(), QString("GOA"));
        QCOMPARE(box("ssaCombo")->currentText(), QString("SATARA"));
        QCOMPARE(keptTelephone(), QString("02026990012"));
    }

    // A MAC answer cut short is no answer: the field keeps what was sent, also when the
    // part that came holds the whole 84 characters.
    void macAnswerCutShortIsNoAnswer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("half") << "/olt/onu_mac.php=truncate";
        QTest::newRow("after its text") << "/olt/onu_mac.php=truncate,short_by=9";
    }
    void macAnswerCutShortIsNoAnswer()
    {
        QFETCH(QString, fault);
        QVERIFY2(sim.setFault(fault), qPrintable(sim.errorText()));
        text("macEdit")->setText("3B7D");
        test::leave(text("macEdit"));
        QCOMPARE(text("macEdit")->text(), QString("3B:7D"));
        QCOMPARE(t->dialogs().texts(), QStringList({"PRESS OK TO IMPORT MAC"}));
        QCOMPARE(sim.requestsTo("/olt/onu_mac.php").size(), 1);
    }

    void checkVlanAsksTheGateway()
    {
        box("circleCombo")->setEditText("MAHARASHTRA");
        box("ssaCombo")->setEditText("PUNE");
        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1001");
        click("checkVlanButton");
        QTRY_COMPARE(sim.requestsTo("/olt/vlan_check.php").size(), 1);
        const QJsonObject asked = sim.requestsTo("/olt/vlan_check.php").first();
        QCOMPARE(NocSim::query(asked), (QList<QPair<QString, QString>>{{"ip", "10.1.1.1"}, {"vlan", "1001"}}));
    }

    // The OLT signs its own certificate: the operator is warned and goes on, and the
    // screen logs in with the OLT's user and password.
    void openOltLogsIn()
    {
        box("circleCombo")->setEditText("MAHARASHTRA");
        box("ssaCombo")->setEditText("PUNE");
        test::choose(box("serviceCombo"), "FTTH");
        test::choose(box("siteCombo"), "PUNE-OLT-2");
        t->dialogs().answerNext(true);
        click("openOltButton");
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QCOMPARE(t->dialogs().last().title, QString("CERTIFICATE WARNING"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Question);
        QList<QJsonObject> posts;
        for (const QJsonObject& r : sim.requestsTo("/"))
            if (r.value("method").toString() == "POST") posts << r;
        QCOMPARE(posts.size(), 1);
        const QByteArray form = QJsonDocument(posts.first().value("form").toArray()).toJson(QJsonDocument::Compact);
        QCOMPARE(form, QByteArray(R"([["User","admin"],["pass","k5pm@t827396"]])"));
        QVERIFY2(view()->bodyText().contains("Logged in as admin."), qPrintable(view()->bodyText()));
    }

    // The labels open the default browser: the web phone calling the subscriber, the OLT.
    void labelsOpenTheDefaultBrowser()
    {
        checkLdap("k7t0100001");
        c<LinkButton>("callSubscriberLink")->click();
        QCOMPARE(t->desktop().openedUrls().size(), 1);
        const QUrl phone = t->desktop().openedUrls().last();
        QCOMPARE(phone.path(), QString("/webphone/click2call.html"));
        const QUrlQuery q(phone);
        QCOMPARE(q.queryItemValue("wp_callto", QUrl::FullyDecoded), QString("002026990001"));
        QCOMPARE(q.queryItemValue("wp_autoaction", QUrl::FullyDecoded), QString("1"));
        QCOMPARE(q.queryItemValue("wp_serveraddress", QUrl::FullyDecoded), QString("127.0.0.1:5060"));

        test::choose(box("siteCombo"), "PUNE-OLT-1");
        c<LinkButton>("oltIpLink")->click();
        QCOMPARE(t->desktop().openedUrls().last(), QUrl("https://10.1.1.1"));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void oltLabelWithoutAnAddress_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("message");
        QTest::newRow("no site chosen") << "" << "NO SITE CHOSEN: CHOOSE THE SITE FIRST";
        QTest::newRow("a site without an address after one with") << "PUNE-AP-1" << "NO OLT IP FOR SITE PUNE-AP-1";
    }
    // The OLT IP label opens no browser on its caption or on the address of a site
    // chosen before, and says why.
    void oltLabelWithoutAnAddress()
    {
        QFETCH(QString, site);
        QFETCH(QString, message);
        t->desktop().record();
        if (!site.isEmpty()) {
            checkLdap("k7t0100001");
            test::choose(box("siteCombo"), "PUNE-OLT-1");
            test::choose(box("serviceCombo"), "AF");
            test::choose(box("siteCombo"), site);
            QCOMPARE(c<LinkButton>("oltIpLink")->text(), QString("10.1.1.1"));
        }
        t->dialogs().clear();
        c<LinkButton>("oltIpLink")->click();
        QVERIFY(t->desktop().openedUrls().isEmpty());
        QCOMPARE(t->dialogs().texts(), QStringList{message});
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(CustomerToolsTest)
#include "tst_customertools.moc"
