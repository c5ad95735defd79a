// The customer record screen without web pages: its start, the selectors, the fields it
// works out by itself, CLEAR, and SUBMIT: its refusals, the rows it stores, and a
// subscriber that is stored whole or not at all, however workstations meet.
#include "core/Database.h"
#include "gateways/olt/LineSettings.h"
#include "widgets/LinkButton.h"
#include "screens/provisioning/CustomerFields.h"
#include "screens/provisioning/CustomerScreen.h"
#include "screens/provisioning/NewCustomerRecord.h"
#include "shell/MainWindow.h"
#include "support/QueryPlans.h"
#include "support/ScreenControls.h"
#include "support/ScreenFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace k7t;
using test::control;

namespace {

// Title of every message box about the inner VLAN pair that SUBMIT shows; several tests compare it
// against the first or last box shown.
const QString kPairTitle = QStringLiteral("K7T OLT INNER VLAN");

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after each one. A slot
// ending in _data supplies the rows its namesake is run once for. The ScreenControls helpers find
// controls by object name, and the calls that pass no widget act here on the screen that init
// opens.
class CustomerScreenTest : public QObject, test::ScreenControls {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;

    // The record as the operator fills it in after CHECK LDAP: circle and SSA set, the
    // service and site chosen (the site's free pairs listed), the inner VLAN, the
    // engineer and the cluster.
    void fillRecord(QWidget* on, const QString& user, const QString& inVlan = "1002", const QString& site = "PUNE-OLT-1")
    {
        // The user ID goes in first. The later choices only list items and fill the derived
        // fields; they never read it.
        text("userIdEdit", on)->setText(user);
        // Circle and SSA are set through the edit text because the circle box refuses typing and
        // choosing (see circleIsLocked). Both must be set before the service is chosen, since that
        // choice lists the sites of this circle and SSA.
        box("circleCombo", on)->setEditText("MAHARASHTRA");
        box("ssaCombo", on)->setEditText("PUNE");
        // Choosing the service lists the sites; choosing the site then lists its free inner VLANs
        // and enables SUBMIT.
        test::choose(box("serviceCombo", on), "FTTH");
        test::choose(box("siteCombo", on), site);
        // A null inVlan skips the choice and leaves the inner VLAN box as the site choice left it.
        // An empty but non-null string would still be chosen, so callers pass QString() to mean
        // "none".
        if (!inVlan.isNull()) test::choose(box("innerVlanCombo", on), inVlan);
        // The engineer is set as edit text, not chosen, so the mobile and cluster that a choice
        // would derive are filled in by hand on the next two lines.
        box("engineerCombo", on)->setEditText("RAVI KUMAR 9800000001");
        text("engineerMobileEdit", on)->setText("9800000001");
        text("clusterEdit", on)->setText("PUNE EAST");
        // The same MAC text the screen shows when it opens, so the stored pair's MAC can be
        // checked against it.
        text("macEdit", on)->setText("CC:2D:E0:0C:8A:5A");
    }
    // Reads the ID column of the OLT row with this inner VLAN. In the seed data "NA" marks a free
    // pair, and each inner VLAN appears on one row only.
    QString holderOf(const QString& inVlan) { return t->value("select ID from OLT where IN_VLAN='" + inVlan + "'"); }
    QString count(const QString& table, const QString& user)
    {
        // The complaint table keys the subscriber by [user id], the others by id; for example,
        // count("cdata", "k7t0009") runs select count(*) from cdata where id='k7t0009'.
        return t->value("select count(*) from " + table + (table == "complain" ? " where [user id]='" : " where id='") + user + "'");
    }

private slots:
    void init()
    {
        // A new fixture for every test, so each test starts from its own database and dialog
        // record.
        t = std::make_unique<test::ScreenFixture>();
        // Three circles inserted in this order; the circle box lists them sorted (see
        // opensMaximisedWithItsInitialTexts).
        for (const char* c : {"MAHARASHTRA", "GOA", "DELHI"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        const QString fe = "insert into FE(circle,ssa,CLUSTER,name,mobile) values(";
        // Two engineers of PUNE with different clusters and mobiles; engineerGivesMobileAndCluster
        // finds the second one's cluster through its mobile.
        t->exec(fe + "'MAHARASHTRA','PUNE','PUNE EAST','RAVI KUMAR','9800000001')");
        t->exec(fe + "'MAHARASHTRA','PUNE','PUNE WEST','ANIL SHAH','9800000002')");
        const QString olt = "insert into OLT(circle,SSA,SITE,SERVICE,OUT_VLAN,IN_VLAN,ID,MAC,SN) values(";
        // Three free pairs of PUNE-OLT-1, inserted out of order as 1003, 1001, 1002, all with
        // outer VLAN 1100. The inner VLAN box must list them sorted.
        for (const char* v : {"1003", "1001", "1002"}) t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','" + v + "','NA','NA','SN" + v + "')");
        // Inner VLAN 1004 of the same site is already held by k7t0009, so it is not listed as
        // free. It is the pair that aUserIdWithAPairKeepsIt and aPairHeldByAnotherStoresNothing
        // rely on.
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-1','FTTH','1100','1004','k7t0009','AA:BB:CC:00:00:09','SN1004')");
        // PUNE-OLT-2 has one free pair with outer VLAN 1200 and no af_site row, so choosing it
        // keeps the last OLT address shown.
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-2','FTTH','1200','2001','NA','NA','SN2001')");
        // PUNE-OLT-3 has only a held pair, so choosing it lists no free inner VLAN at all.
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-OLT-3','FTTH','1300','5001','k7t0077','NA','SN5001')");
        // The one AF site, listed only when the service AF is chosen.
        t->exec(olt + "'MAHARASHTRA','PUNE','PUNE-AP-1','AF','1150','3001','NA','NA','SN3001')");
        // Only PUNE-OLT-1 and PUNE-AP-1 get an address; the OLT IP link shows the chosen site's
        // address when it has one.
        t->exec("insert into af_site(circle,ssa,site,ip) values('MAHARASHTRA','PUNE','PUNE-OLT-1','10.1.1.1')");
        t->exec("insert into af_site(circle,ssa,site,ip) values('MAHARASHTRA','PUNE','PUNE-AP-1','10.1.9.1')");
        // Two NEW rows in different circles and a ZTE row: the provider box lists each provider
        // once, and the voice domain is looked up by provider and circle together.
        const QString ngn = "insert into NGN(ngn_provider,circle,sip_domain,voip_vlan) values(";
        t->exec(ngn + "'NEW','MAHARASHTRA','ims.mh.zeza','101')");
        t->exec(ngn + "'NEW','GOA','ims.goa.zeza','201')");
        t->exec(ngn + "'ZTE','MAHARASHTRA','zte.mh.zeza','102')");
        // The current user's name appears in the greeting and is stored with the complaint; see
        // submitStoresCustomerComplaintAndPair.
        t->app().currentUser().set("NOC ONE");
        QAction* item = control<QAction>(&t->mainWindow(), "openCustomerAction");
        // The menu action must be enabled for a logged-in user before it can open the screen.
        QVERIFY(item->isEnabled());
        item->trigger();
        // The opened screen is found by its object name; the test stops here if it is missing.
        screen = t->screen("customerScreen");
        QVERIFY(screen);
    }
    // Dropping the fixture closes the screen and its database before the next test's init builds
    // new ones.
    void cleanup() { t.reset(); }

    void opensMaximisedWithItsInitialTexts()
    {
        QCOMPARE(screen->windowTitle(), QString("CUSTOMER RECORD"));
        auto* frame = test::frameOf(screen);
        QVERIFY(frame);
        QVERIFY(frame->isMaximized());
        // A second trigger of the action must bring back the same screen, not open another.
        control<QAction>(&t->mainWindow(), "openCustomerAction")->trigger();
        QCOMPARE(t->screen("customerScreen"), screen);

        QCOMPARE(caption("greetingLabel"), QString("YOU ARE LOGIN AS NOC ONE"));
        // SUBMIT starts disabled and is enabled by choosing a site.
        QVERIFY(!button("submitButton")->isEnabled());
        // The prompts and the designer's names are placeholders, shown greyed in empty boxes.
        const QList<std::pair<const char*, QString>> boxes = {{"circleCombo", ""}, {"ssaCombo", ""}, {"serviceCombo", ""},
                                                              {"siteCombo", "NA"}, {"innerVlanCombo", ""}, {"engineerCombo", ""},
                                                              {"ngnProviderCombo", ""}};
        // The site box alone starts with a text, "NA"; the other boxes start empty.
        for (const auto& [name, initial] : boxes) QCOMPARE(box(name)->currentText(), initial);
        const QList<std::pair<const char*, QString>> texts = {
            {"userIdEdit", ""}, {"nameEdit", "NA"}, {"addressEdit", "NA"}, {"mobileEdit", "99"}, {"macEdit", "CC:2D:E0:0C:8A:5A"},
            {"engineerMobileEdit", ""}, {"clusterEdit", ""}, {"voiceDomainEdit", ""}, {"voiceAccountEdit", ""}, {"wifiEdit", ""}};
        for (const auto& [name, initial] : texts) QCOMPARE(text(name)->text(), initial);
        const QList<std::pair<const char*, QString>> placeholders = {
            {"circleCombo", "SELECT CIRCLE"}, {"ssaCombo", "SELECT SSA"}, {"serviceCombo", "SERVICE"}, {"innerVlanCombo", "Combo6"},
            {"ngnProviderCombo", "Combo7"}, {"voiceDomainEdit", "Text8"}, {"voiceAccountEdit", "Text9"}, {"wifiEdit", "Text10"}};
        for (const auto& [name, placeholder] : placeholders) {
            // A combo box keeps its placeholder on its line edit, so the type of the named widget
            // decides where to read it from.
            QLineEdit* edit = qobject_cast<QComboBox*>(screen->findChild<QWidget*>(name)) ? box(name)->lineEdit() : text(name);
            QCOMPARE(edit->placeholderText(), placeholder);
        }
        // The outer VLAN label starts empty; it is only filled when a site with free pairs is
        // chosen.
        QCOMPARE(caption("outerVlanLabel"), QString());
        // No named widget may show its own object name as text. Labels and edits are read through
        // "text", boxes through "currentText", and widgets with neither give an invalid value that
        // never matches.
        for (const QWidget* w : screen->findChildren<QWidget*>()) {
            const QVariant shown = w->property("text").isValid() ? w->property("text") : w->property("currentText");
            QVERIFY2(w->objectName().isEmpty() || shown.toString() != w->objectName(), qPrintable(w->objectName()));
        }
        QCOMPARE(control<LinkButton>(screen, "oltIpLink")->text(), QString("OLT IP"));
        QCOMPARE(control<LinkButton>(screen, "callSubscriberLink")->text(), QString("NGN"));
        const QList<std::pair<const char*, QString>> buttons = {
            {"submitButton", "SUBMIT"}, {"checkVlanButton", "CHECK VLAN"}, {"openApButton", "OPEN AP"}, {"clearButton", "CLEAR"},
            {"checkLdapButton", "CHECK LDAP"}, {"openOltButton", "OPEN OLT"}, {"mtnlButton", "MTNL"}};
        for (const auto& [name, label] : buttons) QCOMPARE(button(name)->text(), label);

        // The service items come in this fixed order, not sorted, while circles and providers come
        // from the database in sorted, distinct form.
        QCOMPARE(test::items(box("serviceCombo")), QStringList({"FTTH", "AF", "MTNL"}));
        QCOMPARE(test::items(box("circleCombo")), QStringList({"DELHI", "GOA", "MAHARASHTRA"}));
        QCOMPARE(test::items(box("ngnProviderCombo")), QStringList({"NEW", "ZTE"}));
        // Opening the screen shows no message box.
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void everyFieldHasItsLabel_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        const QList<std::pair<const char*, const char*>> rows = {
            {"CIRCLE", "circleCombo"}, {"SSA", "ssaCombo"}, {"USER NAME", "userIdEdit"}, {"NAME", "nameEdit"},
            {"ADDRESS", "addressEdit"}, {"MOBILE", "mobileEdit"}, {"SERVICE", "serviceCombo"}, {"SELECT SITE", "siteCombo"},
            {"MAC ADDRESS", "macEdit"}, {"INNER VLAN", "innerVlanCombo"}, {"FE", "engineerCombo"}, {"FE MOBILE", "engineerMobileEdit"},
            {"CLUSTER", "clusterEdit"}, {"NGN", "ngnProviderCombo"}, {"SIP DOMAIN/VOIP VLAN", "voiceDomainEdit"}, {"VOIP USER/PASSWORD", "voiceAccountEdit"},
            {"WIFI NAME/PASSWORD", "wifiEdit"}};
        // Each row is named after the field, so a failure names the field whose label is missing.
        for (const auto& [label, field] : rows) QTest::newRow(field) << label << field;
    }
    void everyFieldHasItsLabel()
    {
        QFETCH(QString, caption);
        QFETCH(QString, field);
        QWidget* buddy = nullptr;
        // Captions are matched exactly, so "NAME" and "USER NAME" are different labels; if several
        // labels match, the last one found counts.
        for (const QLabel* label : screen->findChildren<QLabel*>())
            if (label->text() == caption && label->buddy()) buddy = label->buddy();
        QVERIFY2(buddy, qPrintable("no label " + caption + " with a buddy"));
        QCOMPARE(buddy->objectName(), field);
    }

    // The circle takes no typing and no choice from the operator; the screen sets it.
    void circleIsLocked()
    {
        QComboBox* circle = box("circleCombo");
        circle->setFocus();
        // Typing, the Down key and a mouse click are all tried. The text must stay empty and the
        // drop-down list must never open.
        QTest::keyClicks(circle, "GOA");
        QTest::keyClick(circle, Qt::Key_Down);
        QTest::mouseClick(circle, Qt::LeftButton);
        QCOMPARE(circle->currentText(), QString());
        QVERIFY(!circle->view()->isVisible());
    }

    // The service lists the sites of the circle and SSA; a site lists its free inner
    // VLANs, shows the last free pair's outer VLAN and the OLT's address, and lets
    // SUBMIT be pressed.
    void siteListsItsFreePairs()
    {
        box("circleCombo")->setEditText("MAHARASHTRA");
        box("ssaCombo")->setEditText("PUNE");
        test::choose(box("serviceCombo"), "FTTH");
        // Only FTTH sites of MAHARASHTRA and PUNE are listed; PUNE-AP-1 is AF and stays out.
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-OLT-1", "PUNE-OLT-2", "PUNE-OLT-3"}));
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        // Only rows whose ID is "NA" are listed, so the held 1004 is absent and the rest are
        // sorted.
        QCOMPARE(test::items(box("innerVlanCombo")), QStringList({"1001", "1002", "1003"}));
        // The outer VLAN of the last free pair listed; all three pairs of this site share 1100.
        QCOMPARE(caption("outerVlanLabel"), QString("1100"));
        // The link text becomes the af_site address of PUNE-OLT-1.
        QCOMPARE(control<LinkButton>(screen, "oltIpLink")->text(), QString("10.1.1.1"));
        QVERIFY(button("submitButton")->isEnabled());

        // A site without an address keeps the last one; without free pairs the list
        // stays empty and the outer VLAN as it was, and SUBMIT may still be pressed.
        test::choose(box("siteCombo"), "PUNE-OLT-2");
        QCOMPARE(test::items(box("innerVlanCombo")), QStringList({"2001"}));
        // PUNE-OLT-2 has no af_site row, so the link keeps PUNE-OLT-1's address.
        QCOMPARE(control<LinkButton>(screen, "oltIpLink")->text(), QString("10.1.1.1"));
        test::choose(box("siteCombo"), "PUNE-OLT-3");
        // PUNE-OLT-3 lists nothing, so the label keeps 1200 from the PUNE-OLT-2 choice just
        // before.
        QCOMPARE(box("innerVlanCombo")->count(), 0);
        QCOMPARE(caption("outerVlanLabel"), QString("1200"));
        QVERIFY(button("submitButton")->isEnabled());

        test::choose(box("serviceCombo"), "AF");
        // Changing the service lists the sites again, now the AF one only.
        QCOMPARE(test::items(box("siteCombo")), QStringList({"PUNE-AP-1"}));
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    // The engineer's mobile is the item's last ten characters, the cluster his.
    void engineerGivesMobileAndCluster()
    {
        QComboBox* engineers = box("engineerCombo");
        // The items are added by hand because the box's own list is not used here. The second item
        // is shorter than ten characters on purpose.
        engineers->addItems({"ANIL SHAH 9800000002", "X 12"});
        test::choose(engineers, "ANIL SHAH 9800000002");
        // "ANIL SHAH 9800000002" ends in the ten characters 9800000002, which match the second
        // engineer's mobile, whose cluster is PUNE WEST.
        QCOMPARE(text("engineerMobileEdit")->text(), QString("9800000002"));
        QCOMPARE(text("clusterEdit")->text(), QString("PUNE WEST"));
        // A mobile no engineer has leaves the cluster.
        test::choose(engineers, "X 12");
        // "X 12" has fewer than ten characters, so the whole text is taken. No engineer has that
        // mobile, so the cluster keeps its last value.
        QCOMPARE(text("engineerMobileEdit")->text(), QString("X 12"));
        QCOMPARE(text("clusterEdit")->text(), QString("PUNE WEST"));
    }

    void voiceAccountOfEachProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("account");
        // The packed form is account/password. For NEW the account is 91 followed by the number
        // and the password is 1234.
        QTest::newRow("NEW") << "NEW" << "912026990001/1234";
        QTest::newRow("ZTE") << "ZTE" << "+912026990001/123";
        // For UTSTER the password is the UtsterSipPassword setting, set to 4321 in the test.
        QTest::newRow("UTSTER") << "UTSTER" << "+912026990001/4321";
        // Providers are matched with letter case, so "utster" falls to the default case, where the
        // password repeats the account.
        QTest::newRow("utster in lower case") << "utster" << "912026990001/912026990001";
        QTest::newRow("other") << "CDOT" << "912026990001/912026990001";
        QTest::newRow("empty") << "" << "912026990001/912026990001";
    }
    void voiceAccountOfEachProvider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, account);
        // The setting is set in every row, because each row runs on a fresh fixture.
        t->app().settings().set(Setting::UtsterSipPassword, "4321");
        QCOMPARE(olt::customerSipAccount(provider, "2026990001", t->app().settings()).packed(), account);
        // With an empty number, the expected text is the same with the number removed; for
        // example, NEW gives 91/1234 and the default case gives 91/91.
        QCOMPARE(olt::customerSipAccount(provider, "", t->app().settings()).packed(), QString(account).remove("2026990001"));
    }

