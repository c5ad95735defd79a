// Access screens at NOC scale, on the 1,000,000-customer database of bench_complaints
// (made by it, or by this program the same way when missing): SEARCH on the ONU
// configuration screen, by telephone number and by user ID, and the user and AP status
// screen's count of the largest circle. Each action is timed as the screen runs it
// (real screens, offscreen), beside the same statements straight through the sqlite3
// library on a connection of their own, every value of every row read, and the
// plainest Qt way of the same screen (BenchSupport). Prints
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// (medians), then PEAK_RSS_MB=<n>, the GOAL lines and the statement check (exit code 1
// when the two sides ran different statements).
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

using namespace k7t;

namespace {

using namespace k7t::bench;

void onuSearch(MainWindow& main, RawDb& raw)
{
    QWidget* screen = main.openScreen("onuConfigScreen");
    settle();
    auto* userIdEdit = child<QLineEdit>(screen, "userIdEdit");
    auto* search = child<QPushButton>(screen, "searchButton");
    auto customer = [](int n) { return QStringLiteral("k7t%1").arg(n + 1, 7, 10, QLatin1Char('0')); };
    // The demo telephone numbers are stored with their leading zero: "0" + area + number.
    auto phone = [](int n) { return QStringLiteral("0%1%2").arg(20 + (n % 50)).arg(26000000 + n); };
    auto statements = [&](const QString& q, const QString& id) {
        return QStringList{"select * FROM CDATA WHERE ID='" + q + "' or indicator='" + q + "'", "select * FROM OLT WHERE ID='" + id + "'",
                           "select * FROM af_site WHERE site='" + child<QLineEdit>(screen, "oltNameEdit")->text() + "'",
                           "select distinct ngn_provider FROM NGN"};
    };
    Result byPhone("onu_search_by_telephone"), byId("onu_search_by_user_id");
    for (int i = 0; i < 15; ++i) {
        const int n = 3000 + i * 60013;
        // Typed as an operator does: with dashes and one more leading zero.
        const QString p = phone(n);
        userIdEdit->setText("0 " + p.left(4) + "-" + p.mid(4, 3) + "-" + p.mid(7));
        timed(byPhone, [&] { search->click(); });
        if (userIdEdit->text() != customer(n)) qFatal("search by telephone found %s", qPrintable(userIdEdit->text()));
        raw.run(byPhone, statements(p, customer(n)));

        userIdEdit->setText(customer(n + 1));
        timed(byId, [&] { search->click(); });
        if (child<QWidget>(screen, "oltAddressLink")->property("text").toString().isEmpty()) qFatal("no OLT address");
        raw.run(byId, statements(customer(n + 1), customer(n + 1)));
    }
    closeScreen(screen);
    PlainScreen plain(raw, main.findChild<QMdiArea*>());
    plain.replay(byPhone);
    plain.replay(byId);
    print(byPhone);
    print(byId);
}

void statusCounts(MainWindow& main, RawDb& raw, const QString& circle)
{
    QWidget* screen = main.openScreen("userApStatus");
    settle();
    auto* circles = child<QComboBox>(screen, "circleCombo");
    auto* services = child<QComboBox>(screen, "serviceCombo");
    choose(services, "FTTH");
    Result r("status_counts_largest_circle");
    for (int i = 0; i < 9; ++i) {
        timed(r, [&] { choose(circles, circle); });
        raw.run(r, {"select SSA from ssa where circle='" + circle + "'",
                                 "select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA' and circle='" + circle + "' order by SITE_NAME asc",
                                 "select STATUS,POLICY from cdata where circle='" + circle + "' AND SERVICE='FTTH'"});
    }
    std::fprintf(stderr, "%s FTTH: %s, %s\n", qPrintable(circle), qPrintable(child<QLabel>(screen, "allUsersLabel")->text()),
                 qPrintable(child<QLabel>(screen, "activeLabel")->text()));
    closeScreen(screen);
    PlainScreen(raw, main.findChild<QMdiArea*>()).replay(r, 1);
    print(r);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace k7t::bench::customers;
    if (const auto seeded = seedWhenAsked(argc, argv, seed)) return *seeded;
    prepareOffscreen();
    BenchApplication qapp(argc, argv);
    const QString file = databaseFile();
    if (!prepare(file)) return 1;
    QString largest;
    {
        DatabaseConfig config;
        config.sqliteFile = file;
        Connection c(config);
        const auto failure = c.attempt([&] { largest = c.execute("select circle from cdata group by circle order by count(*) desc").value(0).trimmed(); });
        if (failure) {
            std::fprintf(stderr, "largest circle: %s\n", qPrintable(failure->shown()));
            return 1;
        }
    }

    Desk desk(file, seedNow());

    // Warm the customer table into the page cache once, for app and raw alike.
    desk.raw.run({"select STATUS,POLICY from cdata where circle='" + largest + "' AND SERVICE='FTTH'"});

    onuSearch(*desk.main, desk.raw);
    statusCounts(*desk.main, desk.raw, largest);
    if (!desk.dialogs().boxes().isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(desk.dialogs().texts().join(" | ")));

    return finish(bench::peakMemoryMB());
}
