#pragma once
// The drill's verdict: the database checked against every worker's journal.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace drill {

// A wait that reaches its limit ends when its timer's event is served, a few
// milliseconds after the limit (some tens on a loaded machine); more than this past it
// is a wait that overran.
constexpr qint64 kTimerSlackMs = 200;

// A worker process the drill killed: its index and generation.
struct Kill {
    int worker = 0;
    int generation = 0;
};

struct Verdict {
    int actions = 0;
    int lostRows = 0;            // acknowledged inserts (and closings) missing
    int lostHistoryEntries = 0;  // acknowledged history entries missing
    int doubleGivenPairs = 0;    // VLAN pairs acknowledged to two holders, or held by another
    int doubleGivenIps = 0;      // voice IPs acknowledged to two holders, or held by another
    int lockedErrorsShown = 0;   // "database is locked" or busy errors in an operator's box
    int otherErrorsShown = 0;    // every other error in an operator's box
    int noticeErrorsShown = 0;   // a mail server's refusal of a notice in an operator's box: told as before, and the notice
                                 // stays in the outbox (the drill's mail server fails on purpose); no fault
    int failedChecks = 0;        // the verdict's own queries that failed: nothing is known of what they checked
    int lostNotices = 0;         // notices written to an outbox that no gateway took (still queued after the drain included)
    int duplicateNotices = 0;    // notices a gateway took more than once
    int notices = 0;             // notices written to the outboxes
    QString integrity;           // PRAGMA integrity_check: "ok" or its first complaint
    qint64 longestWaitMs = 0;
    QStringList kills;           // per kill, the worker and what it was doing: "killed mid-action: <action>" or "killed between actions"
    QStringList findings;        // one line per fault found, for the log
    QStringList duplicates;      // per duplicate notice, its reference and what befell the requests before

    bool clean(qint64 waitLimitMs) const;
    // The counts of faults, named and ordered as in the DRILL line; clean when all are 0.
    QList<std::pair<QString, int>> counts() const;
};

// `kills` are the worker processes the drill killed; their journals tell what each was
// doing at that moment.
Verdict judge(const QString& databaseFile, const QList<QJsonObject>& journal, const QList<Kill>& kills = {});

// A notice's request as a gateway (the simulator, the mail server) received it: the
// notice's client reference, the fault that befell it ("" for none) and whether the
// gateway took the notice (it may have, and its answer still lost).
struct Arrival {
    QString reference;
    QString fault;
    bool taken = false;
};

struct NoticeEvidence {
    QHash<QString, QString> written; // reference -> kind, of every notice the workers wrote to their outboxes
    QSet<QString> unsent;            // still in an outbox (queued or given up) after the drain
    QList<Arrival> arrivals;
};

// The simulator's log line of a request, as an arrival; none for a request that carries
// no client reference. The gateway took the request unless its fault kept the request
// from the service (500, reset, hang); slow and cut-short answers come after it acted.
std::optional<Arrival> arrivalOfRequest(const QJsonObject& logLine);
// The mail server's log line of a message (MailSink).
Arrival arrivalOfMail(const QJsonObject& logLine);
// The notices still in one outbox file (queued or given up), by reference.
QStringList unsentNotices(const QString& outboxFile);
// The outboxes (outbox-w*.sqlite), the simulator's request log (noc-sim.jsonl) and the
// mail server's (mail.jsonl) in `folder`.
NoticeEvidence readNotices(const QString& folder);
// Counts lost and duplicate notices into `v`: a notice written is lost when no gateway
// took it; one taken more than once is a duplicate, named with the faults of the
// requests that went before.
void judgeNotices(Verdict& v, const NoticeEvidence& evidence);

} // namespace drill
