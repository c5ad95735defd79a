// The registers of the fault desk: the circle and SSA contact registers (filled from
// a circle or SSA, refused while a field is empty, updated after a Yes) and the
// equipment register (its selectors to a free address, UPDATE SITE, filled from a
// tunnel ID), as the fault screen opens them through the navigator.
#include "screens/faults/CircleContactRegister.h"
#include "screens/faults/EquipmentRegister.h"
#include "screens/faults/SsaContactRegister.h"
#include "support/ScreenFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace k7t;
using test::choose;
using test::control;
using test::items;

namespace {

const QString kCircleRow = "select circle,CBH,CBHM,EMAIL,CGM,CGM_MOBILE,CGM_EMAIL from circle where circle='MAHARASHTRA'";
const QString kSsaRow = "select circle,SSA,FE,FE_MOBILE,SDE_BB_MOBILE,SDE_BB_EMAIL,SDE_TX_MOBILE,SDE_TX_EMAIL,GM_MOBILE,GM_EMAIL from ssa where SSA='PUNE'";

struct Register {
    const char* form;
    QStringList fields; // the text boxes, in the order of the row's columns
    QString row;
};
const Register kCircle{"circleContactRegister",
                       {"circleEdit", "headEdit", "headMobileEdit", "headEmailEdit", "cgmEdit", "cgmMobileEdit", "cgmEmailEdit"},
                       kCircleRow};
const Register kSsa{"ssaContactRegister",
                    {"circleEdit", "ssaEdit", "feEdit", "feMobileEdit", "sdeBbMobileEdit", "sdeBbEmailEdit", "sdeTxMobileEdit", "sdeTxEmailEdit",
                     "gmMobileEdit", "gmEmailEdit"},
                    kSsaRow};

} // namespace

class RegistersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenFixture> t;

    QWidget* circleRegister(const QString& circle)
    {
        QWidget* w = t->open("circleContactRegister");
        if (auto* r = qobject_cast<CircleContactRegister*>(w)) r->showCircle(circle);
        else QTest::qFail("no circle register", __FILE__, __LINE__);
        return w;
    }
    QWidget* ssaRegister(const QString& circle, const QString& ssa)
    {
        QWidget* w = t->open("ssaContactRegister");
        if (auto* r = qobject_cast<SsaContactRegister*>(w)) r->showSsa(circle, ssa);
        else QTest::qFail("no SSA register", __FILE__, __LINE__);
        return w;
    }
    QWidget* equipmentRegister(const QString& tunnelId)
    {
        QWidget* w = t->open("equipmentRegister");
        if (auto* r = qobject_cast<EquipmentRegister*>(w)) r->showEquipment(tunnelId);
        else QTest::qFail("no equipment register", __FILE__, __LINE__);
        return w;
    }
    QWidget* open(const Register& r) { return &r == &kCircle ? circleRegister("MAHARASHTRA") : ssaRegister("MAHARASHTRA", "PUNE"); }
    static QLineEdit* box(QWidget* w, const QString& name) { return control<QLineEdit>(w, qPrintable(name)); }
    static QString text(QWidget* w, const char* name) { return box(w, name)->text(); }
    // What the text boxes of `r` show, in the order of its row's columns.
    static QStringList shown(QWidget* w, const Register& r)
    {
        QStringList texts;
        for (const QString& name : r.fields) texts << box(w, name)->text();
        return texts;
    }
    static QString combo(QWidget* w, const char* name) { return control<QComboBox>(w, name)->currentText(); }

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        t->exec("insert into circle values('MAHARASHTRA',' CBH MH ','9820000001','cbh.mh@k7t.local','CGM MH','9420000001','cgm.mh@zeza.local')");
        t->exec("insert into circle values('GUJARAT','CBH GJ','9820000002','cbh.gj@k7t.local',NULL,'9420000002','cgm.gj@zeza.local')");
        t->exec("insert into ssa values('MAHARASHTRA','PUNE','FE PUNE ','9811000001','9411000002','sde.bb.pune@zeza.local','9411000003',"
                "'sde.tx.pune@zeza.local','9411000004','gm.pune@zeza.local')");
        t->exec("insert into ssa values('MAHARASHTRA','NASHIK','FE NASHIK','9812000001','9412000002','bb@n','9412000003','tx@n','9412000004','gm@n')");
        t->exec("insert into ssa values('GUJARAT','SURAT','FE SURAT','9821000001','9421000002','bb@s','9421000003','tx@s','9421000004','gm@s')");
        // Equipment: two rows in use, three free (site 'NA') on two BNGs of Maharashtra, one in Gujarat.
        auto bts = [&](const QString& id, const QString& circle, const QString& ssa, const QString& bng, const QString& ip, const QString& site) {
            t->exec("insert into BTS values('" + id + "','" + circle + "','" + ssa + "','SSID " + id + "','" + bng + "','" + ip + "','" + site
                    + "','AP SECTOR ','ACTIVE','OCLAN','10.200.0.1','GE-0/1/1','GE OPTICAL','K7T WIRELESS P2P',' 12 ','UP')");
        };
        bts("T0001", "MAHARASHTRA", "PUNE", "BNG-PUNE", "10.1.1.2", "PUNE-AP-01");
        bts("F0001", "MAHARASHTRA", "PUNE", "BNG-PUNE", "10.250.1.1", "NA");
        bts("F0002", "MAHARASHTRA", "PUNE", "BNG-PUNE", "10.250.1.2", "NA");
        bts("F0003", "MAHARASHTRA", "NASHIK", "BNG-NASHIK", "10.250.2.1", "NA");
        bts("T0002", "MAHARASHTRA", "NASHIK", "BNG-NASHIK", "10.1.2.2", "NASHIK-AP-01");
        bts("F0004", "GUJARAT", "SURAT", "BNG-SURAT", "10.250.3.1", "NA");
    }

    void cleanup() { t.reset(); }

    void windows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::newRow("circle") << "circleContactRegister" << "CIRCLE DETAILS";
        QTest::newRow("ssa") << "ssaContactRegister" << "SSA CONTACT DETAILS OF K7T AND ZEZA TEAM";
        QTest::newRow("equipment") << "equipmentRegister" << "EQUIPMENT DETAILS";
    }
    // Windows of their own, each at most once, every field named by its label.
    void windows()
    {
        QFETCH(QString, form);
        QFETCH(QString, title);
        QWidget* w = t->open(form);
        QVERIFY(w);
        QVERIFY(w->isWindow());
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(t->open(form), w);
        QList<QWidget*> fields;
        for (QWidget* f : w->findChildren<QLineEdit*>()) if (!qobject_cast<QComboBox*>(f->parentWidget())) fields << f;
        for (QWidget* f : w->findChildren<QComboBox*>()) fields << f;
        QVERIFY(fields.size() >= 7);
        for (QWidget* field : fields) {
            bool labelled = false;
            for (QLabel* label : w->findChildren<QLabel*>()) labelled = labelled || label->buddy() == field;
            QVERIFY2(labelled, qPrintable(field->objectName() + " has no label"));
        }
    }

    void circleRegisterShowsTheCircleTrimmed()
    {
        QWidget* w = circleRegister("MAHARASHTRA");
        QCOMPARE(control<QLabel>(w, "headMobileCaption")->text(), QString("CGM K7T MOBILE :"));
        QCOMPARE(shown(w, kCircle),
                 QStringList({"MAHARASHTRA", "CBH MH", "9820000001", "cbh.mh@k7t.local", "CGM MH", "9420000001", "cgm.mh@zeza.local"}));
        QVERIFY(control<QLineEdit>(w, "circleEdit")->isReadOnly());
        // A circle without a row empties every field: nothing of the circle before
        // stays to be written under another. A NULL shows as empty text.
        circleRegister("KARNATAKA");
        QCOMPARE(shown(w, kCircle), QStringList(7));
        circleRegister("GUJARAT");
        QCOMPARE(text(w, "headEdit"), QString("CBH GJ"));
        QCOMPARE(text(w, "cgmEdit"), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());
    }

    void ssaRegisterShowsTheSsaTrimmed()
    {
        QWidget* first = ssaRegister("MAHARASHTRA", "KOLHAPUR");
        QCOMPARE(shown(first, kSsa), QStringList(10)); // no row: empty on first opening
        QWidget* w = ssaRegister("WHATEVER THE FAULT SCREEN SHOWS", "PUNE");
        QCOMPARE(w, first);
        QCOMPARE(shown(w, kSsa), QStringList({"WHATEVER THE FAULT SCREEN SHOWS", "PUNE", "FE PUNE", "9811000001", "9411000002",
                                              "sde.bb.pune@zeza.local", "9411000003", "sde.tx.pune@zeza.local", "9411000004", "gm.pune@zeza.local"}));
        QVERIFY(control<QLineEdit>(w, "ssaEdit")->isReadOnly());
        ssaRegister("MAHARASHTRA", "KOLHAPUR");
        QCOMPARE(shown(w, kSsa), QStringList(10));
    }

    // One empty field blocks the update before any question or statement; the message
    // names the field by its caption.
    void emptyFieldRefusesTheUpdate_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("empty"); // the box left empty: its place in the register's fields
        QTest::addColumn<QString>("caption");
        const QStringList circle = {"CIRCLE", "CGM K7T", "CGM K7T MOBILE", "CGM K7T EMAIL", "CGM ZEZA", "CGM ZEZA MOBILE", "CGM ZEZA EMAIL"};
        const QStringList ssa = {"CIRCLE", "SSA", "K7T FE", "K7T FE MOBILE", "ZEZA SDE BB MOBILE", "ZEZA SDE BB EMAIL", "ZEZA SDE TX MOBILE",
                                 "ZEZA SDE TX EMAIL", "ZEZA GM MOBILE", "ZEZA GM MAIL"};
        for (const Register* r : {&kCircle, &kSsa})
            for (int n = 0; n < r->fields.size(); ++n)
                QTest::addRow("%s %s", r->form, qPrintable(r->fields.at(n))) << (r == &kCircle ? 0 : 1) << n << (r == &kCircle ? circle : ssa).at(n);
    }
    void emptyFieldRefusesTheUpdate()
    {
        QFETCH(int, which);
        QFETCH(int, empty);
        QFETCH(QString, caption);
        const Register& r = which == 0 ? kCircle : kSsa;
        const QString before = t->value(r.row);
        QWidget* w = open(r);
        // Every box but the key ones (the circle, and the SSA of an SSA) takes a new value.
        for (int n = 1; n < r.fields.size(); ++n)
            if (n != 1 || which == 0) box(w, r.fields.at(n))->setText("NEW " + QString::number(n + 1));
        box(w, r.fields.at(empty))->clear();
        t->dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().boxes().size(), 1);
        QCOMPARE(t->dialogs().last().text, "PLEASE ENTER ALL THE DATA: " + caption + " IS EMPTY");
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(t->value(r.row), before);
    }

    void updateAfterYes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("after");
        QTest::newRow("circle") << 0 << "MAHARASHTRA|NEW 2|NEW 3|NEW 4|NEW 5|NEW 6|O'BRIEN 7";
        // The circle box is not written; the SSA is the key.
        QTest::newRow("ssa") << 1 << "MAHARASHTRA|PUNE|NEW 3|NEW 4|NEW 5|NEW 6|NEW 7|NEW 8|NEW 9|O'BRIEN 10";
    }
    void updateAfterYes()
    {
        QFETCH(int, which);
        QFETCH(QString, after);
        const Register& r = which == 0 ? kCircle : kSsa;
        QWidget* w = open(r);
        if (which == 1) control<QLineEdit>(w, "circleEdit")->setText("GUJARAT");
        for (int n = which == 0 ? 1 : 2; n < r.fields.size(); ++n)
            box(w, r.fields.at(n))->setText((n == r.fields.size() - 1 ? "O'BRIEN " : "NEW ") + QString::number(n + 1));

        const QString before = t->value(r.row);
        t->dialogs().answerNext(false);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE"}));
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(t->value(r.row), before);

        t->dialogs().clear();
        t->dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE", "DATA UPDATED SUCCESSFULLY"}));
        QCOMPARE(t->dialogs().last().kind, MessageKind::Information);
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(t->value(r.row), after);
        QCOMPARE(t->value(QString("select count(*) from ") + (which == 0 ? "circle" : "ssa")), QString(which == 0 ? "2" : "3")); // no row added
    }

    // The selectors lead from a circle to a free address of a BNG and its tunnel ID.
    void selectorsLeadToAFreeAddress()
    {
        QWidget* w = t->open("equipmentRegister");
        QCOMPARE(items(control<QComboBox>(w, "circleCombo")), QStringList({"GUJARAT", "MAHARASHTRA"}));
        QCOMPARE(items(control<QComboBox>(w, "typeCombo")), QStringList({"AP OMNI", "AP SECTOR", "P2P", "ROUTER"}));
        QCOMPARE(items(control<QComboBox>(w, "zezaEquipmentCombo")), QStringList({"DSLAM", "OCLAN", "ONU/OLT", "TYRE-1", "TYRE-2"}));
        QCOMPARE(items(control<QComboBox>(w, "mediaCombo")),
                 QStringList({"DIRECT FROM ZEZA PORT", "K7T WIRELESS P2P", "VIA ZEZA TX MEDIA", "ZEZA FTTH"}));
        choose(control<QComboBox>(w, "circleCombo"), "MAHARASHTRA");
        QCOMPARE(items(control<QComboBox>(w, "ssaCombo")), QStringList({"NASHIK", "PUNE"}));
        choose(control<QComboBox>(w, "ssaCombo"), "PUNE");
        QCOMPARE(items(control<QComboBox>(w, "bngCombo")), QStringList({"BNG-NASHIK", "BNG-PUNE"})); // the whole circle's
        choose(control<QComboBox>(w, "bngCombo"), "BNG-PUNE");
        QCOMPARE(items(control<QComboBox>(w, "ipCombo")), QStringList({"10.250.1.1", "10.250.1.2"})); // free ones only
        choose(control<QComboBox>(w, "ipCombo"), "10.250.1.2");
        QCOMPARE(text(w, "tunnelIdEdit"), QString("F0002"));

        // UPDATE SITE gives the row to a site: its address is no longer free.
        control<QLineEdit>(w, "siteNameEdit")->setText("PUNE-AP-02");
        control<QLineEdit>(w, "ssidEdit")->setText("K7T-PUNE-AP-02");
        control<QComboBox>(w, "statusCombo")->setEditText("ACTIVE");
        control<QLineEdit>(w, "usersEdit")->setText("5");
        t->dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE", "DATA UPDATED SUCCESSFULLY"}));
        QCOMPARE(t->value("select SITE_NAME,SSID,STATUS,[user],SSA,BNG,IP from BTS where ID='F0002'"),
                 QString("PUNE-AP-02|K7T-PUNE-AP-02|ACTIVE|5|PUNE|BNG-PUNE|10.250.1.2"));
        choose(control<QComboBox>(w, "bngCombo"), "BNG-PUNE");
        QCOMPARE(items(control<QComboBox>(w, "ipCombo")), QStringList({"10.250.1.1"}));
    }

    // Only a tunnel ID is needed: without one no row can be meant and nothing is asked;
    // with one that no row has, nothing is updated and the operator reads so. No changes
    // nothing.
    void updateSiteAsksAndReportsAlways()
    {
        QWidget* w = t->open("equipmentRegister");
        const QString all = t->rows("select * from BTS").join('\n');
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"PLEASE CHOOSE THE EQUIPMENT: TUNNEL ID IS EMPTY; NOTHING WAS UPDATED"}));
        t->dialogs().clear();
        control<QLineEdit>(w, "tunnelIdEdit")->setText("T9999");
        t->dialogs().answerNext(false);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE"}));
        t->dialogs().clear();
        t->dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton); // no row has the ID
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE", "NO EQUIPMENT WITH TUNNEL ID T9999: NOTHING WAS UPDATED"}));
        QCOMPARE(t->rows("select * from BTS").join('\n'), all);
    }

    // A circle or SSA typed that has no row updates nothing, and the operator reads so
    // instead of a success.
    void contactUpdateOfNoRowSaysSo_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("circle") << 0 << "NO CIRCLE KERALA: NOTHING WAS UPDATED";
        QTest::newRow("ssa") << 1 << "NO SSA KOCHI: NOTHING WAS UPDATED";
    }
    void contactUpdateOfNoRowSaysSo()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        const Register& r = which == 0 ? kCircle : kSsa;
        QWidget* w = open(r);
        control<QLineEdit>(w, which == 0 ? "circleEdit" : "ssaEdit")->setText(which == 0 ? "KERALA" : "KOCHI");
        for (int n = which == 0 ? 1 : 2; n < r.fields.size(); ++n) box(w, r.fields.at(n))->setText("NEW");
        const QString before = t->rows(QString("select * from ") + (which == 0 ? "circle" : "ssa")).join('\n');
        t->dialogs().answerNext(true);
        QTest::mouseClick(control<QPushButton>(w, "updateButton"), Qt::LeftButton);
        QCOMPARE(t->dialogs().texts(), QStringList({"ARE YOU SURE TO UPDATE", message}));
        QCOMPARE(t->dialogs().last().title, QString("K7T NOC"));
        QCOMPARE(t->rows(QString("select * from ") + (which == 0 ? "circle" : "ssa")).join('\n'), before);
    }

    // Opened from the fault screen with a tunnel ID: every field from its row, trimmed.
    void filledFromATunnelId()
    {
        QWidget* w = equipmentRegister("T0002");
        QCOMPARE(text(w, "tunnelIdEdit"), QString("T0002"));
        QCOMPARE(combo(w, "circleCombo"), QString("MAHARASHTRA"));
        QCOMPARE(combo(w, "ssaCombo"), QString("NASHIK"));
        QCOMPARE(combo(w, "bngCombo"), QString("BNG-NASHIK"));
        QCOMPARE(combo(w, "ipCombo"), QString("10.1.2.2"));
        QCOMPARE(text(w, "siteNameEdit"), QString("NASHIK-AP-01"));
        QCOMPARE(text(w, "ssidEdit"), QString("SSID T0002"));
        QCOMPARE(combo(w, "typeCombo"), QString("AP SECTOR"));
        QCOMPARE(combo(w, "statusCombo"), QString("ACTIVE"));
        QCOMPARE(text(w, "usersEdit"), QString("12"));
        QCOMPARE(combo(w, "zezaEquipmentCombo"), QString("OCLAN"));
        QCOMPARE(text(w, "zezaIpEdit"), QString("10.200.0.1"));
        QCOMPARE(text(w, "zezaPortEdit"), QString("GE-0/1/1"));
        QCOMPARE(combo(w, "portTypeCombo"), QString("GE OPTICAL"));
        QCOMPARE(combo(w, "mediaCombo"), QString("K7T WIRELESS P2P"));
        QCOMPARE(items(control<QComboBox>(w, "ssaCombo")), QStringList()); // lists are not refilled

        // Without a row every field is emptied, so UPDATE SITE cannot write the equipment
        // shown before under another; the same window is brought up again.
        QCOMPARE(equipmentRegister("NO SUCH"), w);
        for (const char* name : {"tunnelIdEdit", "siteNameEdit", "ssidEdit", "usersEdit", "zezaIpEdit", "zezaPortEdit"}) QCOMPARE(text(w, name), QString());
        for (const char* name :
             {"circleCombo", "ssaCombo", "bngCombo", "ipCombo", "typeCombo", "statusCombo", "zezaEquipmentCombo", "portTypeCombo", "mediaCombo"})
            QCOMPARE(combo(w, name), QString());
        QVERIFY(t->dialogs().boxes().isEmpty());
    }
};

QTEST_MAIN(RegistersTest)
#include "tst_registers.moc"
