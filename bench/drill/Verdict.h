#pragma once
// The drill's verdict: the database checked against every worker's journal.
#include <QJsonObject>
#include <QList>
#include <QString>

namespace drill {

// A wait that reaches its limit ends when its timer's event is served, a few
// milliseconds after the limit (some tens on a loaded machine); more than this past it
// is a wait that overran.
constexpr qint64 kTimerSlackMs = 200;

struct Verdict {
    int actions = 0;
    int lostRows = 0;            // acknowledged inserts (and closings) missing
    int lostHistoryEntries = 0;  // acknowledged history entries missing
    int doubleGivenPairs = 0;    // VLAN pairs acknowledged to two holders, or held by another
    int doubleGivenIps = 0;      // voice IPs acknowledged to two holders, or held by another
    int lockedErrorsShown = 0;   // "database is locked" or busy errors in an operator's box
    QString integrity;           // PRAGMA integrity_check: "ok" or its first complaint
    qint64 longestWaitMs = 0;
    QStringList findings;        // one line per fault found, for the log

    bool clean(qint64 waitLimitMs) const;
};

Verdict judge(const QString& databaseFile, const QList<QJsonObject>& journal);

} // namespace drill
