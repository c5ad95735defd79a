#pragma once
// The availability of equipment over a period, from the outages of olt_status.
//
// The database selects the outages that overlap the period in the scope, ordered by
// equipment (IP) and down_time; the rows are then merged in one pass:
// - an equipment's downtime is the union of its outage intervals clipped to the
//   period, so overlapping or repeated rows of one outage count once; each separate
//   stretch of downtime is one outage (for the count, MTTR and the longest);
// - an outage without up_time counts to the period's end, which is never later than
//   now; a RESOLVED or CLOSED row without up_time counts the same way and is counted
//   as "closed without up time", so that someone mends the row;
// - a row that cannot be counted (up before down, a date that does not parse) is
//   listed by fault_id with the reason and counts nowhere;
// - equipment is matched by IP to the register (BTS): a scope holds every registered
//   equipment of it (SITE_NAME other than "NA") and every equipment of it with outages
//   that is not registered; a registered equipment belongs to the circle and SSA of
//   its register row, an unregistered one to those of its outage rows. Equipment
//   without outage counts 100 %;
// - availability of an equipment = 1 - downtime / period; of a scope = the sum of
//   uptime over the sum of period of its equipment.
// An outage with no on_the_part_of counts against the partner and has its own column.
//
// Times are wall-clock times as stored (local time, no zone): day boundaries are the
// local midnights.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace k7t {

class Connection;

namespace availability {

// Which outages count.
enum class Party {
    All,              // every outage
    OnlyPartner,      // the partner's (K7T) and those with no party
    ExcludingOperator // every outage but those on the part of ZEZA
};

struct Scope {
    enum class Kind { All, Circle, Ssa, Equipment };
    Kind kind = Kind::All;
    QString circle; // Circle, Ssa
    QString ssa;    // Ssa
    QString ip;     // Equipment
    static Scope all() { return {}; }
    static Scope ofCircle(const QString& c) { return {Kind::Circle, c, {}, {}}; }
    static Scope ofSsa(const QString& c, const QString& s) { return {Kind::Ssa, c, s, {}}; }
    static Scope ofEquipment(const QString& ip) { return {Kind::Equipment, {}, {}, ip}; }
};

// The statements of a report: the outages that overlap [from, to) in the scope, in the
// order the merge needs; the registered equipment of the scope.
QString outageSelect(const Scope& scope, const QDateTime& from, const QDateTime& to);
QString equipmentSelect(const Scope& scope);

// One equipment's figures for the period.
struct Equipment {
    QString circle, ssa, name, ip;
    bool registered = true;
    int outages = 0;           // separate stretches of downtime
    qint64 downSeconds = 0;    // union of the counted outages
    qint64 longestSeconds = 0; // the longest stretch
    qint64 partnerSeconds = 0, operatorSeconds = 0, unattributedSeconds = 0; // union per party
    int closedWithoutUpTime = 0;
};

// A row that could not be counted.
struct NotCounted {
    QString faultId;
    QString reason;
};

struct Report {
    QDateTime from, to;       // the period counted: to is never later than the time it was made
    qint64 periodSeconds = 0; // of each equipment
    std::vector<Equipment> equipment; // by circle, SSA, equipment, IP
    std::vector<NotCounted> notCounted;
    // Downtime of every equipment together on each day of the period (the last day
    // may be cut short by now), all parties and each one.
    struct Day {
        QDate date;
        qint64 seconds = 0; // of each equipment
        qint64 down = 0, partner = 0, operatorSide = 0, unattributed = 0;
    };
    std::vector<Day> days;
    // Of the day: the sum of uptime over the sum of period.
    double availability(const Day& day) const;

    // 1 - downtime / period: 1 for an empty period.
    double availability(const Equipment& e) const;
    // Sum of uptime over sum of period of every equipment: 1 without equipment.
    double availability() const;
    qint64 downSeconds() const;
    int outages() const;
    qint64 mttrSeconds() const; // downtime per outage, 0 without outage
    int belowTarget(double targetPercent) const;
    bool isBelowTarget(const Equipment& e, double targetPercent) const { return availability(e) * 100.0 < targetPercent; }
};

// One outage row as selected.
struct OutageRow {
    QString faultId, status, down, up, party, ip, circle, ssa, equipment;
};

// The merge: registered equipment first, then the outage rows in the order of
// outageSelect(), then finish().
class Merge {
public:
    // `now` ends the period when it is earlier than `to`.
    Merge(const QDateTime& from, const QDateTime& to, const QDateTime& now, Party party);
    void addRegistered(const QString& circle, const QString& ssa, const QString& name, const QString& ip);
    void addOutage(const OutageRow& row);
    Report finish();

private:
    struct Stretch {
        qint64 begin = 0, end = 0;
        bool open = false;
    };
    void closeGroup();
    Equipment& equipmentFor(const OutageRow& row);
    // Which of a day's figures a stretch adds to.
    using DayFigure = qint64 Report::Day::*;
    void extend(Stretch& s, qint64 begin, qint64 end, qint64* total, Equipment* counted, DayFigure perDay);

    Report report_;
    qint64 from_ = 0, to_ = 0;
    Party party_;
    std::vector<Equipment> registered_;
    std::deque<Equipment> unregistered_; // stays where it is while more are added
    QHash<QString, size_t> registeredByIp_; // trimmed, lower case
    QString groupKey_;
    Equipment* current_ = nullptr;
    Stretch all_, partner_, operator_, unattributed_;
};

// The report of a scope and period, read through `db` (which must be open).
Report compute(Connection& db, const Scope& scope, const QDateTime& from, const QDateTime& to, const QDateTime& now, Party party);

// Texts of the report: "h:mm" (hours past 24 as they are), a percentage with three
// decimals.
QString durationText(qint64 seconds);
QString percentText(double fraction);

// The grid's columns and rows of a report.
QStringList columns();
std::vector<QStringList> rows(const Report& report, double targetPercent);

} // namespace availability
} // namespace k7t
