#include "screens/faults/Availability.h"

#include "core/Database.h"
#include "core/SqlText.h"

#include <algorithm>
#include <limits>

namespace k7t::availability {

namespace {

const QDate kEpoch(1970, 1, 1);

// Wall-clock seconds since 1 January 1970, as the date texts are read (no zone).
qint64 wallSeconds(const QDateTime& t) { return kEpoch.daysTo(t.date()) * 86400 + t.time().msecsSinceStartOfDay() / 1000; }

std::optional<qint64> instantOf(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    return sql::parseInstant(latin.constData(), int(latin.size()));
}

// The address an outage is grouped by: the order of outageSelect() follows it.
QString key(const QString& ip) { return ip.trimmed().toLower(); }

QDateTime periodEnd(const QDateTime& to, const QDateTime& now) { return now.isValid() && now < to ? now : to; }

} // namespace

// A registered equipment of a circle or SSA is in it by its register row; one that is
// not registered by its outage rows.
QString outageSelect(const Scope& scope, const QDateTime& from, const QDateTime& to)
{
    QString place;
    switch (scope.kind) {
    case Scope::Kind::All:
        break;
    case Scope::Kind::Circle:
    case Scope::Kind::Ssa: {
        QString registered = "circle = '" + sql::text(scope.circle) + "'";
        QString own = "circle = '" + sql::text(scope.circle) + "'";
        if (scope.kind == Scope::Kind::Ssa) {
            registered += " and SSA = '" + sql::text(scope.ssa) + "'";
            own += " and ssa = '" + sql::text(scope.ssa) + "'";
        }
        // Registered: by address (ix_olt_status_ip_down); not registered: by the rows'
        // circle and SSA (ix_olt_status_place), each row's address looked up in the
        // register (ix_bts_ip) rather than the whole register read.
        place = " and (IP in (select IP from BTS where SITE_NAME <> 'NA' and " + registered + ") or (" + own
                + " and not exists (select 1 from BTS where BTS.IP = olt_status.IP and BTS.SITE_NAME <> 'NA')))";
        break;
    }
    case Scope::Kind::Equipment:
        place = " and IP = '" + sql::text(scope.ip) + "'";
        break;
    }
    // The outages that overlap [a, b): down in it; down before it and up in it or after
    // it; still down (no up time) and down before its end. Each of these is one range
    // of an index (ix_olt_status_down, ix_olt_status_up), so the database reads the
    // period's rows rather than every outage. Rows without a down_time that names a
    // date belong to no period: every report selects them to name them (the embedded
    // database orders a text that names no date after every date).
    // The order is the merge's: by the address as it groups them (trimmed, without
    // regard to case, no address with the empty one), then by down_time. Being an
    // expression, it also keeps the embedded database from reading the whole of
    // ix_olt_status_ip_down for its order.
    // ISO between the quotes, which the server reads the same under every language setting.
    const QString a = sql::isoText(from), b = sql::isoText(to);
    return "select fault_id,status,down_time,up_time,on_the_part_of,IP,circle,ssa,equipment from olt_status where ((down_time >= '" + a
           + "' and down_time < '" + b + "') or (down_time < '" + a + "' and up_time > '" + a + "') or (up_time is null and down_time < '" + b
           + "') or down_time is null or down_time > '9999-12-31T23:59:59')" + place
           + " order by lower(ltrim(rtrim(coalesce(IP, '')))), down_time";
}

QString equipmentSelect(const Scope& scope)
{
    QString place;
    switch (scope.kind) {
    case Scope::Kind::All:
        break;
    case Scope::Kind::Ssa:
        place = " and circle = '" + sql::text(scope.circle) + "' and SSA = '" + sql::text(scope.ssa) + "'";
        break;
    case Scope::Kind::Circle:
        place = " and circle = '" + sql::text(scope.circle) + "'";
        break;
    case Scope::Kind::Equipment:
        place = " and IP = '" + sql::text(scope.ip) + "'";
        break;
    }
    return "select circle,SSA,SITE_NAME,IP from BTS where SITE_NAME <> 'NA'" + place;
}

double Report::availability(const Equipment& e) const
{
    return periodSeconds > 0 ? 1.0 - double(e.downSeconds) / double(periodSeconds) : 1.0;
}

double Report::availability() const
{
    const double period = double(periodSeconds) * double(equipment.size());
    return period > 0 ? 1.0 - double(downSeconds()) / period : 1.0;
}

double Report::availability(const Day& day) const
{
    const double period = double(day.seconds) * double(equipment.size());
    return period > 0 ? 1.0 - double(day.down) / period : 1.0;
}

qint64 Report::downSeconds() const
{
    qint64 sum = 0;
    for (const Equipment& e : equipment) sum += e.downSeconds;
    return sum;
}

int Report::outages() const
{
    int sum = 0;
    for (const Equipment& e : equipment) sum += e.outages;
    return sum;
}

qint64 Report::mttrSeconds() const
{
    const int n = outages();
    return n > 0 ? downSeconds() / n : 0;
}

int Report::belowTarget(double targetPercent) const
{
    return int(std::count_if(equipment.begin(), equipment.end(), [&](const Equipment& e) { return isBelowTarget(e, targetPercent); }));
}

Merge::Merge(const QDateTime& from, const QDateTime& to, const QDateTime& now, Party party) : party_(party)
{
    const QDateTime end = periodEnd(to, now);
    report_.from = from;
    report_.to = end < from ? from : end;
    from_ = wallSeconds(report_.from);
    to_ = wallSeconds(report_.to);
    report_.periodSeconds = to_ - from_;
    for (qint64 t = from_; t < to_; t += 86400)
        report_.days.push_back({report_.from.date().addDays((t - from_) / 86400), std::min<qint64>(86400, to_ - t)});
}

void Merge::addRegistered(const QString& circle, const QString& ssa, const QString& name, const QString& ip)
{
    const QString k = key(ip);
    if (registeredByIp_.contains(k)) return; // the first register row of an address stands
    registeredByIp_.insert(k, registered_.size());
    registered_.push_back({circle.trimmed(), ssa.trimmed(), name.trimmed(), ip.trimmed()});
}

Equipment& Merge::equipmentFor(const OutageRow& row)
{
    const auto found = registeredByIp_.constFind(key(row.ip));
    if (found != registeredByIp_.cend()) return registered_[*found];
    Equipment e{row.circle.trimmed(), row.ssa.trimmed(), row.equipment.trimmed(), row.ip.trimmed()};
    e.registered = false;
    unregistered_.push_back(e);
    return unregistered_.back();
}

// Adds [begin, end) to the stretch: one stretch while the intervals meet, the length
// of a finished one to `total` (and an outage to `counted`), and to each day's
// `perDay` for the part of it on that day.
void Merge::extend(Stretch& s, qint64 begin, qint64 end, qint64* total, Equipment* counted, DayFigure perDay)
{
    if (s.open && begin <= s.end) {
        s.begin = std::min(s.begin, begin);
        s.end = std::max(s.end, end);
        return;
    }
    if (s.open) {
        const qint64 length = s.end - s.begin;
        *total += length;
        for (qint64 t = s.begin; t < s.end;) {
            const qint64 day = (t - from_) / 86400;
            const qint64 dayEnd = std::min(s.end, from_ + (day + 1) * 86400);
            report_.days[size_t(day)].*perDay += dayEnd - t;
            t = dayEnd;
        }
        if (counted) {
            ++counted->outages;
            counted->longestSeconds = std::max(counted->longestSeconds, length);
        }
    }
    s = {begin, end, end > begin};
}

void Merge::closeGroup()
{
    if (!current_) return;
    // An interval past every other one finishes the stretches.
    const qint64 past = std::numeric_limits<qint64>::max() / 2;
    extend(all_, past, past, &current_->downSeconds, current_, &Report::Day::down);
    extend(partner_, past, past, &current_->partnerSeconds, nullptr, &Report::Day::partner);
    extend(operator_, past, past, &current_->operatorSeconds, nullptr, &Report::Day::operatorSide);
    extend(unattributed_, past, past, &current_->unattributedSeconds, nullptr, &Report::Day::unattributed);
    all_ = partner_ = operator_ = unattributed_ = {};
    current_ = nullptr;
}

void Merge::addOutage(const OutageRow& row)
{
    if (row.down.trimmed().isEmpty()) {
        report_.notCounted.push_back({row.faultId.trimmed(), QStringLiteral("NO DOWN TIME")});
        return;
    }
    const std::optional<qint64> down = instantOf(row.down);
    if (!down) {
        report_.notCounted.push_back({row.faultId.trimmed(), QStringLiteral("DOWN TIME DOES NOT PARSE")});
        return;
    }
    const bool hasUp = !row.up.trimmed().isEmpty();
    const std::optional<qint64> up = hasUp ? instantOf(row.up) : std::nullopt;
    if (hasUp && !up) {
        report_.notCounted.push_back({row.faultId.trimmed(), QStringLiteral("UP TIME DOES NOT PARSE")});
        return;
    }
    if (up && *up < *down) {
        report_.notCounted.push_back({row.faultId.trimmed(), QStringLiteral("UP BEFORE DOWN")});
        return;
    }
    const QString party = row.party.trimmed().toUpper();
    const bool onOperator = party == QLatin1String("ZEZA");
    const bool unattributed = party.isEmpty();
    if (party_ == Party::OnlyPartner && party != QLatin1String("K7T") && !unattributed) return;
    if (party_ == Party::ExcludingOperator && onOperator) return;

    const QString k = key(row.ip);
    if (!current_ || k != groupKey_) {
        closeGroup();
        groupKey_ = k;
        current_ = &equipmentFor(row);
    }
    const QString status = row.status.trimmed().toUpper();
    if (!up && (status == QLatin1String("RESOLVED") || status == QLatin1String("CLOSED"))) ++current_->closedWithoutUpTime;

    const qint64 begin = std::max(*down, from_);
    const qint64 end = std::min(up ? *up : to_, to_);
    if (end <= begin) return;
    extend(all_, begin, end, &current_->downSeconds, current_, &Report::Day::down);
    if (onOperator) extend(operator_, begin, end, &current_->operatorSeconds, nullptr, &Report::Day::operatorSide);
    else if (unattributed) extend(unattributed_, begin, end, &current_->unattributedSeconds, nullptr, &Report::Day::unattributed);
    else if (party == QLatin1String("K7T")) extend(partner_, begin, end, &current_->partnerSeconds, nullptr, &Report::Day::partner);
}

Report Merge::finish()
{
    closeGroup();
    report_.equipment = std::move(registered_);
    report_.equipment.insert(report_.equipment.end(), unregistered_.begin(), unregistered_.end());
    registered_.clear();
    unregistered_.clear();
    registeredByIp_.clear();
    const auto before = [](const Equipment& a, const Equipment& b) {
        for (auto [x, y] : {std::pair{&a.circle, &b.circle}, {&a.ssa, &b.ssa}, {&a.name, &b.name}, {&a.ip, &b.ip}})
            if (const int c = x->compare(*y, Qt::CaseInsensitive)) return c < 0;
        return false;
    };
    std::stable_sort(report_.equipment.begin(), report_.equipment.end(), before);
    return std::move(report_);
}

Report compute(Connection& db, const Scope& scope, const QDateTime& from, const QDateTime& to, const QDateTime& now, Party party)
{
    Merge merge(from, to, now, party);
    for (RowSet rs = db.execute(equipmentSelect(scope)); !rs.atEnd(); rs.next()) merge.addRegistered(rs.value(0), rs.value(1), rs.value(2), rs.value(3));
    const QDateTime end = periodEnd(to, now);
    for (RowSet rs = db.execute(outageSelect(scope, from, end < from ? from : end)); !rs.atEnd(); rs.next())
        merge.addOutage({rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4), rs.value(5), rs.value(6), rs.value(7), rs.value(8)});
    return merge.finish();
}

