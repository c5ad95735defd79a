#pragma once
// The ONU screen's three UPDATE buttons: the ONU MAC into the customer's OLT row, the
// voice and the Wi-Fi settings into its customer row. They store only for the customer
// a search found, while its user ID stands in the search box. They confirm only a row
// written; otherwise they say why nothing was stored: no row for the user ID, or the
// database's error.
#include <QString>

class QWidget;

namespace Ui { class OnuConfigScreen; }

namespace k7t {

class AppContext;
class Connection;
class OnuFound;
class OnuWifiRules;

class OnuSettingsStore {
public:
    // Connects the UPDATE buttons of `screen`, which holds `ui` and outlives this.
    OnuSettingsStore(QWidget& screen, AppContext& app, Ui::OnuConfigScreen& ui, Connection& db, const OnuFound& found, OnuWifiRules& wifi);

private:
    void storeMac();
    void storeVoice();
    void storeWifi();
    // `noRow` is followed by the user ID in the message. Where the driver cannot count
    // the rows written, `readBack` (the rows as the statement leaves them) tells.
    void store(const QString& statement, const QString& readBack, const QString& stored, const QString& what, const QString& noRow);
    QString customerReadBack() const; // the customer's row, for store()

    AppContext& app_;
    Ui::OnuConfigScreen& ui_;
    Connection& db_;
    const OnuFound& found_;
    OnuWifiRules& wifi_;
};

} // namespace k7t
