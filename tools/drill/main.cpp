// drill: many workstations, killed processes and failing services on one database.
//
//   drill [--workers 8] [--actions 500] [--kills N] [--seed 1] [--fault-share 0.1]
//         [--page-wait 5] [--folder DIR]
//
// Starts the workers (this same program with --worker), kills some of them at random
// moments and starts replacements, lets the workers' outboxes drain, then checks the
// database against the workers' journals and the notices against what reached the
// simulator and the mail server, and prints one line:
//   DRILL workers=<n> actions=<n> kills=<n> lost_rows=<n> lost_history_entries=<n>
//         double_given_pairs=<n> double_given_ips=<n> errors_shown_locked=<n>
//         errors_shown_other=<n> failed_checks=<n> lost_notices=<n>
//         duplicate_notices=<n> notices=<n> errors_shown_notice=<n> integrity=<ok|...>
//         longest_wait_ms=<n> wait_limit_ms=<n>
// Exit code 0 when all counts up to lost_notices are zero, the integrity check says ok
// and no wait passed the limit; duplicate notices are named on stderr.
#include "Orchestrator.h"
#include "Worker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstring>

namespace {

bool isWorker(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--worker") == 0) return true;
    return false;
}

int worker(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser p;
    for (const char* name : {"worker", "generation", "database", "journal", "simulator", "mail", "seed", "actions", "page-wait"})
        p.addOption({QString::fromLatin1(name), QString(), "V"});
    p.process(app);
    drill::WorkerOptions o;
    o.index = p.value("worker").toInt();
    o.generation = p.value("generation").toInt();
    o.database = p.value("database");
    o.journal = p.value("journal");
    o.simulator = p.value("simulator");
    o.mail = p.value("mail");
    o.seed = p.value("seed").toUInt();
    o.actions = p.value("actions").toInt();
    o.pageWaitSeconds = p.value("page-wait").toInt();
    return drill::runWorker(o);
}

} // namespace

int main(int argc, char** argv)
{
    // Workers show the program's screens without a display; the web engine runs as the
    // tests run it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (isWorker(argc, argv)) return worker(argc, argv);

    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription("Many workstations, killed processes and failing services on one database.");
    p.addHelpOption();
    p.addOptions({{"workers", "Worker processes.", "N", "8"},
                  {"actions", "Actions per worker.", "N", "500"},
                  {"kills", "Workers killed at most (default: as many as workers).", "N", "-1"},
                  {"seed", "Seed of every random choice.", "N", "1"},
                  {"fault-share", "Share of the simulator's requests that fail.", "S", "0.1"},
                  {"page-wait", "PageWaitSeconds of the workers.", "N", "5"},
                  {"folder", "Keep the database, journals and logs here.", "DIR"}});
    p.process(app);
    drill::DrillOptions o;
    o.workers = qMax(1, p.value("workers").toInt());
    o.actions = qMax(1, p.value("actions").toInt());
    o.kills = p.value("kills").toInt();
    o.seed = p.value("seed").toUInt();
    o.faultShare = p.value("fault-share").toDouble();
    o.pageWaitSeconds = qMax(1, p.value("page-wait").toInt());
    o.folder = p.value("folder");
    return drill::runDrill(o);
}
