// The selector lists of every screen that offers circles, and of the list the chosen
// circle fills (SSAs, BNGs): values stored with blanks at the end are offered trimmed,
// every value once.
#include "support/ScreenFixture.h"
#include "support/TestMain.h"

#include <QComboBox>

using namespace k7t;
using test::control;

namespace {

// Sorting makes the check ignore the order a screen lists its items in. Repeats are kept, so a
// value offered twice still fails the comparison.
QStringList sortedItems(const QComboBox* box)
{
    QStringList list = test::items(box);
    list.sort();
    return list;
}

} // namespace

// Each row gets its own fixture from init and loses it in cleanup, so no row sees another row's
// inserts.
class SelectorListsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ScreenFixture> t;

private slots:
    void init()
    {
        t = std::make_unique<test::ScreenFixture>();
        // GOA is stored with trailing blanks, while its SSA and VOIP rows use the bare name.
        // Choosing the trimmed GOA must still find them, and DELHI's SOUTH must not show up under
        // GOA.
        for (const char* c : {"GOA   ", "DELHI"}) t->exec(QString("insert into circle(circle) values('%1')").arg(c));
        for (const char* s : {"PANAJI  ", "MARGAO"}) t->exec(QString("insert into ssa(circle,SSA) values('GOA','%1')").arg(s));
        t->exec("insert into ssa(circle,SSA) values('DELHI','SOUTH')");
        // Every BNG is stored once for each of two services, and one BNG name is stored with
        // trailing blanks.
        for (const char* service : {"FTTH", "BBOWIFI"})
            for (const char* bng : {"BNG-PANAJI  ", "BNG-MARGAO"})
                t->exec(QString("insert into VOIP(CIRCLE,SERVICE,BNG,IP,ID) values('GOA','%1','%2','10.0.0.1','NA')").arg(service, bng));
    }

    void cleanup() { t.reset(); }

    void listedTrimmed_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("circles"); // the circle selector
        QTest::addColumn<QString>("next");    // the list that choosing "GOA" fills; "" for none
        QTest::addColumn<QStringList>("nextItems");
        QTest::addColumn<QString>("service"); // the service box chosen "FTTH" first; "" for none
        // The SSA list expected after choosing GOA, trimmed and sorted.
        const QStringList ssas{"MARGAO", "PANAJI"};
        QTest::newRow("customer record") << "customerScreen" << "circleCombo" << "" << QStringList() << "";
        QTest::newRow("inner VLAN") << "innerVlanScreen" << "circleCombo" << "ssaCombo" << ssas << "";
        // Voice IP first chooses FTTH in serviceCombo; the BNG list that choosing GOA then fills
        // must show each BNG once, trimmed.
        QTest::newRow("voice IP") << "voiceIpScreen" << "circleCombo" << "bngCombo" << QStringList{"BNG-MARGAO", "BNG-PANAJI"} << "serviceCombo";
        QTest::newRow("complaint") << "complaintScreen" << "circleCombo" << "ssaCombo" << ssas << "";
        QTest::newRow("open complaint board") << "openComplaintBoard" << "circleFilterCombo" << "" << QStringList() << "";
        QTest::newRow("fault") << "faultScreen" << "circleCombo" << "ssaCombo" << ssas << "";
        QTest::newRow("SLA") << "slaScreen" << "circleCombo" << "ssaCombo" << ssas << "";
        QTest::newRow("equipment register") << "equipmentRegister" << "circleCombo" << "ssaCombo" << ssas << "";
        QTest::newRow("user and AP status") << "userApStatus" << "circleCombo" << "ssaCombo" << ssas << "";
    }

    // Each circle list must hold exactly DELHI and GOA, trimmed and listed once each. Where a
    // dependent list exists, choosing GOA must fill it with the expected values and raise no
    // message box.
    void listedTrimmed()
    {
        QFETCH(QString, form);
        QFETCH(QString, circles);
        QFETCH(QString, next);
        QFETCH(QStringList, nextItems);
        QFETCH(QString, service);
        QWidget* screen = t->open(form);
        QVERIFY(screen);
        // The service is chosen before the circle, so the list filled by choosing GOA is the one
        // for FTTH.
        if (!service.isEmpty()) test::choose(control<QComboBox>(screen, qPrintable(service)), "FTTH");
        auto* circleBox = control<QComboBox>(screen, qPrintable(circles));
        QCOMPARE(sortedItems(circleBox), QStringList({"DELHI", "GOA"}));
        // Rows without a dependent list end after the circle check.
        if (next.isEmpty()) return;
        test::choose(circleBox, "GOA");
        QCOMPARE(sortedItems(control<QComboBox>(screen, qPrintable(next))), nextItems);
        QCOMPARE(t->dialogs().boxes().size(), 0);
    }
};

K7T_TEST_MAIN_WITH_WEBENGINE(SelectorListsTest)
#include "tst_selectorlists.moc"
