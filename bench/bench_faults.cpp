// Fault desk at NOC scale: 50,000 sites, 500,000 faults (2,000 open), 1,000,000
// access-point outages. Each action is timed as the screen runs it (real screens,
// offscreen, inside the real main window) and beside it the same statements straight
// through the sqlite3 library. Prints one line per action
//   ACTION <name> app_ms=<x> raw_ms=<y> ratio=<x/y>
// (medians), then PEAK_RSS_MB=<n>. The generated database is kept under the build
// folder and made again only when missing. K7T_BENCH_PLAN=1 prints the query plans.
#include "screens/ScreenCatalog.h"
#include "core/AppContext.h"
#include "core/SqlText.h"
#include "shell/MainWindow.h"
#include "k7t-admin/Admin.h"
#include "BenchSupport.h"
#include "PeakMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace k7t;
using namespace k7t::bench;

namespace {

constexpr int kSites = 50000;
constexpr int kFaults = 500000;
constexpr int kOpenFaults = 2000;
constexpr int kOutages = 1000000;
const QDateTime kSeedNow(QDate(2026, 1, 15), QTime(10, 0));
const char* kMac = "AA:BB:CC:00:00:01";
// The reason the benchmark closes outages with; the next run opens them again.
const char* kBenchRfo = "BENCH RFO";

QString databaseFile()
{
    return QDir(QStringLiteral(K7T_BENCH_DATA))
        .filePath(QStringLiteral("faults-%1-%2-%3-%4.sqlite").arg(kSites).arg(kFaults).arg(kOpenFaults).arg(kOutages));
}

int seed(const QString& file)
{
    return seedInto(file, [](const DatabaseConfig& config) {
        admin::FaultSeedOptions options;
        options.sites = kSites;
        options.faults = kFaults;
        options.openFaults = kOpenFaults;
        options.outages = kOutages;
        options.now = kSeedNow;
        options.operatorMac = kMac;
        return admin::seedFaults(config, options);
    });
}

// What every section of the run works with.
struct Run {
    MainWindow& main;
    AppContext& app;
    RawDb& raw;
};

const QString kNotClosed = QStringLiteral("select * from olt_status where Status <>'CLOSED' order by fault_id desc");
const QString kPreviousDay = QStringLiteral(
    "select * from olt_status where (DATEDIFF(day,down_time ,GETDATE()) = 1 or DATEDIFF(day,up_time ,GETDATE()) = 1) or "
    "(DATEDIFF(day,down_time ,GETDATE()) <> 0 AND status='open')");
QString byStatus(const QString& st) { return "select * from olt_status where Status ='" + st + "' order by fault_id desc"; }
QString byCircle(const QString& st, const QString& c)
{
    return "select * from olt_status where Status ='" + st + "' and circle ='" + c + "' order by fault_id desc";
}
QString bySsa(const QString& st, const QString& c, const QString& s)
{
    return "select * from olt_status where Status ='" + st + "' and circle ='" + c + "' and SSA ='" + s + "' order by fault_id desc";
}
QString repeated(const QString& a, const QString& b)
{
    return "SELECT circle,ssa,equipment, COUNT(equipment) FROM olt_status where down_time between '" + a + "' AND '" + b
           + "' GROUP BY circle,ssa, equipment HAVING COUNT(equipment) > 1";
}

// The SLA screen (Form5): its lists, the previous day's outages, the repeated outages
// of the previous day in the NOC performance window, an outage looked up and closed.
void slaScreenActions(Run& run)
{
    if (qEnvironmentVariableIsSet("K7T_BENCH_PLAN"))
        for (const QString& s : {kNotClosed, byStatus("OPEN"), byCircle("CLOSED", "CIRCLE-05"), bySsa("CLOSED", "CIRCLE-05", "CIRCLE-05-SSA-03"),
                                 kPreviousDay, repeated("2026-01-14 00:00:01", "2026-01-14 23:59:59")})
            run.raw.explain(s);
    auto label = [](QWidget* w) { return child<QLabel>(w, "Label1")->text(); };

    {
        Result r{"sla_open_with_counter"};
        for (int i = 0; i < 5; ++i) {
            QWidget* sla = nullptr;
            timed(r, [&] { sla = run.main.openScreen("Form5"); });
            if (i == 0) std::fprintf(stderr, "sla: %s\n", qPrintable(label(sla)));
            closeScreen(sla);
            r.raw.push_back(run.raw.run({kNotClosed, "SELECT * FROM AP_RFO", "select circle from circle"}));
        }
        print(r);
    }

    QWidget* sla = run.main.openScreen("Form5");
    settle();
    auto* status = child<QComboBox>(sla, "Combo3");
    for (const char* st : {"OPEN", "RESOLVED", "CLOSED"}) {
        Result r{QStringLiteral("sla_status_%1").arg(QString::fromLatin1(st).toLower())};
        const int runs = qstrcmp(st, "CLOSED") == 0 ? 3 : 9;
        for (int i = 0; i < runs; ++i) {
            timed(r, [&] { choose(status, st); });
            r.raw.push_back(run.raw.run({byStatus(st)}));
        }
        std::fprintf(stderr, "status %s: %s\n", st, qPrintable(label(sla)));
        print(r);
    }

    {
        // A circle and an SSA among the closed outages (a twentieth and a two-hundredth of them).
        Result circle{"sla_circle_filter_closed"}, ssa{"sla_ssa_filter_closed"};
        choose(status, "CLOSED");
        for (int i = 0; i < 5; ++i) {
            const QString c = QStringLiteral("CIRCLE-%1").arg(i + 3, 2, 10, QLatin1Char('0'));
            const QString s = c + "-SSA-03";
            timed(circle, [&] { choose(child<QComboBox>(sla, "Combo4"), c); });
            circle.raw.push_back(run.raw.run({byCircle("CLOSED", c), "select SSA from ssa where circle='" + c + "'"}));
            timed(ssa, [&] { choose(child<QComboBox>(sla, "Combo6"), s); });
            ssa.raw.push_back(run.raw.run({bySsa("CLOSED", c, s)}));
        }
        std::fprintf(stderr, "ssa filter: %s\n", qPrintable(label(sla)));
        print(circle);
        print(ssa);
    }

    {
        Result r{"sla_previous_day_listing"};
        for (int i = 0; i < 5; ++i) {
            timed(r, [&] { child<QPushButton>(sla, "Command2")->click(); });
            r.raw.push_back(run.raw.run({kPreviousDay}));
        }
        std::fprintf(stderr, "previous day: %s\n", qPrintable(label(sla)));
        print(r);
    }

    {
        Result r{"sla_repeated_down_ap"};
        const QDate yesterday = kSeedNow.date().addDays(-1);
        child<QLineEdit>(sla, "Text2")->setText(sql::periodStartText(yesterday));
        child<QLineEdit>(sla, "Text3")->setText(sql::periodEndText(yesterday));
        for (int i = 0; i < 9; ++i) {
            timed(r, [&] { child<QPushButton>(sla, "Command3")->click(); });
            r.raw.push_back(run.raw.run({repeated(sql::periodStartText(yesterday), sql::periodEndText(yesterday))}));
        }
        if (QWidget* report = run.main.screen("Form6")) closeScreen(report);
        print(r);
    }

    {
        // Open outages, newest first: the screen closes some, the raw side others.
        QStringList open;
        {
            Connection c(run.app.database());
            c.open();
            for (RowSet rs = c.execute(byStatus("OPEN")); !rs.atEnd() && open.size() < 30; rs.next()) open << rs.value("fault_id");
        }
        auto* id = child<QLineEdit>(sla, "Text1");
        Result lookup{"sla_show_outage"}, close{"sla_close_outage"};
        for (int i = 0; i + 1 < open.size(); i += 2) {
            id->setText(open.at(i));
            timed(lookup, [&] {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(id, &out);
            });
            lookup.raw.push_back(run.raw.run({"select rfo,on_the_part_of,IP from olt_status where fault_id='" + open.at(i + 1) + "'"}));
            child<QComboBox>(sla, "Combo1")->setEditText(kBenchRfo);
            child<QComboBox>(sla, "Combo2")->setEditText("K7T");
            timed(close, [&] { child<QPushButton>(sla, "Command1")->click(); });
            close.raw.push_back(run.raw.run({"update olt_status set rfo='" + QString(kBenchRfo) + "',on_the_part_of='K7T',status='CLOSED'where fault_id='"
                                                 + open.at(i + 1) + "'",
                                             kNotClosed}));
        }
        print(lookup);
        print(close);
    }
    closeScreen(sla);
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto seeded = seedWhenAsked(argc, argv, seed)) return *seeded;
    prepareOffscreen();
    QApplication qapp(argc, argv);
    const QString file = databaseFile();
    if (!ensureGenerated(file)) return 1;

