// The fault desk on the demo data, as a new operator tries it with the simulator and a
// real mail server: a fault opened on a site, updated, closed; an outage closed on the
// SLA screen; an SSA contact edited, and the next fault mail goes to it. The mails' fixed
// copies come from a settings file written by hand, lists with ";" and with ",".
#include "k7t-admin/Admin.h"
#include "widgets/LinkButton.h"
#include "widgets/ResultGrid.h"
#include "support/NocSim.h"
#include "support/ScreenFixture.h"
#include "support/TestMain.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace k7t;
using test::control;

// Walks the demo data the way a new operator would. The simulator and the SMTP sink start once for
// the whole test case, and the fixture is rebuilt for each test. Each test therefore starts from
// freshly seeded demo data, while the sink's mail list keeps growing across tests.
class FaultDemoWalkTest : public QObject {
    Q_OBJECT

    test::NocSim sim_;
    // The sink keeps every message it has received, so the tests count mails relative to a size
    // taken before the action rather than from zero.
    test::SmtpSink smtp_;
    // Built in init and reset in cleanup, so each test gets its own application, database,
    // settings and scripted dialogs.
    std::unique_ptr<test::ScreenFixture> t;

    // Picks item 0 in each named list, in the order given. The order matters because each choice
    // fills the next list: a circle lists its SSAs, an SSA its sites, a site its equipment.
    static void chooseFirst(QWidget* screen, std::initializer_list<const char*> boxes)
    {
        for (const char* name : boxes) {
            auto* box = control<QComboBox>(screen, name);
            // An empty list here means the choice before it filled nothing; the failure names the
            // box that came up empty.
            QVERIFY2(box->count() > 0, name);
            test::choose(box, box->itemText(0));
        }
    }

private slots:
    void initTestCase()
    {
        // Both servers must be listening before any fixture points at them; on failure the message
        // carries the server's own error text.
        QVERIFY2(sim_.start(), qPrintable(sim_.errorText()));
        QVERIFY2(smtp_.start(), qPrintable(smtp_.errorText()));
    }
    void init()
    {
        // The fixture brings a fresh application; the simulator then stands in for the outside
        // services and the SMTP URL is pointed at the sink.
        t = std::make_unique<test::ScreenFixture>();
        t->useSimulator(sim_);
        t->app().settings().set(Setting::SmtpUrl, smtp_.url());
        // The settings file is written by hand with CR LF line ends. One copy list uses bare ";"
        // and the other ", ", so loading it exercises both separators.
        const QString file = t->dir() + "/by-hand.ini";
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The open-mail list has three addresses and the update-mail list has two; the walk later
        // checks for every one of them.
        ini.write("[K7T]\r\nFaultOpenMailCc=noc.head@k7t.local;ops@k7t.local;sla.desk@k7t.local\r\n"
                  "FaultUpdateMailCc=noc.head@k7t.local, ops@k7t.local\r\n");
        ini.close();
        // Only the two copy lists are taken from the loaded file; every other setting stays as the
        // fixture and the simulator set it.
        const Settings byHand = Settings::load(file);
        for (const Setting copies : {Setting::FaultOpenMailCc, Setting::FaultUpdateMailCc})
            t->app().settings().set(copies, byHand.value(copies));
        admin::SeedOptions seed;
        seed.customers = 30;
        seed.complaints = 10;
        // Seeded times come from the application's own clock, so the screens and the seeded rows
        // agree on what "now" is.
        seed.now = t->app().clock().now();
        const QString error = admin::seedDemo(t->app().database(), seed);
        // seedDemo returns an empty string on success and the error's text otherwise.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The demo operator logged in on this workstation: the login records its MAC.
        t->exec("UPDATE CRM SET STATUS='ACTIVE',MAC='" + t->app().workstation().MACAddressWMI() + "' WHERE CRM_ID='" + admin::kDemoOperatorId + "'");
    }
    // Destroys the fixture and with it the screens and the database connection, before the next
    // init builds new ones.
    void cleanup() { t.reset(); }

