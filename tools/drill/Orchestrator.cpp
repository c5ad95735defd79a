/*
 * Runs one whole drill from a single process. It seeds a fresh SQLite database, adds one operator
 * per workstation, starts the request simulator and the mail sink with faults, and launches
 * workers as child copies of this executable. A Qt event loop drives the run: each worker's
 * finished signal either restarts a killed slot under the next generation or marks the slot done,
 * while a single-shot timer kills random running workers. After the loop the faults are cleared,
 * the outboxes drained and the helpers stopped. The journals, database and arrival logs are then
 * judged into a printed one-line verdict and an exit code.
 */
#include "Orchestrator.h"

#include "Drain.h"
#include "Journal.h"
#include "MailSink.h"
#include "Verdict.h"
#include "Worker.h"

#include "Services.h"

#include "core/Database.h"
#include "k7t-admin/Admin.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace drill {

namespace {

// The event loop quits after this many minutes even if workers still run; they are then killed and
// the run counts as timed out.
constexpr int kRunLimitMinutes = 60;
// The longest the outboxes drain after the workers: a notice claimed by a killed worker
// waits for its claim to run out (twice the page wait and ten seconds) first.
constexpr int kDrainLimitMs = 60000;

// One workstation across its kills. index is the worker number counted from 1, and generation
// counts replacements and names the journal and log. process is the current worker, and done is
// set once no further replacement will be started.
struct Slot {
    int index = 0;
    int generation = 0;
    std::unique_ptr<QProcess> process;
    bool done = false;
};

// Names sort by worker, then generation, and match the journal-*.jsonl pattern used to clear the
// folder; e.g. worker 3, generation 1 gives journal-03-1.jsonl.
QString journalOf(const QString& folder, int index, int generation)
{
    return QDir(folder).filePath(QStringLiteral("journal-%1-%2.jsonl").arg(index, 2, 10, QLatin1Char('0')).arg(generation));
}

// The simulator, failing a share of the requests of every service the screens use.
std::unique_ptr<QProcess> startSimulator(const DrillOptions& o, const QString& folder, QString* baseUrl)
{
    const QString share = QString::number(o.faultShare);
    // The hang on /ap.php lasts three seconds past the page wait, e.g. 8000 ms with a 5 s wait, so
    // the program's own wait always runs out before the simulator answers.
    const int hangMs = (o.pageWaitSeconds + 3) * 1000;
    const QStringList rules = {
        "/ap.php=hang,delay_ms=" + QString::number(hangMs) + ",share=" + share,
        "/policy.php=slow,delay_ms=1500,share=" + share,
        "/waba_complaint_closed.php=reset,share=" + share,
        "/api/swsendSingle.asp=500,share=" + share,
        "/instance[0-9]+/sendMessage=truncate,share=" + share,
        "/olt/.*=reset,share=" + share,
        "/easyldapbeta/.*=truncate,share=" + share,
        "/elite/.*=slow,delay_ms=1500,share=" + share,
    };
    // The simulator's request log noc-sim.jsonl is read later by readNotices for each request's
    // X-Client-Reference; the fault seed is the run's seed.
    QStringList args{"--log", QDir(folder).filePath("noc-sim.jsonl"), "--fault-seed", QString::number(o.seed)};
    for (const QString& r : rules) args << "--fault" << r;
    return k7t::services::startSimulator(args, QDir(folder).filePath("noc-sim.log"), baseUrl);
}

// The simulator's faults end (its control page /sim/faults).
void clearFaults(const QString& simulator)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(simulator + "/sim/faults?clear=1")));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // The local loop ends on the reply or after ten seconds, whichever comes first; the reply's
    // error is read and the reply deleted here.
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    wait.exec();
    if (reply->error() != QNetworkReply::NoError) std::fprintf(stderr, "drill: the simulator's faults could not be cleared: %s\n", qPrintable(reply->errorString()));
    delete reply;
}

} // namespace