    // Before CHECK LDAP the telephone number is empty; the domain is the provider's in
    // the circle, or for MTNL lines the MTNL domain and the site's last four characters.
    void providerChosenComposesVoiceFields_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("domain");
        QTest::newRow("NEW in MAHARASHTRA") << "MAHARASHTRA" << "FTTH" << "PUNE-OLT-1" << "NEW" << "ims.mh.zeza/101";
        // A GOA site with service AF still takes GOA's NEW row, so only the circle and the
        // provider pick the domain.
        QTest::newRow("NEW in GOA") << "GOA" << "AF" << "X" << "NEW" << "ims.goa.zeza/201";
        // DELHI has no NGN row at all, so the domain stays empty.
        QTest::newRow("no such provider in the circle") << "DELHI" << "FTTH" << "X" << "ZTE" << "";
        // For this service the domain is mtnl.local followed by the site's last four characters:
        // JANPATH-01 gives H-01.
        QTest::newRow("MTNL") << "DELHI" << "MTNL" << "JANPATH-01" << "NEW" << "mtnl.local/H-01";
        // A site shorter than four characters, such as J1, is used whole.
        QTest::newRow("MTNL short site") << "DELHI" << "MTNL" << "J1" << "ZTE" << "mtnl.local/J1";
    }
    void providerChosenComposesVoiceFields()
    {
        QFETCH(QString, circle);
        QFETCH(QString, service);
        QFETCH(QString, site);
        QFETCH(QString, provider);
        QFETCH(QString, domain);
        // The three texts are set without choosing, so only the provider choice on the next line
        // composes the voice fields.
        box("circleCombo")->setEditText(circle);
        box("serviceCombo")->setEditText(service);
        box("siteCombo")->setEditText(site);
        test::choose(box("ngnProviderCombo"), provider);
        QCOMPARE(text("voiceDomainEdit")->text(), domain);
        // No CHECK LDAP has run, so the account is the one composed from an empty number.
        QCOMPARE(text("voiceAccountEdit")->text(), olt::customerSipAccount(provider, "", t->app().settings()).packed());
        // The Wi-Fi field is filled at the same time, with the value expected before any directory
        // look-up.
        QCOMPARE(text("wifiEdit")->text(), QString("K7T-ZEZA-/"));
    }

