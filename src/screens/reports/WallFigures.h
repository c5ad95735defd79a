#pragma once
// The figures of the NOC wall, read in one refresh: complaints by status and the open
// ones by age, open faults and APs down per circle, the network's availability today
// and this month, the notices of this workstation's outbox, and the complaints opened
// and closed on each of the last 30 days.
//
// A refresh runs on a thread of its own (WallRefresher) with a connection that it
// opens, uses and closes there; it never touches a widget or the program's clock.
#include "core/Clock.h"
#include "core/Database.h"
#include "gateways/notify/Outbox.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace k7t {

struct WallFigures {
    static constexpr int kTrendDays = 30;
    static constexpr int kAgedHours = 24;
    static constexpr int kLongAgedHours = 72;

    QDateTime at; // the "now" they were read at
    QList<QPair<QString, int>> complaintsByStatus; // the statuses of open complaints, as stored, by name
    int openOlderThan24h = 0;
    int openOlderThan72h = 0;
    QList<QPair<QString, int>> openFaultsByCircle; // most first
    QList<QPair<QString, int>> apsDownByCircle;    // most first
    double availabilityToday = 1;                  // fractions, all outages counted
    double availabilityMonth = 1;
    int noticesWaiting = 0;
    int noticesNeedingAttention = 0;
    struct Day {
        QDate date;
        int opened = 0;
        int closed = 0;
    };
    QList<Day> trend; // kTrendDays days, the oldest first, today last

    int openComplaints() const;
    int openFaults() const;
    int apsDown() const;
    int closedToday() const { return trend.isEmpty() ? 0 : trend.last().closed; }
};

// The statements of one refresh at `now`, in the order they run (availability's own
// statements aside: availability::compute runs those).
struct WallStatements {
    QString complaintsByStatus, olderThan24h, olderThan72h, openFaultsByCircle, apsDownByCircle, openedPerDay, closedPerDay;
    QStringList all() const;
};
WallStatements wallStatements(const QDateTime& now);

// One refresh through `db` (opened and closed here) and `outbox` (may be null: no
// notices counted). Throws ActionError when a statement or the outbox fails.
WallFigures readWallFigures(Connection& db, const Outbox* outbox, const QDateTime& now);

// Where a refresh reads from: the database and this workstation's outbox.
struct WallSource {
    DatabaseConfig database;
    QString outboxFile;
    Outbox::Policy outboxPolicy;
};

// Runs refreshes on the thread it lives in: each refresh opens its own connection
// there and closes it at the end. The outbox is opened there at the first refresh and
// kept.
class WallRefresher : public QObject {
    Q_OBJECT
public:
    explicit WallRefresher(WallSource source);
    ~WallRefresher() override;

public slots:
    void refresh(const QDateTime& now);

signals:
    void refreshed(const k7t::WallFigures& figures);
    void failed(const QDateTime& at, const QString& reason);

private:
    WallSource source_;
    Clock clock_; // the refresh's "now", for the database's GETDATE() and the outbox
    std::unique_ptr<Outbox> outbox_;
};

} // namespace k7t

Q_DECLARE_METATYPE(k7t::WallFigures)
