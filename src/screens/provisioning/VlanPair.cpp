/*
 * Reads rows of the OLT pair pool into VlanPair values and gives pairs to user IDs. freePairs and
 * givePair both go through vlanPairs with their own selects. givePair first reads what the user ID
 * already holds. It then writes under a condition that keeps a pair held by another user, confirms
 * the write by reading it back, and, when nothing changed, reads the pair again to say who holds
 * it. routerScript only builds text from its arguments and the settings.
 */
#include "screens/provisioning/VlanPair.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/SqlText.h"

#include <QStringList>

namespace k7t {

std::vector<VlanPair> vlanPairs(Connection& db, const QString& select)
{
    std::vector<VlanPair> pairs;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next())
        pairs.push_back({.circle = rs.value("circle"),
                         .ssa = rs.value("SSA"),
                         .site = rs.value("SITE"),
                         .service = rs.value("SERVICE"),
                         .outVlan = rs.value("OUT_VLAN"),
                         .inVlan = rs.value("IN_VLAN"),
                         .id = rs.value("ID"),
                         .mac = rs.value("MAC"),
                         .sn = rs.value("SN")});
    return pairs;
}

std::vector<VlanPair> freePairs(Connection& db, const QString& site)
{
    return vlanPairs(db, "select * from OLT where  SITE='" + sql::text(site) + "' AND ID ='NA'");
}

PairGrant givePair(Connection& db, const PairRequest& request)
{
    PairGrant grant;
    QString bound;
    // The server matches the ID without regard to letter case or trailing blanks; the last row
    // found supplies both the ID and the inner VLAN.
    for (const VlanPair& pair : vlanPairs(db, "select * from OLT where  ID='" + sql::text(request.user) + "'")) {
        bound = pair.id;
        grant.heldInVlan = pair.inVlan;
    }
    // An exact comparison: a pair stored under "ABC " does not count as held for "ABC", so that
    // pair's inner VLAN is written again below.
    if (bound == request.user) {
        grant.outcome = PairGrant::Outcome::AlreadyHeld;
        return grant;
    }
    // A pair the user ID already holds takes precedence over the inner VLAN the operator chose.
    const QString inVlan = grant.heldInVlan.value_or(request.inVlan);
    const QString where = "OUT_VLAN='" + sql::text(request.outVlan) + "' AND IN_VLAN='" + sql::text(inVlan) + "' AND SITE='"
                          + sql::text(request.site) + "'";
    // Without a site, an outer VLAN and an inner VLAN, no statement is sent.
    if (request.site.isEmpty() || request.outVlan.isEmpty() || inVlan.isEmpty()) {
        grant.outcome = PairGrant::Outcome::NoneChosen;
        return grant;
    }
    // A non-zero result means the confirming select found the pair under this user ID.
    if (db.executeAndConfirm("update OLT  set ID='" + sql::text(request.user) + "',MAC='" + sql::text(request.mac) + "' where " + where
                                 + " AND (ID='NA' OR ID='" + sql::text(request.user) + "')",
                             "select * from OLT where " + where + " AND ID='" + sql::text(request.user) + "'")
        != 0) {
        grant.outcome = PairGrant::Outcome::Given;
        return grant;
    }
    // When the write changed nothing, the pair is read again: the last row's ID names the holder,
    // and no row means NoSuchPair.
    for (const VlanPair& pair : vlanPairs(db, "select * from OLT where " + where)) grant.holder = pair.id;
    grant.outcome = grant.holder.isEmpty() ? PairGrant::Outcome::NoSuchPair : PairGrant::Outcome::Taken;
    return grant;
}

QString PairGrant::refusal() const
{
    // Given and AlreadyHeld fall to default and yield an empty text.
    switch (outcome) {
    case Outcome::Taken: return "INNER VLAN ALREADY GIVEN TO USER " + holder + ".";
    case Outcome::NoSuchPair: return QStringLiteral("THE SITE HAS NO SUCH VLAN PAIR.");
    case Outcome::NoneChosen: return QStringLiteral("NO VLAN PAIR IS CHOSEN: CHOOSE THE SITE AND THE INNER VLAN.");
    default: return {};
    }
}

namespace onumac {

QString readBack(const QString& user) { return "select * from OLT where ID='" + sql::text(user) + "'"; }

} // namespace onumac

QString routerScript(const QString& vlan, const QString& number, const Settings& settings)
{
    // Example: number "2212345" and VLAN "305" name the router "2212345-305".
    const QString name = number + "-" + vlan;
    const QStringList lines = {
        "/user add name=noctech password=" + settings.routerNocTechPassword() + " group=full",
        "/interface vlan remove 0",
        "/interface vlan add interface=wlan1 name=inner-vlan vlan-id=" + vlan,
        "/interface pppoe-client set interface=inner-vlan 0",
        "/tool romon set enabled=yes",
        "/tool mac-server set allowed-interface-list=all",
        "/ip dns set allow-remote-requests=no",
        "/user set [find name=admin] password=" + settings.routerAdminPassword() + "  group=write",
        "/system identity set name=" + name,
        "/interface wireless set radio-name=" + name + "  0",
        "/interface wireless set mode=station-wds 0",
    };
    const QString crlf = QStringLiteral("\r\n");
    // The leading CR LF, one after each line and two at the end give the empty first line and the
    // two empty closing lines.
    QString script = crlf;
    for (const QString& line : lines) script += line + crlf;
    return script + crlf + crlf;
}

} // namespace k7t
