#pragma once
// The voice and Wi-Fi settings of a subscriber's line as the screens compose them: the
// SIP account that goes with an NGN provider (the customer screen and the ONU screen
// each have their own table), the customer screen's Wi-Fi defaults, and the customer
// columns that hold two values joined by "/" (OTC, nas_ip, [CPE TYPE]).
#include <QString>
#include <optional>

namespace k7t {

class Settings;

namespace olt {

// A user (or Wi-Fi name) and its password.
struct Credentials {
    QString user;
    QString password;
    // As a customer column holds them: user + "/" + password.
    QString packed() const { return user + QLatin1Char('/') + password; }
};

// The ONU screen's SIP account for `provider` (compared exactly) and the subscriber's
// telephone number:
//   "CDOT"     "91" + number    CdotSipPassword
//   "UTSTER"   "+91" + number   UtsterSipPassword
//   any other  "+91" + number   SipPasswordPrefix + the number's last four characters
Credentials onuSipAccount(const QString& provider, const QString& number, const Settings& settings);

// The customer screen's SIP account:
//   "NEW"      "91" + number    NewSipPassword
//   "ZTE"      "+91" + number   ZteSipPassword
//   "UTSTER"   "+91" + number   UtsterSipPassword
//   any other  "91" + number    "91" + number
Credentials customerSipAccount(const QString& provider, const QString& number, const Settings& settings);

// The customer screen's Wi-Fi: "K7T-ZEZA-" + number, the number as its password.
Credentials customerWifi(const QString& number);

// The customer screen's SIP domain and voice VLAN of an MTNL line: MtnlSipDomain +
// "/" + the site name's last four characters (all of it when shorter).
QString mtnlVoiceDomain(const QString& site, const Settings& settings);

// A packed column split at its first "/". Without a "/" there is no first value and
// the whole text is the second.
struct Halves {
    std::optional<QString> first;
    QString second;
};
Halves splitPacked(const QString& column);

} // namespace olt
} // namespace k7t
