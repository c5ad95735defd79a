// Provisioning at NOC scale, on the 1,000,000-customer database of bench_complaints
// (made by it, or by this program the same way when missing): on the customer record
// screen, choosing a site (its free VLAN pairs listed, its OLT address shown) and
// SUBMIT (the duplicate check, the customer and the installation complaint stored, the
// pair given, in one transaction). Each action is timed as the screen runs it (the real
// screen inside the main window, offscreen) and beside it the same statements straight
// through the sqlite3 library on a connection of their own, every value of every row
// read, SUBMIT's statements there in one transaction too; and the plainest Qt way of the
// same screen (BenchSupport), once the screen is closed. Every round registers a new
// user ID on a free pair, on each of the three sides; what earlier runs stored is
// undone at the start. Prints
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// (medians), then PEAK_RSS_MB=<n>, the GOAL lines and the statement check (exit code 1
// when the two sides ran different statements).
#include "core/SqlText.h"
#include "screens/provisioning/NewCustomerRecord.h"
#include "BenchApplication.h"
#include "BenchDesk.h"
#include "PeakMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <cstdio>
#include <sqlite3.h>

using namespace k7t;

namespace {

using namespace k7t::bench;

// The user IDs registered here, and what undoes them.
QString benchUser(const QString& side, int n) { return QStringLiteral("bench-%1%2").arg(side).arg(n, 4, 10, QLatin1Char('0')); }
const QString kBenchUsers = QStringLiteral("ID>='bench-' AND ID<'bench.'");

const QString kCircle = QStringLiteral("MAHARASHTRA");
const QString kSsa = QStringLiteral("PUNE");
const QString kSite = QStringLiteral("PUNE-OLT-01");
constexpr int kRounds = 15; // the site has 60 pairs: each round takes three

// The statements SUBMIT sends for `c` when the ID is new and the pair free, in the
// transaction the screen opens for them.
QStringList submitStatements(const NewCustomerRecord& c, const QDateTime& now)
{
    const QString u = sql::text(c.userId);
    return {duplicateLookup(c.userId),
            "BEGIN",
            customerInsert(c, now),
            installationInsert(c, now, now),
            "select * from OLT where  ID='" + u + "'",
            "update OLT  set ID='" + u + "',MAC='" + sql::text(c.mac) + "' where OUT_VLAN='" + sql::text(c.outVlan) + "' AND IN_VLAN='"
                + sql::text(c.inVlan) + "' AND SITE='" + sql::text(c.site) + "' AND (ID='NA' OR ID='" + u + "')",
            "COMMIT"};
}

void provisioning(Desk& desk)
{
    AppContext& app = desk.app;
    QWidget* screen = desk.main->openScreen("customerScreen");
    settle();
    auto* sites = child<QComboBox>(screen, "siteCombo");
    auto* pairs = child<QComboBox>(screen, "innerVlanCombo");
    auto* submit = child<QPushButton>(screen, "submitButton");

    // The record as the operator has it after CHECK LDAP: circle and SSA set, the
    // service, engineer and voice provider chosen.
    child<QComboBox>(screen, "circleCombo")->setEditText(kCircle);
    auto* ssa = child<QComboBox>(screen, "ssaCombo");
    ssa->setEditText(kSsa);
    emit ssa->activated(ssa->currentIndex());
    choose(child<QComboBox>(screen, "serviceCombo"), "FTTH");
    auto* engineers = child<QComboBox>(screen, "engineerCombo");
    if (engineers->count() == 0) qFatal("no engineers for %s", qPrintable(kSsa));
    choose(engineers, engineers->itemText(0));
    auto* providers = child<QComboBox>(screen, "ngnProviderCombo");
    if (providers->count() > 0) choose(providers, providers->itemText(0));

    Result site("choose_site"), stored("submit_customer");
    QList<NewCustomerRecord> plainCustomers; // as the raw side's, with user IDs and pairs of their own
    for (int i = 0; i < kRounds; ++i) {
        const int n = 9000000 + i;
        child<QLineEdit>(screen, "userIdEdit")->setText(benchUser("a", i));
        child<QLineEdit>(screen, "nameEdit")->setText(QStringLiteral("BENCH SUBSCRIBER %1").arg(i));
        child<QLineEdit>(screen, "mobileEdit")->setText(QString::number(9100000000LL + n));
        child<QLineEdit>(screen, "addressEdit")->setText(QStringLiteral("%1, MG ROAD, PUNE").arg(i + 1));
        child<QLineEdit>(screen, "macEdit")->setText(QStringLiteral("CC:2D:E0:0C:%1:5A").arg(i, 2, 16, QLatin1Char('0')).toUpper());

        timed(site, [&] { choose(sites, kSite); });
        if (pairs->count() < 2 || !submit->isEnabled()) qFatal("site chosen, but %d free pairs listed", int(pairs->count()));
        desk.raw.run(site, {"select * from OLT where  SITE='" + kSite + "' AND ID ='NA'", "select * FROM af_site WHERE site='" + kSite + "'"});

        // The screen takes the first free pair, the raw side the next.
        choose(pairs, pairs->itemText(0));
        NewCustomerRecord theirs{.userId = benchUser("r", i),
                                 .name = QStringLiteral("BENCH SUBSCRIBER R%1").arg(i),
                                 .ssa = kSsa,
                                 .mobile = QString::number(9200000000LL + n),
                                 .address = QStringLiteral("%1, FC ROAD, PUNE").arg(i + 1),
                                 .circle = kCircle,
                                 .voiceDomain = child<QLineEdit>(screen, "voiceDomainEdit")->text(),
                                 .wifi = child<QLineEdit>(screen, "wifiEdit")->text(),
                                 .voiceAccount = child<QLineEdit>(screen, "voiceAccountEdit")->text(),
                                 .directoryNumber = {},
                                 .status = {},
                                 .telephone = {},
                                 .directoryMarker = {},
                                 .service = QStringLiteral("FTTH"),
                                 .site = kSite,
                                 .cluster = child<QLineEdit>(screen, "clusterEdit")->text(),
                                 .engineer = engineers->currentText(),
                                 .engineerMobile = child<QLineEdit>(screen, "engineerMobileEdit")->text(),
                                 .mac = QStringLiteral("CC:2D:E0:0D:%1:5A").arg(i, 2, 16, QLatin1Char('0')).toUpper(),
                                 .outVlan = child<QLabel>(screen, "outerVlanLabel")->text(),
                                 .inVlan = pairs->itemText(1),
                                 .operatorName = app.currentUser().name()};

        desk.dialogs().clear();
        timed(stored, [&] { submit->click(); });
        if (!desk.dialogs().texts().contains("INNER VLAN UPDATED")) qFatal("SUBMIT said: %s", qPrintable(desk.dialogs().texts().join(" | ")));
        desk.raw.run(stored, submitStatements(theirs, app.clock().now()));
        theirs.userId = benchUser("p", i);
        theirs.name = QStringLiteral("BENCH SUBSCRIBER P%1").arg(i);
        theirs.mobile = QString::number(9300000000LL + n);
        theirs.mac = QStringLiteral("CC:2D:E0:0E:%1:5A").arg(i, 2, 16, QLatin1Char('0')).toUpper();
        plainCustomers << theirs;
    }
    closeScreen(screen);

    {
        // The plainest Qt way: the site chosen again, and SUBMIT of customers of its own
        // on the pairs still free.
        PlainScreen plain(desk.raw, desk.main->findChild<QMdiArea*>());
        plain.replay(site, 0);
        QStringList free;
        desk.raw.each({"select IN_VLAN from OLT where SITE='" + kSite + "' AND ID='NA' order by IN_VLAN"}, [&](int, sqlite3_stmt* st) {
            while (sqlite3_step(st) == SQLITE_ROW) free << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        });
        if (free.size() < kRounds) qFatal("%d free pairs left for the plain side", int(free.size()));
        for (int i = 0; i < kRounds; ++i) {
            plainCustomers[i].inVlan = free.at(i);
            plain.show(stored, submitStatements(plainCustomers.at(i), app.clock().now()));
        }
    }

    // Every side stored every subscriber with its pair.
    Connection c(app.database());
    const auto failure = c.attempt([&] {
        const QString customers = c.execute("select count(*) from cdata where " + kBenchUsers).value(0);
        const QString given = c.execute("select count(*) from OLT where " + kBenchUsers).value(0);
        if (customers.toInt() != 3 * kRounds || given.toInt() != 3 * kRounds)
            qFatal("stored %s customers and %s pairs, not %d", qPrintable(customers), qPrintable(given), 3 * kRounds);
    });
    if (failure) qFatal("%s", qPrintable(failure->shown()));
    print(site);
    print(stored);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace k7t::bench::customers;
    if (const auto seeded = seedWhenAsked(argc, argv, seed)) return *seeded;
    prepareOffscreen();
    BenchApplication qapp(argc, argv);
    const QString file = databaseFile();
    // Every run starts alike: the complaints, customers and pairs of earlier runs undone.
    if (!prepare(file) || !prepareDatabase(file, "delete from cdata where " + kBenchUsers)
        || !prepareDatabase(file, "update OLT set ID='NA',MAC='NA' where " + kBenchUsers))
        return 1;

    Desk desk(file, seedNow());
    // Warm the customer ID index into the page cache once, for app and raw alike.
    desk.raw.run({duplicateLookup("k7t0500000")});
    provisioning(desk);
    return finish(bench::peakMemoryMB());
}