QString durationText(qint64 seconds)
{
    const qint64 minutes = (seconds + 30) / 60;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString percentText(double fraction) { return QString::number(fraction * 100.0, 'f', 3); }

QStringList columns()
{
    return {QStringLiteral("CIRCLE"),       QStringLiteral("SSA"),
            QStringLiteral("EQUIPMENT"),    QStringLiteral("IP"),
            QStringLiteral("OUTAGES"),      QStringLiteral("DOWNTIME"),
            QStringLiteral("AVAILABILITY %"), QStringLiteral("MTTR"),
            QStringLiteral("LONGEST OUTAGE"), QStringLiteral("K7T"),
            QStringLiteral("ZEZA"),         QStringLiteral("UNATTRIBUTED"),
            QStringLiteral("CLOSED WITHOUT UP TIME"), QStringLiteral("TARGET"),
            QStringLiteral("REGISTER")};
}

std::vector<QStringList> rows(const Report& report, double targetPercent)
{
    std::vector<QStringList> out;
    out.reserve(report.equipment.size());
    for (const Equipment& e : report.equipment) {
        out.push_back({e.circle, e.ssa, e.name, e.ip, QString::number(e.outages), durationText(e.downSeconds), percentText(report.availability(e)),
                       durationText(e.outages > 0 ? e.downSeconds / e.outages : 0), durationText(e.longestSeconds), durationText(e.partnerSeconds),
                       durationText(e.operatorSeconds), durationText(e.unattributedSeconds), QString::number(e.closedWithoutUpTime),
                       report.isBelowTarget(e, targetPercent) ? QStringLiteral("BELOW TARGET") : QStringLiteral("MET"),
                       e.registered ? QStringLiteral("REGISTERED") : QStringLiteral("NOT REGISTERED")});
    }
    return out;
}

} // namespace k7t::availability
