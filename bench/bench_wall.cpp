// The NOC wall at NOC scale: one database with the complaint desk's 1,000,000 customers
// and 2,000,000 complaints (100,000 open) and the fault desk's 50,000 sites, 500,000
// faults and 1,000,000 outages, made once from the two cached benchmark databases and
// kept under the build folder. The wall is opened from the REPORTS menu of the real
// main window (offscreen) and one refresh is timed from its tick until its figures are
// shown and painted, beside the same statements straight through the sqlite3 library
// (the raw side: the wall's statements and the availability report's two selects, rows
// read as text, the merge left out) and the plainest Qt way (a plain window filled from
// the same statements). Prints
//   ACTION wall_refresh app_ms=<x> raw_ms=<y> ratio=<x/y> plain_ms=<z>
// then the resident memory after 10 and after K7T_WALL_REFRESHES (1,000) refreshes,
//   WALL_RSS_MB after_10=<a> after_1000=<b> growth=<b-a>
// with its goal (within 5 MB), and the GOAL lines and the statement check.
// K7T_BENCH_PLAN=1 prints each statement's query plan and time alone first.
#include "core/AppContext.h"
#include "core/Database.h"
#include "screens/faults/Availability.h"
#include "screens/reports/NocWall.h"
#include "screens/reports/WallFigures.h"
#include "BenchApplication.h"
#include "BenchDesk.h"
#include "BenchSupport.h"
#include "PeakMemory.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdio>

using namespace k7t;
using namespace k7t::bench;

namespace {

const QString kFaults = QStringLiteral("faults-50000-500000-2000-1000000.sqlite");
constexpr int kRounds = 7;

QString databaseFile() { return QDir(QStringLiteral(K7T_BENCH_DATA)).filePath(QStringLiteral("wall-complaints-2000000-outages-1000000.sqlite")); }

// The complaint desk's database with the fault desk's sites, faults and outages in
// place of its demo ones.
int seed(const QString& file)
{
    const QString part = file + ".part";
    QFile::remove(part);
    if (!QFile::copy(customers::databaseFile(), part)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(customers::databaseFile()));
        return 1;
    }
    DatabaseConfig config;
    config.sqliteFile = part;
    Connection c(config);
    const auto failure = c.attempt([&] {
        c.execute("ATTACH DATABASE '" + QDir(QStringLiteral(K7T_BENCH_DATA)).filePath(kFaults) + "' AS faults");
        Transaction tx(c);
        for (const char* table : {"BTS", "BTS_FAULT", "olt_status"}) {
            c.execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            c.execute(QStringLiteral("insert into %1 select * from faults.%1").arg(QLatin1String(table)));
        }
        tx.commit();
    });
    if (failure) {
        std::fprintf(stderr, "wall database: %s\n", qPrintable(failure->shown()));
        return 1;
    }
    return QFile::rename(part, file) ? 0 : 1;
}

// One refresh of the wall, until its figures are shown.
bool refresh(NocWall* wall)
{
    QEventLoop loop;
    bool ok = false;
    const auto ended = QObject::connect(wall, &NocWall::refreshEnded, &loop, [&](bool succeeded) {
        ok = succeeded;
        loop.quit();
    });
    wall->tick();
    loop.exec();
    QObject::disconnect(ended);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto seeded = seedWhenAsked(argc, argv, seed)) return *seeded;
    prepareOffscreen();
    BenchApplication qapp(argc, argv);
    // Both source databases first (made when missing), then the wall's own.
    if (!customers::prepare(customers::databaseFile())) return 1;
    if (!QFile::exists(QDir(QStringLiteral(K7T_BENCH_DATA)).filePath(kFaults))) {
        std::fprintf(stderr, "run bench_faults once first: it makes %s\n", qPrintable(kFaults));
        return 1;
    }
    const QString file = databaseFile();
    if (!ensureGenerated(file) || !prepareDatabase(file, QStringList{})) return 1;

    const QDateTime now = customers::seedNow();
    Desk desk(file, now);
    auto* wall = qobject_cast<NocWall*>(desk.main->openScreen("nocWall"));
    if (!wall) return 1;
    wall->timer().stop(); // the benchmark ticks it
    QEventLoop first;
    QObject::connect(wall, &NocWall::refreshEnded, &first, &QEventLoop::quit);
    if (wall->refreshing()) first.exec();
    settle();

    // The raw side: the same statements in the same order.
    QStringList statements = wallStatements(now).all();
    const QDate day = now.date();
    const QDateTime monthStart(QDate(day.year(), day.month(), 1), QTime(0, 0));
    statements << availability::equipmentSelect(availability::Scope::all()) << availability::outageSelect(availability::Scope::all(), monthStart, now);

    // K7T_BENCH_PLAN=1: how the database runs each statement and how long it takes alone.
    if (qEnvironmentVariableIsSet("K7T_BENCH_PLAN")) {
        for (const QString& statement : statements) {
            desk.raw.explain(statement);
            std::fprintf(stderr, "  %.1f ms\n", desk.raw.run({statement}));
        }
    }

    Result r(QStringLiteral("wall_refresh"));
    for (int round = 0; round < kRounds; ++round) {
        bool ok = false;
        timed(r, [&] { ok = refresh(wall); });
        if (!ok) {
            std::fprintf(stderr, "the refresh failed: %s\n", qPrintable(wall->findChild<QLabel*>("stateLabel")->text()));
            return 1;
        }
        desk.raw.run(r, statements);
    }
    QMainWindow host;
    auto* area = new QMdiArea;
    host.setCentralWidget(area);
    host.resize(1600, 1000);
    host.show();
    {
        PlainScreen plain(desk.raw, area);
        plain.replay(r);
    }
    print(r);

    // Memory: the resident set after 10 refreshes and after many more.
    const int many = qEnvironmentVariableIsSet("K7T_WALL_REFRESHES") ? qEnvironmentVariableIntValue("K7T_WALL_REFRESHES") : 1000;
    double after10 = 0, afterMany = 0;
    for (int n = 1; n <= many; ++n) {
        if (!refresh(wall)) {
            std::fprintf(stderr, "refresh %d failed\n", n);
            return 1;
        }
        settle();
        if (n == 10) after10 = currentMemoryMB();
    }
    afterMany = currentMemoryMB();
    std::printf("WALL_RSS_MB after_10=%.1f after_%d=%.1f growth=%.1f\n", after10, many, afterMany, afterMany - after10);
    std::printf("GOAL wall_memory %s (%.1f MB more after %d refreshes than after 10, goal within 5 MB)\n", afterMany - after10 <= 5 ? "met" : "NOT MET",
                afterMany - after10, many);
    closeScreen(wall);
    return finish(bench::peakMemoryMB());
}
