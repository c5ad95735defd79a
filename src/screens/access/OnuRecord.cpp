#include "screens/access/OnuRecord.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "gateways/olt/LineSettings.h"

namespace k7t {

namespace {

// The two halves of a packed column. Without a "/" the first stays as it was and the
// whole value is the second.
void assignHalves(QString& first, QString& second, const QString& packed)
{
    if (packed.isNull()) return;
    const olt::Halves halves = olt::splitPacked(packed);
    if (halves.first) first = *halves.first;
    second = halves.second;
}

} // namespace

void OnuRecord::assignIfRead(QString& target, const QString& value)
{
    if (!value.isNull()) target = value;
}

OnuRecord::OnuRecord(const Settings& settings) : broadbandPassword(settings.defaultBroadbandPassword()), mtu(QStringLiteral("1460")) {}

void OnuRecord::addCustomer(const RowSet& rs, const Settings& settings)
{
    found = true;
    assignIfRead(telephone, rs.value("indicator"));
    assignIfRead(id, rs.value("id"));
    assignIfRead(site, rs.value("AP"));
    assignIfRead(circle, rs.value("circle"));
    assignIfRead(ssa, rs.value("ssa"));
    assignHalves(sipUser, sipPassword, rs.value("OTC"));
    assignIfRead(name, rs.value("name"));
    assignHalves(sipDomain, voipVlan, rs.value("nas_ip"));
    assignHalves(wifiName, wifiPassword, rs.value("CPE TYPE"));
    // MTNL lines log in with their BA and a smaller MTU.
    if (rs.value("service").trimmed() == QLatin1String("MTNL")) {
        assignIfRead(broadbandPassword, rs.value("BA"));
        mtu = QStringLiteral("1480");
    } else {
        broadbandPassword = settings.defaultBroadbandPassword();
        mtu = QStringLiteral("1460");
    }
}

void OnuRecord::addBinding(const RowSet& rs)
{
    assignIfRead(mac, rs.value("mac"));
    assignIfRead(innerVlan, rs.value("in_vlan"));
}

void OnuRecord::addSite(const RowSet& rs)
{
    assignIfRead(oltAddress, rs.value("ip"));
    assignIfRead(oltState, rs.value("live"));
}

} // namespace k7t
