#include "screens/reports/WallFigures.h"

#include "core/SqlText.h"
#include "screens/faults/Availability.h"

#include <algorithm>

namespace k7t {

namespace {

QString quoted(const QDateTime& t) { return "'" + sql::isoText(t) + "'"; }

// Name and count of each row, most first (names alike by name).
QList<QPair<QString, int>> counted(Connection& db, const QString& statement)
{
    QList<QPair<QString, int>> out;
    for (RowSet rs = db.execute(statement); !rs.atEnd(); rs.next()) out.append({rs.trimmed(0), rs.value(1).toInt()});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    return out;
}

int single(Connection& db, const QString& statement)
{
    int n = 0;
    for (RowSet rs = db.execute(statement); !rs.atEnd(); rs.next()) n = rs.value(0).toInt();
    return n;
}

int sum(const QList<QPair<QString, int>>& list)
{
    int n = 0;
    for (const auto& [name, count] : list) n += count;
    return n;
}

// Complaints counted per day by how many days before today they fall ("days ago"),
// into the trend.
template <typename Field>
void perDay(Connection& db, const QString& statement, QList<WallFigures::Day>& trend, Field field)
{
    for (RowSet rs = db.execute(statement); !rs.atEnd(); rs.next()) {
        const int daysAgo = rs.value(0).toInt();
        if (daysAgo >= 0 && daysAgo < trend.size()) trend[trend.size() - 1 - daysAgo].*field += rs.value(1).toInt();
    }
}

} // namespace

int WallFigures::openComplaints() const { return sum(complaintsByStatus); }
int WallFigures::openFaults() const { return sum(openFaultsByCircle); }
int WallFigures::apsDown() const { return sum(apsDownByCircle); }

QStringList WallStatements::all() const
{
    return {complaintsByStatus, olderThan24h, olderThan72h, openFaultsByCircle, apsDownByCircle, openedPerDay, closedPerDay};
}

WallStatements wallStatements(const QDateTime& now)
{
    const QDateTime today(now.date(), QTime(0, 0));
    const QString first = quoted(today.addDays(1 - WallFigures::kTrendDays));
    const QString tomorrow = quoted(today.addDays(1));
    const QString at = quoted(now);
    const auto olderThan = [&](int hours) {
        return "select count(*) from complain where status<>'CLOSED' and [issue date] < " + quoted(now.addSecs(-3600LL * hours));
    };
    // Days before today by the calendar, as DATEDIFF counts midnights passed.
    const auto perDay = [&](const QString& column, const QString& only) {
        return "select DATEDIFF(day," + column + "," + at + ") as days_ago, count(*) as complaints from complain where " + only + column + " >= " + first
               + " and " + column + " < " + tomorrow + " group by DATEDIFF(day," + column + "," + at + ")";
    };
    WallStatements s;
    // Not CLOSED, read as the two ranges either side of it: the database seeks them in
    // the status index instead of reading every complaint ever closed.
    s.complaintsByStatus = "select status, count(*) as complaints from complain where status<'CLOSED' group by status union all "
                           "select status, count(*) as complaints from complain where status>'CLOSED' group by status";
    s.olderThan24h = olderThan(WallFigures::kAgedHours);
    s.olderThan72h = olderThan(WallFigures::kLongAgedHours);
    s.openFaultsByCircle = "select CIRCLE, count(*) as faults from BTS_FAULT where STATUS<>'CLOSED' group by CIRCLE";
    // Down now: an outage still open that has not come up.
    s.apsDownByCircle = "select circle, count(distinct IP) as aps from olt_status where status='OPEN' and up_time is null group by circle";
    s.openedPerDay = perDay("[issue date]", {});
    // A complaint not closed carries the close date of 1990, before every trend: the
    // dates alone tell, from the close date's index.
    s.closedPerDay = perDay("[close date]", {});
    return s;
}

WallFigures readWallFigures(Connection& db, const Outbox* outbox, const QDateTime& now)
{
    WallFigures f;
    f.at = now;
    const WallStatements s = wallStatements(now);
    if (const auto failure = db.attempt([&] {
            f.complaintsByStatus = counted(db, s.complaintsByStatus);
            f.openOlderThan24h = single(db, s.olderThan24h);
            f.openOlderThan72h = single(db, s.olderThan72h);
            f.openFaultsByCircle = counted(db, s.openFaultsByCircle);
            f.apsDownByCircle = counted(db, s.apsDownByCircle);
            for (int i = WallFigures::kTrendDays - 1; i >= 0; --i) f.trend.append({now.date().addDays(-i), 0, 0});
            perDay(db, s.openedPerDay, f.trend, &WallFigures::Day::opened);
            perDay(db, s.closedPerDay, f.trend, &WallFigures::Day::closed);
            // The month's report counts today as its last day: one pass gives both.
            const QDate day = now.date();
            const QDateTime monthStart(QDate(day.year(), day.month(), 1), QTime(0, 0));
            const availability::Report month =
                availability::compute(db, availability::Scope::all(), monthStart, monthStart.addMonths(1), now, availability::Party::All);
            f.availabilityMonth = month.availability();
            for (const availability::Report::Day& d : month.days)
                if (d.date == day) f.availabilityToday = month.availability(d);
        }))
        throw *failure;
    if (outbox) {
        if (!outbox->isOpen()) throw ActionError{-1, outbox->errorText()};
        const Outbox::Counts counts = outbox->counts();
        f.noticesWaiting = counts.queued;
        f.noticesNeedingAttention = counts.needAttention;
    }
    return f;
}

WallRefresher::WallRefresher(WallSource source) : source_(std::move(source))
{
    source_.database.clock = &clock_;
}

WallRefresher::~WallRefresher() = default;

void WallRefresher::refresh(const QDateTime& now)
{
    clock_.set(now);
    if (!outbox_ && !source_.outboxFile.isEmpty()) outbox_ = std::make_unique<Outbox>(source_.outboxFile, clock_, source_.outboxPolicy);
    try {
        Connection db(source_.database);
        const WallFigures figures = readWallFigures(db, outbox_.get(), now);
        emit refreshed(figures);
    } catch (const ActionError& e) {
        emit failed(now, e.text.trimmed().isEmpty() ? e.shown() : e.text.trimmed());
    }
}

} // namespace k7t
