/*
 * Each UPDATE click passes OnuFound's check, then builds one SQL update from the boxes as they
 * stand, with each value passed through sql::text. It hands store() the statement, a query that
 * reads the row back, and the texts to show. store() runs the update on the screen's connection
 * and ends in exactly one message: the error, no row, or stored.
 */
#include "screens/access/OnuSettingsStore.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "screens/access/OnuFound.h"
#include "screens/access/OnuWifiRules.h"
#include "screens/provisioning/VlanPair.h"
#include "ui_OnuConfigScreen.h"

namespace k7t {

namespace {

const QString kNothingStored = QStringLiteral("NOTHING WAS STORED");

} // namespace

OnuSettingsStore::OnuSettingsStore(QWidget& screen, AppContext& app, Ui::OnuConfigScreen& ui, Connection& db, const OnuFound& found,
                                   OnuWifiRules& wifi)
    : app_(app), ui_(ui), db_(db), found_(found), wifi_(wifi)
{
    // The screen is the connection's context, so clicks stop reaching this object once the screen
    // is destroyed.
    QObject::connect(ui_.wanUpdateButton, &QPushButton::clicked, &screen, [this] { storeMac(); });
    QObject::connect(ui_.voiceUpdateButton, &QPushButton::clicked, &screen, [this] { storeVoice(); });
    QObject::connect(ui_.wifiUpdateButton, &QPushButton::clicked, &screen, [this] { storeWifi(); });
}

void OnuSettingsStore::storeMac()
{
    if (!found_.customerShown(kNothingStored)) return;
    store("update OLT  set MAC='" + sql::text(ui_.onuMacEdit->text()) + "' where ID='" + sql::text(ui_.userIdEdit->text()) + "'",
          onumac::readBack(ui_.userIdEdit->text()), onumac::kStored, onumac::kNotStored, onumac::kNoPair);
}

QString OnuSettingsStore::customerReadBack() const { return "select * from cdata where ID='" + sql::text(ui_.userIdEdit->text()) + "'"; }

void OnuSettingsStore::storeVoice()
{
    if (!found_.customerShown(kNothingStored)) return;
    // Each pair is packed as first/second, the form OnuRecord splits back: domain sip.local and
    // VLAN 100 become "sip.local/100".
    store("update cdata  set nas_ip='" + sql::text(ui_.sipDomainEdit->text()) + "/" + sql::text(ui_.voipVlanEdit->text()) + "', otc='"
              + sql::text(ui_.sipUserEdit->text()) + "/" + sql::text(ui_.sipPasswordEdit->text()) + "'where ID='" + sql::text(ui_.userIdEdit->text()) + "'",
          customerReadBack(), "VOIP DETAILS UPDATED", "VOIP DETAILS NOT STORED", "NO CUSTOMER WITH USER ID ");
}

void OnuSettingsStore::storeWifi()
{
    if (!found_.customerShown(kNothingStored)) return;
    // Blanks are replaced before the length check, so the name box shows dashes even when a short
    // password stops the store.
    wifi_.replaceBlanksInName();
    if (wifi_.passwordTooShort()) return;
    store("update cdata  set [CPE TYPE]='" + sql::text(ui_.wifiNameEdit->text()) + "/" + sql::text(ui_.wifiPasswordEdit->text()) + "'where ID='"
              + sql::text(ui_.userIdEdit->text()) + "'",
          customerReadBack(), "WIFI DETAILS UPDATED", "WIFI DETAILS NOT STORED", "NO CUSTOMER WITH USER ID ");
}

void OnuSettingsStore::store(const QString& statement, const QString& readBack, const QString& stored, const QString& what, const QString& noRow)
{
    int written = 0;
    db_.run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] { written = db_.executeAndConfirm(statement, readBack); });
    // An error wins over the count. A count of 0 or less names the box's ID, as in "WIFI DETAILS
    // NOT STORED: NO CUSTOMER WITH USER ID 1234".
    if (const std::optional<ActionError> error = db_.lastError())
        app_.dialogs().exclamation(what + ": " + error->shown(), kOnuTitle);
    else if (written <= 0)
        app_.dialogs().exclamation(what + ": " + noRow + ui_.userIdEdit->text(), kOnuTitle);
    else
        app_.dialogs().information(stored, kOnuTitle);
}

} // namespace k7t