    void serviceFromTheUserId_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("service");
        // The service depends on how many characters follow the first @: "af.pune" has seven,
        // giving AF.
        QTest::newRow("7 after @") << "meera.naik@af.pune" << "AF";
        QTest::newRow("8 after @") << "arjun.rao@ftth.pun" << "FTTH";
        // After the first @ comes "b@cdefgh", eight characters, giving FTTH.
        QTest::newRow("the first @ counts") << "a@b@cdefgh" << "FTTH";
        // Without an @, the whole ID is counted: eight characters give FTTH, seven give AF.
        QTest::newRow("no @, 8") << "k7t00001" << "FTTH";
        QTest::newRow("no @, 7") << "k7t0001" << "AF";
        // An empty remainder, zero characters, also gives AF.
        QTest::newRow("empty after @") << "name@" << "AF";
    }
    void serviceFromTheUserId()
    {
        QFETCH(QString, userId);
        QFETCH(QString, service);
        QCOMPARE(serviceOfUserId(userId), service);
    }

    void macFragmentFromTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // Text without a colon becomes its first two characters, a colon and its last two: "8A5A"
        // gives 8A:5A.
        QTest::newRow("four digits") << "8A5A" << "8A:5A";
        // With twelve digits the middle is dropped: CC from the front and 5A from the end.
        QTest::newRow("twelve digits") << "CC2DE00C8A5A" << "CC:5A";
        // Any text with a colon is sent as typed.
        QTest::newRow("with colons, as typed") << "CC:2D:E0:0C:8A:5A" << "CC:2D:E0:0C:8A:5A";
        QTest::newRow("one colon") << "8A:5" << "8A:5";
        // Empty text still gets the colon between two empty halves.
        QTest::newRow("empty") << "" << ":";
    }
    void macFragmentFromTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(macFragment(typed), sent);
    }

    // The LDAP result text as the screen reads it: what follows the 61-character
    // header, line by line.
    void directoryEntryFromTheResultText_data()
    {
        // 59 '=' characters and a CR LF make the 61-character header.
        const QString header = QString(59, '=') + "\r\n";
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("values"); // user, telephone, number, status, SSA, circle; "-" for none
        // Builds the five result lines; only the telephone, number and fifth lines vary between
        // rows.
        const auto lines = [&](const QString& l2, const QString& l3, const QString& l5) {
            return header + "USER_ID= k7t01 \r\nTELEPHONE_NUMBER=" + l2 + "\r\nDN_NUM=" + l3 + "\r\nSTATE=ACTIVE \r\n" + l5;
        };
        // The telephone loses its dash. SSA and circle are the second and third comma-separated
        // fields of the fifth line. The user ID is trimmed, while the status keeps its trailing
        // blank.
        QTest::newRow("whole") << lines("020-26990001", "2026990001", "OU=BB,PUNE,MAHARASHTRA")
                               << QStringList{"k7t01", "02026990001", "2026990001", "ACTIVE ", "PUNE", "MAHARASHTRA"};
        // Every dash is removed, not just the first.
        QTest::newRow("two dashes") << lines("0-2026-990001", "1", "A,B,C") << QStringList{"k7t01", "02026990001", "1", "ACTIVE ", "B", "C"};
        // The circle takes everything after the second comma, commas included.
        QTest::newRow("more than two commas") << lines("1", "1", "OU=BB,PUNE,MAHARASHTRA,WEST,ZONE 2")
                                              << QStringList{"k7t01", "1", "1", "ACTIVE ", "PUNE", "MAHARASHTRA,WEST,ZONE 2"};
        // With one comma there is no third field, and then neither SSA nor circle is set.
        QTest::newRow("one comma") << lines("1", "1", "OU=BB,PUNE") << QStringList{"k7t01", "1", "1", "ACTIVE ", "-", "-"};
        // The number is read as a leading number after blanks: "   42.50 X" gives 42.5.
        QTest::newRow("number after blanks") << lines("1", "   42.50 X", "a,b,c") << QStringList{"k7t01", "1", "42.5", "ACTIVE ", "b", "c"};
        QTest::newRow("number up to a letter") << lines("1", "2026990001abc", "a,b,c") << QStringList{"k7t01", "1", "2026990001", "ACTIVE ", "b", "c"};
        // Text with no leading number gives 0, not an empty value.
        QTest::newRow("no number") << lines("1", "N/A", "a,b,c") << QStringList{"k7t01", "1", "0", "ACTIVE ", "b", "c"};
        // Lines missing from a short result leave their fields unset, while the ones present are
        // still read.
        QTest::newRow("shorter result") << header + "USER_ID=k7t02\r\nTELEPHONE_NUMBER=020-1" << QStringList{"k7t02", "0201", "-", "-", "-", "-"};
    }
    void directoryEntryFromTheResultText()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, values);
        const DirectoryEntry e = directoryEntry(body);
        QVERIFY(e.found);
        const QList<std::optional<QString>> got = {e.userId, e.telephone, e.directoryNumber, e.status, e.ssa, e.circle};
        // An unset field reads as "-", matching the rows' marker for none.
        for (int i = 0; i < got.size(); ++i) QCOMPARE(got[i].value_or("-"), values[i]);
    }
    void unknownUserInTheResultText()
    {
        // The "NO ENTRY FOUND" text after the header means no entry, while a result with just a
        // USER_ID line counts as found.
        QVERIFY(!directoryEntry(QString(59, '=') + "\r\n\r\nNO ENTRY FOUND FOR UserName=x").found);
        QVERIFY(directoryEntry(QString(59, '=') + "\r\nUSER_ID=x").found);
    }

    // CLEAR empties the user ID, address, circle and SSA, and nothing else.
    void clearEmptiesFourFields()
    {
        // Everything is filled first so the test can show which fields CLEAR leaves alone.
        fillRecord(screen, "k7t0100001");
        text("addressEdit")->setText("1, MAIN ROAD");
        click("clearButton");
        for (const char* name : {"userIdEdit", "addressEdit"}) QCOMPARE(text(name)->text(), QString());
        for (const char* name : {"circleCombo", "ssaCombo"}) QCOMPARE(box(name)->currentText(), QString());
        QCOMPARE(text("nameEdit")->text(), QString("NA"));
        QCOMPARE(text("mobileEdit")->text(), QString("99"));
        QCOMPARE(box("serviceCombo")->currentText(), QString("FTTH"));
        QCOMPARE(box("siteCombo")->currentText(), QString("PUNE-OLT-1"));
        QCOMPARE(box("engineerCombo")->currentText(), QString("RAVI KUMAR 9800000001"));
        QCOMPARE(text("macEdit")->text(), QString("CC:2D:E0:0C:8A:5A"));
        // Only the circle's text is emptied; its three items stay listed.
        QCOMPARE(box("circleCombo")->count(), 3);
        // SUBMIT stays enabled after CLEAR, as the site choice left it.
        QVERIFY(button("submitButton")->isEnabled());
    }

    void openApWithoutAddress()
    {
        // Pressed on a screen with nothing chosen, OPEN AP shows this one message and starts no
        // program.
        click("openApButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"AP NOT UPDATED IN CRM"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QVERIFY(t->desktop().startedPrograms().isEmpty());
    }

    // SUBMIT refuses a record with an essential field empty (a box showing only its
    // placeholder is empty) and names the field by its caption; blanks are content.
    void submitRefusesAnEmptyField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<const char*, const char*>> rows = {
            {"engineerCombo", "FE"}, {"clusterEdit", "CLUSTER"}, {"userIdEdit", "USER NAME"}, {"nameEdit", "NAME"}, {"mobileEdit", "MOBILE"},
            {"addressEdit", "ADDRESS"}, {"circleCombo", "CIRCLE"}, {"ssaCombo", "SSA"}, {"serviceCombo", "SERVICE"}, {"siteCombo", "SELECT SITE"}};
        for (const auto& [name, label] : rows) QTest::newRow(name) << name << label;
    }
    void submitRefusesAnEmptyField()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        fillRecord(screen, "k7t0100001");
        QWidget* w = screen->findChild<QWidget*>(field);
        QVERIFY(w);
        // A box emptied through its edit text shows only its placeholder, which counts as empty.
        if (auto* b = qobject_cast<QComboBox*>(w)) b->setEditText(QString());
        else qobject_cast<QLineEdit*>(w)->clear();
        click("submitButton");
        // One message, naming the empty field by its label's caption.
        QCOMPARE(t->dialogs().texts(), QStringList({"PLEASE INSERT ALL THE DATA: " + caption}));
        QCOMPARE(t->dialogs().last().title, QString("ZEZA"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        // Nothing is written anywhere, and the pair chosen by fillRecord stays free.
        QCOMPARE(t->value("select count(*) from cdata"), QString("0"));
        QCOMPARE(t->value("select count(*) from complain"), QString("0"));
        QCOMPARE(holderOf("1002"), QString("NA"));
        // A refusal disables SUBMIT, so the test enables it again by hand before the second press.
        QVERIFY(!button("submitButton")->isEnabled());

        // Blanks count as content: the record passes the check (a site " " has no pair).
        if (auto* b = qobject_cast<QComboBox*>(w)) b->setEditText(" ");
        else qobject_cast<QLineEdit*>(w)->setText(" ");
        button("submitButton")->setEnabled(true); // as after choosing a site
        // A single blank passes the check. With the site at " " no pair of that site exists, so
        // the record is stored without one.
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("DATA SUBMITTED SUCCESSFULY"));
    }

    // The customer row by position, the closed installation complaint, the pair; the
    // packed columns of boxes left empty hold two empty halves.
    void submitStoresCustomerComplaintAndPair()
    {
        fillRecord(screen, "k7t0100001");
        // The apostrophe must reach the stored row intact.
        text("nameEdit")->setText("SWATI O'NEIL");
        click("submitButton");
        // The pair message comes first, then the success message; the two boxes differ in kind and
        // title.
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"}));
        QCOMPARE(t->dialogs().boxes().at(0).title, kPairTitle);
        QCOMPARE(t->dialogs().boxes().at(0).kind, MessageKind::Information);
        QCOMPARE(t->dialogs().boxes().at(1).kind, MessageKind::Plain);
        QCOMPARE(t->dialogs().boxes().at(1).title, QString("K7T CRM"));
        // Success disables SUBMIT too.
        QVERIFY(!button("submitButton")->isEnabled());

        // The customer row is compared column by column; the voice and Wi-Fi columns left empty
        // hold "/".
        QCOMPARE(t->rows("select * from cdata"),
                 QStringList({"k7t0100001|SWATI O'NEIL|PUNE|99|NA|MAHARASHTRA|4-Jan-23|0|0|/|/|/||0||0|||0|0|0|0||0|FTTH|0|PUNE-OLT-1||4-Jan-23|PUNE EAST"}));
        // The complaint is opened and closed at the same moment, status CLOSED. It records the
        // engineer's box text and mobile, the site as ap and the logged-in user as ne.
        QCOMPARE(t->rows("select name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv from complain"),
                 QStringList({"SWATI O'NEIL|99|4-Jan-23 9:15 PM|NEW CONNECTION CONFIGURATION|CLOSED|4-Jan-23 9:15 PM|PUNE|RAVI KUMAR 9800000001|9800000001|0|NA|"
                              "k7t0100001|MAHARASHTRA|PUNE-OLT-1|NOC ONE||"}));
        // The chosen pair now holds the user ID and the typed MAC.
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='1002'"), QStringList({"k7t0100001|CC:2D:E0:0C:8A:5A"}));

        // The fields stay; a second press needs a site chosen again and is refused.
        QCOMPARE(text("userIdEdit")->text(), QString("k7t0100001"));
        // Choosing the site again re-enables SUBMIT; the second press is refused as a duplicate.
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("RECORD ALREADY INSERTED"));
        QCOMPARE(count("cdata", "k7t0100001"), QString("1"));
    }

    // A submission with the boxes that show placeholders left untouched stores none of
    // them: no column of any row it writes (customer, complaint, the pair) holds a
    // placeholder of the screen or the name of one of its fields.
    void anUntouchedSubmissionStoresNoPlaceholder_data()
    {
        QTest::addColumn<QString>("inVlan"); // chosen; null: left as it is
        QTest::newRow("a pair chosen") << "1002";
        QTest::newRow("no pair chosen") << QString();
    }
    void anUntouchedSubmissionStoresNoPlaceholder()
    {
        QFETCH(QString, inVlan);
        // Collects the placeholder of every edit and box, and the object name of every edit, box
        // and label.
        QStringList forbidden;
        for (const QWidget* w : screen->findChildren<QWidget*>()) {
            if (const auto* edit = qobject_cast<const QLineEdit*>(w)) forbidden << edit->placeholderText();
            if (const auto* b = qobject_cast<const QComboBox*>(w)) forbidden << b->placeholderText();
            if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLabel*>(w)) forbidden << w->objectName();
        }
        // Widgets without a placeholder add empty strings, and an empty string is contained in
        // every value, so these must go.
        forbidden.removeAll(QString());
        forbidden.removeDuplicates();
        // Makes sure the known placeholders and the label's name were collected, so the check
        // below cannot pass with an empty list.
        for (const char* placeholder : {"SELECT CIRCLE", "SELECT SSA", "SERVICE", "Combo6", "Combo7", "Text8", "Text9", "Text10", "outerVlanLabel"})
            QVERIFY2(forbidden.contains(placeholder), placeholder);

        // Pair rows are snapshotted so the one row SUBMIT changes can be found afterwards.
        const QStringList pairsBefore = t->rows("select * from OLT");
        fillRecord(screen, "k7t0100001", inVlan);
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("DATA SUBMITTED SUCCESSFULY"));
        QStringList written = t->rows("select * from cdata") + t->rows("select * from complain");
        // Rows missing from the snapshot are the changed pair; unchanged pairs are left out.
        for (const QString& pair : t->rows("select * from OLT"))
            if (!pairsBefore.contains(pair)) written << pair;
        // Customer and complaint, plus the pair when one was chosen.
        QCOMPARE(written.size(), inVlan.isNull() ? 2 : 3);
        for (const QString& row : written)
            for (const QString& value : row.split('|'))
                for (const QString& placeholder : forbidden) QVERIFY2(!value.contains(placeholder), qPrintable(placeholder + " in " + row));
        // The three packed columns nas_ip, [CPE TYPE] and OTC hold "/" each, joined with blanks by
        // the SQL || operator.
        QCOMPARE(t->value("select nas_ip || ' ' || [CPE TYPE] || ' ' || OTC from cdata"), QString("/ / /"));
    }

    // Which stored IDs make the typed one a duplicate: an ID without the blanks around
    // it equal to the typed text, letter case and blanks counting; one message for each.
    void duplicateCheck_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("duplicates");
        // A stored ID matches when, with its surrounding blanks trimmed, it equals the typed text
        // exactly, with letter case and the typed blanks counting.
        QTest::newRow("same") << QStringList{"k7t0100001"} << "k7t0100001" << 1;
        QTest::newRow("other letter case") << QStringList{"K7T0100001"} << "k7t0100001" << 0;
        QTest::newRow("stored with blanks after") << QStringList{"k7t0100001  "} << "k7t0100001" << 1;
        QTest::newRow("stored with blanks before") << QStringList{"  k7t0100001"} << "k7t0100001" << 1;
        QTest::newRow("typed with a blank after") << QStringList{"k7t0100001"} << "k7t0100001 " << 0;
        QTest::newRow("typed with a blank before") << QStringList{"k7t0100001"} << " k7t0100001" << 0;
        QTest::newRow("blank inside") << QStringList{"k7t 0100001"} << "k7t0100001" << 0;
        // Two of the four stored IDs match (the plain one and the one with blanks), so two
        // duplicate messages are shown and nothing is stored.
        QTest::newRow("two stored") << QStringList{"k7t0100001", " k7t0100001 ", "K7T0100001", "k7t01000011"} << "k7t0100001" << 2;
        QTest::newRow("a longer one") << QStringList{"k7t01000011", "k7t010000"} << "k7t0100001" << 0;
    }
    void duplicateCheck()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, typed);
        QFETCH(int, duplicates);
        // The stored IDs go straight into the table, with no pair and no complaint.
        for (const QString& id : stored) t->exec("insert into cdata(id,name) values('" + id + "','OLD')");
        fillRecord(screen, typed);
        click("submitButton");
        QStringList expected(duplicates, "RECORD ALREADY INSERTED");
        // With no duplicate, SUBMIT runs as usual: the pair is given and the success message
        // follows.
        if (duplicates == 0) expected = QStringList{"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY"};
        QCOMPARE(t->dialogs().texts(), expected);
        QCOMPARE(t->value("select count(*) from cdata"), QString::number(stored.size() + (duplicates ? 0 : 1)));
        QCOMPARE(t->value("select count(*) from complain"), QString(duplicates ? "0" : "1"));
        // The pair chosen by fillRecord, 1002, is taken only when the subscriber is stored.
        QCOMPARE(holderOf("1002"), duplicates ? QString("NA") : typed);
        // SUBMIT is disabled whether it was refused or succeeded.
        QVERIFY(!button("submitButton")->isEnabled());
    }

    // The duplicate check is one look-up in the index of customer IDs, never a pass over
    // the table.
    void duplicateCheckUsesTheIndex()
    {
        // Records the SQL statements sent while it exists.
        const test::SentStatements sent;
        fillRecord(screen, "k7t0100001", "1001");
        click("submitButton");
        // Exactly one duplicate look-up may be sent for one submission.
        const QStringList lookups = sent.matching("^SELECT ID FROM CDATA WHERE ID=");
        QCOMPARE(lookups.size(), 1);
        // The database's plan for that statement, one entry per step.
        const QStringList plan = test::queryPlan(t->databaseFile(), lookups.first());
        QVERIFY2(!plan.isEmpty(), "no plan");
        // A step starting with SCAN would read the whole table.
        for (const QString& step : plan) QVERIFY2(!step.startsWith("SCAN"), qPrintable(plan.join("; ")));
        // The index ix_cdata_id must appear exactly twice in the joined plan text.
        QVERIFY2(plan.join(";").count("ix_cdata_id") == 2, qPrintable(plan.join("; ")));
    }

    // A user ID that holds a pair: the customer and the complaint are stored, the pair
    // it holds is shown, and no second one is taken.
    void aUserIdWithAPairKeepsIt()
    {
        // k7t0009 already holds 1004; the chosen 1001 must stay free.
        fillRecord(screen, "k7t0009", "1001");
        click("submitButton");
        // The pair message now says the ID holds a pair, followed by the usual success.
        QCOMPARE(t->dialogs().texts(), QStringList({"ID ALREADY PRESENT", "DATA SUBMITTED SUCCESSFULY"}));
        QCOMPARE(t->dialogs().boxes().at(0).title, kPairTitle);
        // The inner VLAN box is switched to the pair the ID already holds.
        QCOMPARE(box("innerVlanCombo")->currentText(), QString("1004"));
        QCOMPARE(holderOf("1001"), QString("NA"));
        QCOMPARE(count("cdata", "k7t0009"), QString("1"));
        QCOMPARE(count("complain", "k7t0009"), QString("1"));
    }

    // A pair that another user ID holds is never taken over: nothing of the subscriber
    // is stored, the operator is told why, and may choose again.
    void aPairHeldByAnotherStoresNothing()
    {
        // No pair is chosen; 1004 is then typed in, though it is held by k7t0009 and was never
        // listed.
        fillRecord(screen, "k7t0100001", QString());
        box("innerVlanCombo")->setEditText("1004");
        click("submitButton");
        // The one message names the holder; no success message follows.
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN ALREADY GIVEN TO USER k7t0009. NOTHING WAS STORED."}));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Exclamation);
        QCOMPARE(t->dialogs().last().title, kPairTitle);
        QCOMPARE(count("cdata", "k7t0100001"), QString("0"));
        QCOMPARE(count("complain", "k7t0100001"), QString("0"));
        // The held pair keeps its holder and MAC.
        QCOMPARE(t->rows("select ID, MAC from OLT where IN_VLAN='1004'"), QStringList({"k7t0009|AA:BB:CC:00:00:09"}));
        QVERIFY(!button("submitButton")->isEnabled());

        // SUBMIT was disabled by the refusal, so the site is chosen again to re-enable it before
        // choosing free pair 1003.
        test::choose(box("siteCombo"), "PUNE-OLT-1");
        test::choose(box("innerVlanCombo"), "1003");
        click("submitButton");
        QCOMPARE(t->dialogs().last().text, QString("DATA SUBMITTED SUCCESSFULY"));
        QCOMPARE(holderOf("1003"), QString("k7t0100001"));
    }

    // Without a pair of the site chosen, the customer and its installation complaint are
    // stored, no pair is given, and the screen says so in place of "INNER VLAN UPDATED".
    void noPairChosenStoresTheCustomerWithoutOne_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("inVlan"); // typed into the inner VLAN box; null: left as it is
        // A null value leaves the box as the site choice left it, while "" empties it explicitly.
        QTest::newRow("initial text") << "PUNE-OLT-1" << QString();
        QTest::newRow("emptied") << "PUNE-OLT-1" << "";
        // 2001 is a pair of PUNE-OLT-2, so typing it on PUNE-OLT-1 counts as no pair chosen.
        QTest::newRow("not a pair of the site") << "PUNE-OLT-1" << "2001";
        QTest::newRow("the site has no free pair") << "PUNE-OLT-3" << QString();
    }
    void noPairChosenStoresTheCustomerWithoutOne()
    {
        QFETCH(QString, site);
        QFETCH(QString, inVlan);
        // The pairs are compared in a fixed order, so any change to any pair fails the last
        // comparison.
        const QStringList pairsBefore = t->rows("select SITE, IN_VLAN, ID, MAC from OLT order by SITE, IN_VLAN");
        fillRecord(screen, "k7t0100001", QString(), site);
        if (!inVlan.isNull()) box("innerVlanCombo")->setEditText(inVlan);
        click("submitButton");
        QCOMPARE(t->dialogs().texts(), QStringList({"NO INNER VLAN GIVEN: NO FREE VLAN PAIR OF THE SITE WAS CHOSEN. GIVE ONE IN OLT INNER VLAN.",
                                                    "DATA SUBMITTED SUCCESSFULY"}));
        QCOMPARE(t->dialogs().boxes().at(0).title, kPairTitle);
        QCOMPARE(t->dialogs().boxes().at(0).kind, MessageKind::Information);
        // The site is stored as the customer's AP, as in the complaint.
        QCOMPARE(t->rows("select id, AP from cdata"), QStringList({"k7t0100001|" + site}));
        QCOMPARE(t->rows("select [user id], description, status, ap from complain"),
                 QStringList({"k7t0100001|NEW CONNECTION CONFIGURATION|CLOSED|" + site}));
        QCOMPARE(t->rows("select SITE, IN_VLAN, ID, MAC from OLT order by SITE, IN_VLAN"), pairsBefore);
        QVERIFY(!button("submitButton")->isEnabled());
    }

    // Two workstations list the same free pair for two new subscribers. The first to
    // submit gets it; the other stores nothing and is told.
    void twoScreensSubmittingOnePair()
    {
        // A second screen on the same application stands for another workstation sharing the
        // database.
        CustomerScreen other(t->app());
        fillRecord(screen, "k7t0100001", "1001");
        fillRecord(&other, "k7t0100002", "1001");
        // The other screen submits first and takes 1001, so this screen's later submit finds it
        // held.
        click("submitButton", &other);
        click("submitButton");
        // Messages of both screens land in one record: the other's two, then this one's refusal.
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN UPDATED", "DATA SUBMITTED SUCCESSFULY",
                                                    "INNER VLAN ALREADY GIVEN TO USER k7t0100002. NOTHING WAS STORED."}));
        QCOMPARE(holderOf("1001"), QString("k7t0100002"));
        QCOMPARE(count("cdata", "k7t0100001"), QString("0"));
        QCOMPARE(count("complain", "k7t0100001"), QString("0"));
    }

    // Another workstation's SUBMIT of the same pair is under way (its transaction holds
    // the database) while this one submits: this one waits, then finds the pair taken.
    void aSubmitUnderWayWins()
    {
        fillRecord(screen, "k7t0100001", "1001");
        // The update runs in another connection's open transaction while the click happens. It
        // takes the pair only if it is free or already this user's, and the call returns that
        // connection's error, if any.
        const auto otherFailed = t->whileAnotherWrites(
            "update OLT  set ID='k7t0100002',MAC='NA' where OUT_VLAN='1100' AND IN_VLAN='1001' AND SITE='PUNE-OLT-1' AND (ID='NA' OR ID='k7t0100002')",
            [&] { click("submitButton"); });
        // The other write must not fail, or the test would not show this screen waiting for it.
        QVERIFY2(!otherFailed, qPrintable(otherFailed ? otherFailed->shown() : QString()));
        // The other's update wins; this screen stores no customer row either.
        QCOMPARE(holderOf("1001"), QString("k7t0100002"));
        QCOMPARE(t->dialogs().texts(), QStringList({"INNER VLAN ALREADY GIVEN TO USER k7t0100002. NOTHING WAS STORED."}));
        QCOMPARE(t->value("select count(*) from cdata"), QString("0"));
    }

    // A statement failing in the middle of SUBMIT leaves nothing behind, on the embedded
    // database and through ODBC (the SQLite ODBC driver standing in for the server's):
    // the error is shown, and SUBMIT stays enabled for another try.
    void aFailingStatementLeavesNothing_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("failing"); // the table whose statement fails
        QTest::newRow("embedded, complaint") << false << "complain";
        QTest::newRow("embedded, pair") << false << "OLT";
        QTest::newRow("odbc, complaint") << true << "complain";
        QTest::newRow("odbc, pair") << true << "OLT";
    }
    void aFailingStatementLeavesNothing()
    {
        QFETCH(bool, odbc);
        QFETCH(QString, failing);
        // The ODBC rows change the working folder; the guard restores it when the test ends, pass
        // or fail.
        const QString previous = QDir::currentPath();
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        if (odbc) {
            // The driver reaches the catalogue "test": the file of that name in the working folder.
            QDir::setCurrent(t->dir());
            // The copy holds the tables already seeded, so both backends start with the same data.
            QVERIFY(QFile::copy(t->databaseFile(), t->dir() + "/test"));
            // The changed configuration applies to the screen created next.
            DatabaseConfig config = t->app().database();
            config.backend = DatabaseConfig::Backend::Odbc;
            config.odbcDriver = "SQLite3";
            t->app().setDatabase(config);
        }
        CustomerScreen fresh(t->app());
        fresh.show();
        fillRecord(&fresh, "k7t0100001", "1001");
        // The table is dropped after the record is filled, so only SUBMIT's statement on it fails.
        t->exec("drop table " + failing);
        click("submitButton", &fresh);
        // Only the error box is shown: no pair message and no success.
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QVERIFY2(t->dialogs().last().text.startsWith("Error ") && t->dialogs().last().text.contains(failing, Qt::CaseInsensitive),
                 qPrintable(t->dialogs().last().text));
        // The customer row written before the failure must be gone too.
        QCOMPARE(t->value("select count(*) from cdata"), QString("0"));
        // With the complaint table dropped, it cannot be counted.
        if (failing != "complain") QCOMPARE(t->value("select count(*) from complain"), QString("0"));
        // Unlike a refusal, a failure leaves SUBMIT enabled so the operator can try again.
        QVERIFY(button("submitButton", &fresh)->isEnabled());
    }
};

// Builds the application object the screens need and runs every test slot in turn.
QTEST_MAIN(CustomerScreenTest)
#include "tst_customerscreen.moc"
