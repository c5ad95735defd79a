#pragma once
// The program's settings: an INI file read once at start. Every setting has a default,
// so a missing file still gives a working program on the embedded database.
//
// Code reads a setting through its accessor (settings.pageWaitSeconds()) and names one
// as a Setting (Setting::PageWaitSeconds), so it can only name settings that exist. A
// file may hold keys this program does not know: they are ignored and listed in
// unknownKeys().
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <type_traits>

namespace k7t {

// X(type, accessor, Key, default): every setting, in the order the README lists them.
// Secrets and addresses that the deployment fixes get their deployed values as
// defaults; the outside services default to the local simulator. A default that names
// another setting takes that setting's value.
#define K7T_SETTINGS(X)                                                                            \
    X(QString, databaseBackend, DatabaseBackend, "sqlite")                                         \
    X(QString, databaseFile, DatabaseFile, "") /* empty: the per-user data folder */               \
    X(QString, databaseServer, DatabaseServer, "127.0.0.1")                                        \
    X(QString, databaseUser, DatabaseUser, "sa")                                                   \
    X(QString, databasePassword, DatabasePassword, "trozvel482")                                   \
    X(QString, databaseCatalog, DatabaseCatalog, "test")                                           \
    X(QString, odbcDriver, OdbcDriver, "FreeTDS")                                                  \
    X(QString, pageHost, PageHost, Setting::DatabaseServer) /* serves the policy and AP pages */   \
    X(int, pageWaitSeconds, PageWaitSeconds, "30")                                                 \
    X(QString, oltGatewayBaseUrl, OltGatewayBaseUrl, "http://127.0.0.1:8765")                      \
    X(QString, sipServerAddress, SipServerAddress, "127.0.0.1")                                    \
    X(QString, customerWebPhoneUser, CustomerWebPhoneUser, "101")                                  \
    X(QString, customerWebPhonePassword, CustomerWebPhonePassword, "101")                          \
    X(QString, onuWebPhoneUser, OnuWebPhoneUser, "102")                                            \
    X(QString, onuWebPhonePassword, OnuWebPhonePassword, "102")                                    \
    X(QString, oltWebUser, OltWebUser, "admin") /* automatic login to an OLT's web interface */    \
    X(QString, oltWebPassword, OltWebPassword, "k5pm@t827396") /* the OLTs' web administrator */     \
    X(QString, ldapToolBaseUrl, LdapToolBaseUrl, "http://127.0.0.1:8765")                          \
    X(QString, registrationPortalBaseUrl, RegistrationPortalBaseUrl, "http://127.0.0.1:8765")      \
    X(QString, mtnlSipDomain, MtnlSipDomain, "mtnl.local")                                         \
    X(QString, newSipPassword, NewSipPassword, "1234")                                             \
    X(QString, zteSipPassword, ZteSipPassword, "123")                                              \
    X(QString, utsterSipPassword, UtsterSipPassword, "1234")                                       \
    X(QString, cdotSipPassword, CdotSipPassword, "1234")                                           \
    X(QString, sipPasswordPrefix, SipPasswordPrefix, "k7t")                                        \
    X(QString, defaultBroadbandPassword, DefaultBroadbandPassword, "k7t12345")                     \
    X(QString, whatsAppApiBaseUrl, WhatsAppApiBaseUrl, "http://127.0.0.1:8765")                    \
    X(QString, whatsAppInstanceId, WhatsAppInstanceId, "000000")                                   \
    X(QString, whatsAppToken, WhatsAppToken, "0000000000000000")                                   \
    X(QString, smsGatewayBaseUrl, SmsGatewayBaseUrl, "http://127.0.0.1:8765")                      \
    X(QString, smsGatewayUser, SmsGatewayUser, "k7tsmsuser1")                                      \
    X(QString, smsGatewayPassword, SmsGatewayPassword, "00000000")                                 \
    X(QString, smsSenderId, SmsSenderId, "KSEVEN")                                                 \
    X(QString, faultOpenMailCc, FaultOpenMailCc, "")                                               \
    X(QString, faultUpdateMailCc, FaultUpdateMailCc, "")                                           \
    X(QString, nocPhoneNumbers, NocPhoneNumbers, "")                                               \
    X(QString, passwordHelpPhone, PasswordHelpPhone, "0000000000")                                 \
    X(QString, complaintHookBaseUrl, ComplaintHookBaseUrl, "http://127.0.0.1:8765")                \
    X(QString, smtpUrl, SmtpUrl, "smtp://127.0.0.1:2525")                                          \
    X(QString, smtpUser, SmtpUser, "")                                                             \
    X(QString, smtpPassword, SmtpPassword, "")                                                     \
    X(QString, mailFrom, MailFrom, "noc@k7t.local")                                                \
    X(QString, outboxFile, OutboxFile, "") /* notices not yet accepted; empty: per-user data */    \
    X(int, outboxFirstRetrySeconds, OutboxFirstRetrySeconds, "30")                                 \
    X(int, outboxLongestRetrySeconds, OutboxLongestRetrySeconds, "900")                            \
    X(int, outboxGiveUpHours, OutboxGiveUpHours, "24")                                             \
    X(QString, winboxPath, WinboxPath, "c:\\winbox.exe")                                           \
    X(QString, winboxUser, WinboxUser, "admin")                                                    \
    X(QString, winboxPassword, WinboxPassword, "58314720695")                                      \
    X(QString, exportFolder, ExportFolder, "") /* grid exports; empty: the documents folder */     \
    X(QString, routerNocTechPassword, RouterNocTechPassword, "q7t@mxle") /* router script */       \
    X(QString, routerAdminPassword, RouterAdminPassword, "r@tkl3vn")                               \
    X(double, slaTargetPercent, SlaTargetPercent, "99.5") /* availability below it is marked */ \
    X(int, wallRefreshSeconds, WallRefreshSeconds, "30") /* the NOC wall's refresh interval */

enum class Setting {
#define K7T_SETTING_ENUM(type, accessor, key, fallback) key,
    K7T_SETTINGS(K7T_SETTING_ENUM)
#undef K7T_SETTING_ENUM
};

class Settings {
public:
    // Reads `file`; an empty path means the file named by $K7T_SETTINGS, else the
    // per-user file (~/.config/k7t/k7t-crm.ini). A file that does not exist gives the
    // defaults.
    static Settings load(const QString& file = {});
    static QString defaultFile();
    QString file() const { return file_; }

#define K7T_SETTING_ACCESSOR(type, accessor, key, fallback) \
    type accessor() const { return as<type>(value(Setting::key)); }
    K7T_SETTINGS(K7T_SETTING_ACCESSOR)
#undef K7T_SETTING_ACCESSOR