    // The outages that an earlier run closed are open again.
    if (!prepareDatabase(file, QStringLiteral("update olt_status set status='OPEN',rfo=NULL,on_the_part_of=NULL where rfo='%1'").arg(kBenchRfo))) return 1;

    Settings settings = Settings::load(QDir(QFileInfo(file).absolutePath()).filePath("none.ini"));
    settings.set(Setting::DatabaseFile, file);
    AppContext app(settings, std::make_unique<ScriptedDialogs>());
    app.clock().set(kSeedNow);
    app.desktop().record();
    app.workstation().pin(kMac, "10.20.30.40");
    RawDb raw(file, &app.clock());
    auto& dialogs = static_cast<ScriptedDialogs&>(app.dialogs());

    MainWindow main(app, programScreens());
    main.resize(1600, 1000);
    main.show();
    settle();

    // Warm the file into the page cache once, for app and raw alike.
    raw.run({"select * from olt_status", "select * from BTS_FAULT"});

    Run run{main, app, raw};
    slaScreenActions(run);
    // The fault screen's actions go here, on the same data and in the same way: its grid
    // with the counter, a fault loaded by number, a fault opened and updated (the
    // notifications to the simulator). The workstation above is the seeded operator's.

    if (!dialogs.boxes().isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(dialogs.texts().join(" | ")));
    std::printf("PEAK_RSS_MB=%ld\n", bench::peakMemoryMB());
    main.hide();
    return 0;
}