// Returns 2 when setup fails (seeding, operators, simulator or mail server). Returns 1 when the
// verdict is not clean, the run timed out, a worker crashed or fewer than workers × actions
// actions were journaled. Returns 0 otherwise.
int runDrill(const DrillOptions& o)
{
    QTemporaryDir temporary;
    // A folder given in the options is kept; the temporary one is removed when this function
    // returns, after the verdict has been read from it.
    const QString folder = o.folder.isEmpty() ? temporary.path() : o.folder;
    QDir().mkpath(folder);
    const QString database = QDir(folder).filePath("drill.sqlite");
    // The write-ahead log and shared-memory files go too, so no leftover log from an earlier run
    // sits beside the new database file.
    for (const QString& f : {database, database + "-wal", database + "-shm"}) QFile::remove(f);
    // Earlier journals, worker logs, outboxes and simulator logs would otherwise be read by the
    // verdict as this run's; mail.jsonl is cleared by MailSink::start.
    for (const QFileInfo& f : QDir(folder).entryInfoList({"journal-*.jsonl", "worker-*.log", "outbox-w*", "noc-sim.jsonl"}, QDir::Files))
        QFile::remove(f.filePath());

    k7t::DatabaseConfig config;
    config.sqliteFile = database;
    k7t::admin::SeedOptions seed;
    seed.customers = 300;
    seed.complaints = 400;
    if (const QString error = k7t::admin::seedDemo(config, seed); !error.isEmpty()) {
        std::fprintf(stderr, "drill: seeding failed: %s\n", qPrintable(error));
        return 2;
    }
    // Each workstation's operator, found by its MAC address as the fault desk does.
    try {
        k7t::Connection c(config);
        c.open();
        // Worker i gets CRM_ID 9100000000 + i, e.g. 9100000003 for worker 3, and the MAC that
        // workstationMac(i) gives for its workstation.
        for (int i = 1; i <= o.workers; ++i)
            c.execute(QStringLiteral("insert into CRM(NAME,CRM_ID,ROLE,PASSWORD,EMAIL,MAC,STATUS,crm_ip) values('DRILL W%1','%2','NOC','x','w%1@drill.test','%3','ACTIVE','10.99.0.1')")
                          .arg(i).arg(9100000000LL + i).arg(workstationMac(i)));
    } catch (const k7t::ActionError& e) {
        std::fprintf(stderr, "drill: the operators could not be added: %s\n", qPrintable(e.shown()));
        return 2;
    }
    QString simulator;
    const std::unique_ptr<QProcess> sim = startSimulator(o, folder, &simulator);
    if (!sim) {
        std::fprintf(stderr, "drill: noc-sim did not start\n");
        return 2;
    }

    // Mails fail as the simulator's requests do: refused, cut off, or taken only after
    // the program's wait.
    const MailSink sink = MailSink::start(QDir(folder).filePath("mail.jsonl"), o.faultShare, {"451", "drop", "hang"}, (o.pageWaitSeconds + 3) * 1000, o.seed);
    const QString mail = sink.url;
    // A raw pointer so the mail server can be stopped with the simulator at the end while sink
    // keeps ownership.
    QProcess* const smtp = sink.process.get();
    if (!smtp) {
        std::fprintf(stderr, "drill: the mail server (/usr/bin/python3 -m aiosmtpd, Debian's python3-aiosmtpd) did not start\n");
        return 2;
    }

    std::mt19937 random(o.seed);
    std::vector<Slot> desks(o.workers);
    // A negative kills option allows as many kills in all as there are workers, e.g. 8 kills for 8
    // workers.
    int killsLeft = o.kills < 0 ? o.workers : o.kills;
    int kills = 0, crashes = 0, running = 0;
    QList<Kill> killed;
    QEventLoop loop;

    // A std::function so the finished handler can call it again for a replacement. It sums the
    // actions journaled as done by every earlier generation and asks the new worker only for the
    // rest; e.g. with 500 actions and 180 done before a kill, generation 1 starts with --actions
    // 320.
    std::function<void(Slot&)> start = [&](Slot& s) {
        int done = 0;
        for (int g = 0; g < s.generation; ++g) done += Journal::lines(journalOf(folder, s.index, g));
        // A slot whose earlier generations already completed every action ends here without a
        // process; quitting when nothing else runs keeps the loop from waiting forever.
        if (done >= o.actions) {
            // Killed after its last action: nothing left for a replacement.
            s.done = true;
            if (running == 0) loop.quit();
            return;
        }
        s.process = std::make_unique<QProcess>();
        s.process->setProcessChannelMode(QProcess::MergedChannels);
        s.process->setStandardOutputFile(QDir(folder).filePath(QStringLiteral("worker-%1-%2.log").arg(s.index).arg(s.generation)));
        // The slot is captured by address, so desks must not be resized while workers run. A crash
        // flagged by the killer is a planned kill: it is recorded, the generation advances, and
        // the replacement starts on a later turn of the loop. Starting it from a zero-delay timer
        // rather than inline keeps start from replacing the QProcess that is still emitting this
        // signal.
        QObject::connect(s.process.get(), &QProcess::finished, &loop, [&, slot = &s](int code, QProcess::ExitStatus status) {
            --running;
            if (status == QProcess::CrashExit && slot->process->property("killed").toBool()) {
                killed.append({slot->index, slot->generation});
                ++slot->generation;
                QTimer::singleShot(0, &loop, [&, slot] { start(*slot); });
                return;
            }
            // Any other crash or a non-zero exit counts against the run; either way the slot is
            // finished.
            if (status == QProcess::CrashExit || code != 0) {
                ++crashes;
                std::fprintf(stderr, "drill: worker %d ended with %s %d\n", slot->index, status == QProcess::CrashExit ? "a crash" : "code", code);
            }
            slot->done = true;
            if (running == 0) loop.quit();
        });
        s.process->start(QCoreApplication::applicationFilePath(),
                         {"--worker", QString::number(s.index), "--generation", QString::number(s.generation), "--database", database,
                          "--journal", journalOf(folder, s.index, s.generation), "--simulator", simulator, "--mail", mail, "--seed", QString::number(o.seed),
                          "--actions", QString::number(o.actions - done), "--page-wait", QString::number(o.pageWaitSeconds)});
        // running is decremented in the finished handler, and the loop quits when it reaches zero
        // with no slot waiting for a replacement.
        ++running;
    };
    for (int i = 0; i < o.workers; ++i) {
        desks[i].index = i + 1;
        start(desks[i]);
    }

    // Kills at random moments, a few seconds apart, while workers run.
    QTimer killer;
    killer.setSingleShot(true);
    // Picks one running worker uniformly with the seeded generator and sets the killed property
    // before kill(), so the handler treats the crash as planned. While kills remain it reschedules
    // itself 0.5 to 4 seconds later.
    QObject::connect(&killer, &QTimer::timeout, &loop, [&] {
        std::vector<Slot*> alive;
        for (Slot& s : desks)
            if (s.process && s.process->state() == QProcess::Running) alive.push_back(&s);
        if (!alive.empty() && killsLeft > 0) {
            Slot* victim = alive[std::uniform_int_distribution<size_t>(0, alive.size() - 1)(random)];
            victim->process->setProperty("killed", true);
            victim->process->kill();
            --killsLeft;
            ++kills;
        }
        if (killsLeft > 0) killer.start(std::uniform_int_distribution<int>(500, 4000)(random));
    });
    killer.start(std::uniform_int_distribution<int>(500, 2000)(random));
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kRunLimitMinutes * 60 * 1000);
    // Skipped when every slot was already finished inside start, where quit ran before any exec.
    if (running > 0) loop.exec();
    killer.stop();
    // Workers still running here mean the loop ended on the time limit rather than on the last
    // finished worker.
    const bool timedOut = running > 0;
    for (Slot& s : desks)
        if (s.process && s.process->state() != QProcess::NotRunning) {
            s.process->kill();
            s.process->waitForFinished(10000);
        }

    // The services recover; what the outboxes kept goes out.
    clearFaults(simulator);
    // The simulator's faults are cleared and the mail sink calmed before draining, so notices left
    // in the outboxes can go out.
    sink.calm();
    int waited = 0;
    const int undrained = drainOutboxes(folder, o.pageWaitSeconds, kDrainLimitMs, &waited);
    std::printf("drill: %d notices waited in the outboxes after the workers\n", waited);
    if (undrained > 0) std::fprintf(stderr, "drill: %d notices still in the outboxes after %d s of draining\n", undrained, kDrainLimitMs / 1000);
    // The helpers stop only after the drain, which sends through them, and before their logs are
    // read for the notice verdict.
    for (QProcess* p : {sim.get(), smtp}) {
        p->terminate();
        p->waitForFinished(10000);
    }

    // The database check uses the journals and kills; the outboxes' noted notices and the two
    // arrival logs then add the notice counts to the same verdict.
    Verdict v = judge(database, Journal::readAll(folder), killed);
    judgeNotices(v, readNotices(folder));
    for (const QString& d : v.duplicates) std::fprintf(stderr, "drill: %s\n", qPrintable(d));
    // The page wait in milliseconds is the limit for the longest wait any worker saw;
    // Verdict::clean adds its timer slack.
    const qint64 waitLimitMs = qint64(o.pageWaitSeconds) * 1000;
    for (const QString& k : v.kills) std::printf("drill: %s\n", qPrintable(k));
    for (const QString& f : v.findings) std::fprintf(stderr, "drill: %s\n", qPrintable(f));
    QString counts;
    for (const auto& [name, count] : v.counts()) counts += QStringLiteral(" %1=%2").arg(name).arg(count);
    std::printf("DRILL workers=%d actions=%d kills=%d%s duplicate_notices=%d notices=%d errors_shown_notice=%d integrity=%s longest_wait_ms=%lld wait_limit_ms=%lld\n",
                o.workers, v.actions, kills, qPrintable(counts), v.duplicateNotices, v.notices, v.noticeErrorsShown,
                qPrintable(v.integrity), static_cast<long long>(v.longestWaitMs), static_cast<long long>(waitLimitMs));
    if (timedOut) std::fprintf(stderr, "drill: the workers did not finish within %d minutes\n", kRunLimitMinutes);
    if (crashes) std::fprintf(stderr, "drill: %d workers crashed (see worker-*.log in %s)\n", crashes, qPrintable(folder));
    std::fflush(stdout);
    // Kills do not lower the expected total, since replacements are asked only for what is left;
    // e.g. 8 workers × 500 actions must give 4000 journaled actions.
    const bool complete = v.actions == o.workers * o.actions;
    if (!complete) std::fprintf(stderr, "drill: %d of %d actions journaled\n", v.actions, o.workers * o.actions);
    return v.clean(waitLimitMs) && !timedOut && crashes == 0 && complete ? 0 : 1;
}

} // namespace drill
