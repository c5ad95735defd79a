#include "core/Workstation.h"

#include "core/Dialogs.h"

#include <QNetworkInterface>

namespace k7t {

namespace {

// Loopback, adapters without a hardware address and the ones the operating system
// makes for itself (bridges, tunnels, containers, hypervisors) do not count.
bool qualifies(const Workstation::Adapter& a)
{
    if (a.loopback || a.isVirtual) return false;
    if (a.mac.isEmpty() || a.mac == QLatin1String("00:00:00:00:00:00")) return false;
    static const char* virtualPrefixes[] = {"veth", "docker", "virbr", "br-", "vmnet", "vboxnet", "tun", "tap", "lxc", "cni", "flannel"};
    const QString name = a.name.toLower();
    for (const char* prefix : virtualPrefixes)
        if (name.startsWith(QLatin1String(prefix))) return false;
    return true;
}

// The instrumentation service's own filter: adapters with a MAC address, not made by
// the operating system's maker (its virtual switch, Wi-Fi Direct and tunnel adapters).
const wchar_t kMacQuery[] = L"SELECT MACAddress FROM Win32_NetworkAdapter "
                            L"WHERE ((MACAddress Is Not NULL) AND (Manufacturer <> 'Microsoft'))";
const wchar_t kIpQuery[] = L"SELECT IPAddress FROM Win32_NetworkAdapterConfiguration WHERE IPEnabled = TRUE";

// The first value of the last row that has one.
QString lastValue(const wmi::Answer& answer)
{
    QString result;
    for (const auto& row : answer.rows)
        if (!row.empty()) result = QString::fromStdWString(row.front());
    return result;
}

} // namespace

QList<Workstation::Adapter> Workstation::adapters()
{
    QList<Adapter> list;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        Adapter a;
        a.name = nic.name();
        a.mac = nic.hardwareAddress().toUpper();
        a.loopback = nic.type() == QNetworkInterface::Loopback || nic.flags().testFlag(QNetworkInterface::IsLoopBack);
        a.isVirtual = nic.type() == QNetworkInterface::Virtual;
        a.up = nic.flags().testFlag(QNetworkInterface::IsUp);
        QStringList v6;
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            (e.ip().protocol() == QAbstractSocket::IPv4Protocol ? a.addresses : v6) << e.ip().toString();
        a.addresses += v6;
        list << a;
    }
    return list;
}

QString Workstation::macOf(const QList<Adapter>& adapters)
{
    QString result;
    for (const Adapter& a : adapters)
        if (qualifies(a)) result = a.mac;
    return result;
}

QString Workstation::ipOf(const QList<Adapter>& adapters)
{
    QString result;
    for (const Adapter& a : adapters)
        if (qualifies(a) && a.up && !a.addresses.isEmpty()) result = a.addresses.first();
    return result;
}

QString Workstation::macOfService(const wmi::Answer& answer, Dialogs* dialogs)
{
    if (answer.failed()) {
        qWarning("MAC address: the management instrumentation service: %s", answer.error.c_str());
        if (dialogs) dialogs->plain(QStringLiteral("Error! WMI not found!"));
        return {};
    }
    return lastValue(answer);
}

QString Workstation::ipOfService(const wmi::Answer& answer) { return answer.failed() ? QString() : lastValue(answer); }

QString Workstation::MACAddressWMI() const
{
    if (mac_) return *mac_;
    if (wmi::available()) return macOfService(wmi::query(kMacQuery, L"MACAddress"), dialogs_);
    return macOf(adapters());
}

QString Workstation::ipAddress() const
{
    if (ip_) return *ip_;
    if (wmi::available()) return ipOfService(wmi::query(kIpQuery, L"IPAddress"));
    return ipOf(adapters());
}

} // namespace k7t
