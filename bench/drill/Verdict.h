#pragma once
// The drill's verdict: the database checked against every worker's journal.
#include <QJsonObject>
#include <QList>
#include <QString>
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
    int failedChecks = 0;        // the verdict's own queries that failed: nothing is known of what they checked
    QString integrity;           // PRAGMA integrity_check: "ok" or its first complaint
    qint64 longestWaitMs = 0;
    QStringList kills;           // per kill, the worker and what it was doing: "killed mid-action: <action>" or "killed between actions"
    QStringList findings;        // one line per fault found, for the log

    bool clean(qint64 waitLimitMs) const;
    // The counts of faults, named and ordered as in the DRILL line; clean when all are 0.
    QList<std::pair<QString, int>> counts() const;
};

// `kills` are the worker processes the drill killed; their journals tell what each was
// doing at that moment.
Verdict judge(const QString& databaseFile, const QList<QJsonObject>& journal, const QList<Kill>& kills = {});

} // namespace drill
