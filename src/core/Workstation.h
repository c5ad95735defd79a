#pragma once
// The workstation's identity: its MAC address (MACAddressWMI) and IP address. On Windows
// both come from the management instrumentation service; elsewhere from the network
// interfaces, by the same rules.
#include "core/platform/WmiQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace k7t {

class Dialogs;

class Workstation {
public:
    // `dialogs` shows that the instrumentation service cannot be asked; none: nothing shown.
    explicit Workstation(Dialogs* dialogs = nullptr) : dialogs_(dialogs) {}


    // What the workstation's network adapters show of themselves, in the order the
    // operating system lists them.
    struct Adapter {
        QString name;
        QString mac;            // "AA:BB:CC:DD:EE:FF", empty when the adapter has none
        bool loopback = false;
        bool isVirtual = false; // made by the operating system itself (tunnels, bridges ...)
        bool up = false;
        QStringList addresses;  // IPv4 first
    };

    // The hardware address of the last qualifying adapter, or empty.
    QString MACAddressWMI() const;
    // The first address of the last qualifying adapter that is up and has one, or empty.
    QString ipAddress() const;

    // The choices behind both, on a given list of adapters.
    static QString macOf(const QList<Adapter>& adapters);
    static QString ipOf(const QList<Adapter>& adapters);
    static QList<Adapter> adapters(); // this machine's

    // The same choices on the instrumentation service's answers (the service leaves out
    // the adapters that do not count). The MAC: the last adapter's; when the service
    // cannot be asked, "Error! WMI not found!" is shown and the MAC is empty. The IP: the
    // first address of the last adapter that has addresses; a failure gives the empty text.
    static QString macOfService(const wmi::Answer& answer, Dialogs* dialogs);
    static QString ipOfService(const wmi::Answer& answer);

    // Tests and deployments without network adapters pin the identity.
    void pin(const QString& mac, const QString& ip) { mac_ = mac; ip_ = ip; }

private:
    Dialogs* dialogs_ = nullptr;
    std::optional<QString> mac_;
    std::optional<QString> ip_;
};

} // namespace k7t