    // Opens, updates and closes one fault, closes an outage, edits a contact, then opens a second
    // fault whose mail must carry the edited address.
    void openUpdateCloseAFaultThenEditAContact()
    {
        QWidget* faults = t->open("faultScreen");
        QVERIFY(faults);
        // The chosen texts are read back just below, because the expected subject and recipients
        // are built from whatever the demo data put first.
        chooseFirst(faults, {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo"});
        test::choose(control<QComboBox>(faults, "faultKindCombo"), "SITE DOWN");
        const QString circle = control<QComboBox>(faults, "circleCombo")->currentText();
        const QString ssa = control<QComboBox>(faults, "ssaCombo")->currentText();
        const QString site = control<QComboBox>(faults, "siteCombo")->currentText();
        const qsizetype mailsBefore = smtp_.messages().size();
        // Yes to the reminder question sends the opening mail to the SSA's contacts as well, not
        // only to the circle head.
        t->dialogs().answerNext(true);
        control<QPushButton>(faults, "openFaultButton")->click();
        // value(0) yields an empty string if no dialog appeared, so the check below fails and
        // prints every dialog text joined by " | ".
        const QString opened = t->dialogs().texts().value(0);
        QVERIFY2(opened.startsWith("Fault Submitted Successfully with FT No"), qPrintable(t->dialogs().texts().join(" | ")));
        // The number is everything after the fixed prefix; no separator stands between the prefix
        // and the digits.
        const QString number = opened.mid(QString("Fault Submitted Successfully with FT No").size());

        // The mail reaches the sink asynchronously, so the count is polled until it is one more
        // than before the click.
        QTRY_COMPARE(smtp_.messages().size(), mailsBefore + 1);
        const test::Mail openingMail = smtp_.messages().last();
        // The SSA lowercased with its blanks removed. For example "NEW CITY" becomes "newcity",
        // which is the form used in the demo's contact addresses checked below.
        const QString place = ssa.toLower().remove(' ');
        QCOMPARE(openingMail.subject, "K7T##" + circle + "##" + ssa + "##" + site + "##" + number);
        QVERIFY2(openingMail.to.contains("sde.bb." + place + "@zeza.local"), qPrintable(openingMail.to.join(",")));
        QVERIFY2(openingMail.to.contains("cbh." + circle.toLower() + "@k7t.local"), qPrintable(openingMail.to.join(",")));
        // Each copy must appear both in the Cc header and among the envelope recipients. A copy
        // present only in the header would never be delivered.
        for (const QString& copy : {"gm." + place + "@zeza.local", QString("noc.head@k7t.local"), QString("ops@k7t.local"), QString("sla.desk@k7t.local")})
            QVERIFY2(openingMail.cc.contains(copy) && openingMail.envelopeTo.contains(copy), qPrintable(copy + " not in " + openingMail.cc.join(",")));
        QVERIFY(openingMail.htmlBody.contains("FAULT ID : " + number));

        // Update: the FE, SDE BB, SDE TX, GM and circle head hear of it by SMS and WhatsApp.
        sim_.clearLog();
        // Clears the opening's dialog texts, so only the update's messages are left to inspect.
        t->dialogs().clear();
        // The number typed and the box left: it is leaving the box that loads the fault, and the
        // update acts only on a loaded fault.
        auto* ft = control<QLineEdit>(faults, "numberEdit");
        ft->setText(number);
        test::leave(ft);
        control<QPlainTextEdit>(faults, "noteEdit")->setPlainText("FIBRE CUT AT KM 4");
        t->dialogs().answerNext(true);
        control<QPushButton>(faults, "updateFaultButton")->click();
        // The log was cleared just before, so these are only the update's SMS requests.
        const auto sms = sim_.requestsTo("/api/swsendSingle.asp");
        QCOMPARE(sms.size(), 5);
        for (const QJsonObject& r : sms) {
            // Each SMS goes to digits only; the message shows the offending value when it fails.
            QVERIFY2(test::NocSim::queryValue(r, "sendto").contains(QRegularExpression("^[0-9]+$")), qPrintable(test::NocSim::queryValue(r, "sendto")));
            QVERIFY(test::NocSim::queryValue(r, "message").contains("FIBRE CUT AT KM 4"));
        }
        // The second mail since the walk began is the update's.
        QTRY_COMPARE(smtp_.messages().size(), mailsBefore + 2);
        QVERIFY(smtp_.messages().last().subject.endsWith("##" + number + "##UPDATE"));
        // These two copies come from the ", " list. An exact match shows the blank after each
        // comma was dropped when the list was split.
        for (const QString copy : {"noc.head@k7t.local", "ops@k7t.local"})
            QVERIFY2(smtp_.messages().last().cc.contains(copy), qPrintable(copy + " not in " + smtp_.messages().last().cc.join(",")));

        // Closing: the fault leaves the list.
        control<QPlainTextEdit>(faults, "noteEdit")->setPlainText("SPLICED");
        // Closing asks for confirmation, and this Yes answers it.
        t->dialogs().answerNext(true);
        control<QPushButton>(faults, "closeFaultButton")->click();
        QCOMPARE(t->value("select STATUS from BTS_FAULT where [fault id]=" + number), QString("CLOSED"));
        // Column 0 of the open-faults grid holds fault numbers; a closed fault must no longer
        // appear there.
        QVERIFY(!test::column(control<ResultGrid>(faults, "openFaultsGrid"), 0).contains(number));

        // An outage closed on the SLA screen.
        QWidget* sla = t->open("slaScreen");
        // The SLA screen is opened in the same fixture, on the same seeded database.
        QVERIFY(sla);
        // The highest-numbered unclosed outage in the seeded data. It is empty if the seed stored
        // no open outage, and the test stops there.
        const QString outage = t->value("select max(fault_id) from olt_status where status<>'CLOSED'");
        QVERIFY(!outage.isEmpty());
        control<QComboBox>(sla, "partyCombo")->setFocus();
        control<QLineEdit>(sla, "faultIdEdit")->setText(outage);
        // The first reason and the first party in their lists are enough to close the outage.
        test::choose(control<QComboBox>(sla, "rfoCombo"), control<QComboBox>(sla, "rfoCombo")->itemText(0));
        test::choose(control<QComboBox>(sla, "partyCombo"), control<QComboBox>(sla, "partyCombo")->itemText(0));
        control<QPushButton>(sla, "closeOutageButton")->click();
        // The outage's own row must now be closed.
        QCOMPARE(t->value("select status from olt_status where fault_id=" + outage), QString("CLOSED"));

        // The SSA's SDE BB gets a new address in the register the caption opens.
        QTest::mouseClick(control<LinkButton>(faults, "ssaRegisterLink"), Qt::LeftButton);
        // The register was opened by the fault screen's SSA caption. It must come up showing the
        // SSA that screen has chosen, as checked next.
        QWidget* contacts = t->screen("ssaContactRegister");
        QVERIFY(contacts);
        QCOMPARE(control<QLineEdit>(contacts, "ssaEdit")->text(), ssa);
        // Only the SDE BB address changes; the update must be confirmed with Yes.
        control<QLineEdit>(contacts, "sdeBbEmailEdit")->setText("new.bb@zeza.local");
        t->dialogs().answerNext(true);
        control<QPushButton>(contacts, "updateButton")->click();

        // Clears the dialogs so the second opening's messages start fresh.
        t->dialogs().clear();
        test::choose(control<QComboBox>(faults, "equipmentCombo"), control<QComboBox>(faults, "equipmentCombo")->itemText(0));
        t->dialogs().answerNext(true);
        // A second fault opened on the same site, with the reminder answered Yes, so the SDE BB is
        // among the recipients.
        control<QPushButton>(faults, "openFaultButton")->click();
        // The third mail since the walk began.
        QTRY_COMPARE(smtp_.messages().size(), mailsBefore + 3);
        // The fault screen stayed open through the edit, so the new address must be read from the
        // register when this mail is formed.
        QVERIFY2(smtp_.messages().last().to.contains("new.bb@zeza.local"), qPrintable(smtp_.messages().last().to.join(",")));
    }

    // EQUIPMENT DETAILS, opened from the fault screen's caption, shows the equipment the
    // screen shows: the site's equipment once chosen, the fault's once a fault is
    // loaded, and none once another site is chosen.
    void equipmentDetailsShowTheChosenEquipment()
    {
        // Opened as an operator does it, through the main window's action; the screen is then
        // looked up by its object name.
        control<QAction>(&t->mainWindow(), "openFaultAction")->trigger();
        QWidget* faults = t->screen("faultScreen");
        QVERIFY(faults);
        chooseFirst(faults, {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo"});
        const QString circle = control<QComboBox>(faults, "circleCombo")->currentText();
        const QString ssa = control<QComboBox>(faults, "ssaCombo")->currentText();
        const QString site = control<QComboBox>(faults, "siteCombo")->currentText();
        // The card's tunnel line holds the outer VLAN after its caption; this is the value a fault
        // opened now stores as its ID.
        const QString tunnelLine = control<QLabel>(faults, "tunnelLabel")->text();
        QVERIFY2(tunnelLine.startsWith("OUTER VLAN : "), qPrintable(tunnelLine));
        const QString vlan = tunnelLine.mid(QString("OUTER VLAN : ").size());
        // The IP is the label's text after its "IP: " caption.
        const QString ip = control<QLabel>(faults, "ipLabel")->text().mid(QString("IP: ").size());
        // The BNG is not shown on the card before a fault is loaded, so it is read from the site's
        // BTS row instead.
        const QString bng = t->value("select BNG from BTS where SITE_NAME='" + site + "'");
        QVERIFY(!bng.isEmpty());

        // Clicks the equipment caption and reads the register's six fields in a fixed order. If no
        // register opened, it returns a one-item list, so the comparison reports the gap instead
        // of dereferencing a null pointer.
        const auto details = [&] {
            QTest::mouseClick(control<LinkButton>(faults, "equipmentRegisterLink"), Qt::LeftButton);
            QWidget* w = t->screen("equipmentRegister");
            return w ? QStringList({control<QLineEdit>(w, "tunnelIdEdit")->text(), control<QLineEdit>(w, "siteNameEdit")->text(),
                                    control<QComboBox>(w, "circleCombo")->currentText(), control<QComboBox>(w, "ssaCombo")->currentText(),
                                    control<QComboBox>(w, "bngCombo")->currentText(), control<QComboBox>(w, "ipCombo")->currentText()})
                     : QStringList({"no EQUIPMENT DETAILS"});
        };
        // Same order as the lambda reads: tunnel ID, site, circle, SSA, BNG, IP.
        const QStringList equipment = {vlan, site, circle, ssa, bng, ip};
        QCOMPARE(details(), equipment);

        // A fault opened on it and loaded by its number: its equipment's card, and the same details.
        test::choose(control<QComboBox>(faults, "faultKindCombo"), "SITE DOWN");
        // No to the reminder; this test does not look at the mail.
        t->dialogs().answerNext(false);
        control<QPushButton>(faults, "openFaultButton")->click();
        // The newest fault number is taken to be the one just opened.
        const QString number = t->value("select max([fault id]) from BTS_FAULT");
        // The stored ID is the outer VLAN the card showed at opening.
        QCOMPARE(t->value("select ID from BTS_FAULT where [fault id]=" + number), vlan);
        auto* ft = control<QLineEdit>(faults, "numberEdit");
        // Focus first, text, then leave: the load runs when the box loses focus.
        ft->setFocus();
        ft->setText(number);
        test::leave(ft);
        // After a load, the card's captions change from the equipment's form (outer VLAN, service)
        // to the fault's form (tunnel ID, BNG), with the same values as before.
        QCOMPARE(control<QLabel>(faults, "tunnelLabel")->text(), "TUNNEL ID : " + vlan);
        QCOMPARE(control<QLabel>(faults, "serviceLabel")->text(), "BNG: " + bng);
        // After a load, the equipment list shows the fault's equipment as the site name with a
        // "K7T-" prefix.
        QCOMPARE(control<QComboBox>(faults, "equipmentCombo")->currentText(), "K7T-" + site);
        QCOMPARE(details(), equipment);

        // Another site, no equipment chosen: the details show none.
        auto* sites = control<QComboBox>(faults, "siteCombo");
        // The last site in the list, taken to differ from the first one chosen above.
        test::choose(sites, sites->itemText(sites->count() - 1));
        // QStringList(6) is six empty strings: the register opens, but with every field empty.
        QCOMPARE(details(), QStringList(6));
    }
};

// Expands to the test's main function, set up for a web engine.
K7T_TEST_MAIN_WITH_WEBENGINE(FaultDemoWalkTest)

#include "tst_faultdemowalk.moc"
