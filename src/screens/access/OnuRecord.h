#pragma once
// What a search of the ONU screen reads: the customer's row (where several match, one
// by user ID and another by telephone number, each row's values over the row's before,
// so the last one's remain), the customer's OLT binding and the site of its OLT. Every
// field that a search fills shows it; nothing found is the empty record.
#include <QString>

namespace k7t {

class RowSet;
class Settings;

struct OnuRecord {
    bool found = false;
    QString id;
    QString telephone; // indicator
    QString name;
    QString site; // AP: names the OLT
    QString circle;
    QString ssa;
    QString sipUser, sipPassword;   // OTC
    QString sipDomain, voipVlan;    // nas_ip
    QString wifiName, wifiPassword; // [CPE TYPE]
    QString broadbandPassword;      // an MTNL line's BA, else the default
    QString mtu;                    // "1480" for an MTNL line, else "1460"
    QString mac;                    // OLT
    QString innerVlan;              // OLT in_vlan
    QString oltAddress;             // af_site ip
    QString oltState;               // af_site live

    explicit OnuRecord(const Settings& settings);

    // A value of a later row over the earlier row's; a value that cannot be read (null)
    // leaves the earlier one.
    static void assignIfRead(QString& target, const QString& value);

    // A row of CDATA, of OLT and of af_site.
    void addCustomer(const RowSet& rs, const Settings& settings);
    void addBinding(const RowSet& rs);
    void addSite(const RowSet& rs);
};

} // namespace k7t
