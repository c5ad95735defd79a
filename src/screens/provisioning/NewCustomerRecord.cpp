#include "screens/provisioning/NewCustomerRecord.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/SqlText.h"

#include <QStringList>

namespace k7t {

namespace {

// The text without the blanks around it.
QString withoutBlanks(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

// Values between single quotes, separated by the given pieces.
QString quoted(const QString& value) { return sql::text(value); }

// A packed column's value: two values joined by "/"; nothing given is two empty ones.
QString packed(const QString& value) { return value.isEmpty() ? QStringLiteral("/") : value; }

} // namespace

// The server finds every ID that equals the typed one without regard to letter case
// and trailing blanks; an ID stored with leading blanks sorts before "!" (so does one
// beginning with a control character), and the index gives those few as a range.
QString duplicateLookup(const QString& userId) { return "SELECT ID FROM CDATA WHERE ID='" + sql::text(userId) + "' OR ID<'!'"; }

int duplicateCount(Connection& db, const QString& userId)
{
    int count = 0;
    for (RowSet rs = db.execute(duplicateLookup(userId)); !rs.atEnd(); rs.next())
        if (withoutBlanks(rs.value(0)) == userId) ++count;
    return count;
}

QString customerInsert(const NewCustomerRecord& c, const QDateTime& now)
{
    const QString day = sql::dayText(now);
    const QStringList values = {
        c.userId, c.name, c.ssa, c.mobile, c.address, c.circle, day, "0", "0", packed(c.voiceDomain), packed(c.wifi), packed(c.voiceAccount),
        c.directoryNumber, "0", c.status, "0", c.telephone, c.directoryMarker, "0", "0", "0", "0", QString(), "0",
        c.service, "0", c.site, c.telephone, day, c.cluster,
    };
    QStringList literal;
    for (const QString& v : values) literal << quoted(v);
    return "insert into cdata values('" + literal.join("','") + "')";
}

QString installationInsert(const NewCustomerRecord& c, const QDateTime& issued, const QDateTime& closed)
{
    return "insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne) values('"
           + quoted(c.name) + "','" + quoted(c.mobile) + "','" + sql::stampText(issued) + "','NEW CONNECTION CONFIGURATION','CLOSED','"
           + sql::stampText(closed) + "','" + quoted(c.ssa) + "','" + quoted(c.engineer) + "','" + quoted(c.engineerMobile) + "','0','"
           + quoted(c.address) + "','" + quoted(c.userId) + "','" + quoted(c.circle) + "','" + quoted(c.site) + "','"
           + quoted(c.operatorName) + "')";
}

StoreOutcome storeNewCustomer(Connection& db, const NewCustomerRecord& c, const Clock& clock)
{
    StoreOutcome s;
    s.duplicates = duplicateCount(db, c.userId);
    if (s.duplicates > 0) return s;

    Transaction tx(db);
    db.execute(customerInsert(c, clock.now()));
    const QDateTime issued = clock.now();
    db.execute(installationInsert(c, issued, clock.now()));
    s.pair = givePair(db, {.user = c.userId, .mac = c.mac, .site = c.site, .outVlan = c.outVlan, .inVlan = c.inVlan});
    if (s.pair.outcome == PairGrant::Outcome::Taken) {
        s.result = StoreOutcome::Result::PairRefused;
        return s; // the transaction is rolled back
    }
    tx.commit();
    s.result = StoreOutcome::Result::Stored;
    return s;
}

} // namespace k7t