    // The value as text: the file's, else the default.
    QString value(Setting setting) const;
    void set(Setting setting, const QString& value); // in memory only

    // The key a file names the setting by, and the setting a key names (none for a
    // key this program does not know).
    static QString key(Setting setting);
    static std::optional<Setting> find(const QString& key);
    // Every setting, in the order the README lists them.
    static QList<Setting> all();
    // Keys of the file that name no setting, as written there.
    QStringList unknownKeys() const { return unknownKeys_; }
    // Lines of the file whose value the INI reader cuts at a bare ";" (a comment
    // there), named as "file:line: key ..."; each was also given as a warning.
    QStringList cutLines() const { return cutLines_; }
    // A setting that holds several values (mail copies): in the file they may be
    // written quoted, bare with ";" between them, or with ","; its value keeps every
    // one, joined by ";".
    static bool holdsList(Setting setting);

private:
    template <typename T>
    static T as(const QString& text)
    {
        if constexpr (std::is_same_v<T, int>) return text.toInt();
        else if constexpr (std::is_same_v<T, double>) return text.toDouble();
        else return text;
    }

    static constexpr int kCount = 0
#define K7T_SETTING_COUNT(type, accessor, key, fallback) +1
        K7T_SETTINGS(K7T_SETTING_COUNT)
#undef K7T_SETTING_COUNT
        ;

    QString file_;
    std::array<std::optional<QString>, kCount> values_;
    QStringList unknownKeys_;
    QStringList cutLines_;
};

} // namespace k7t
