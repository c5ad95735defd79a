#include "screens/provisioning/VlanPair.h"

#include "core/Database.h"
#include "core/Settings.h"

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

QString routerScript(const QString& vlan, const QString& number, const Settings& settings)
{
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
    QString script = crlf;
    for (const QString& line : lines) script += line + crlf;
    return script + crlf + crlf;
}

} // namespace k7t
