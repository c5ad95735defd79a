#pragma once
// The ONU configuration screen: finds an FTTH subscriber by user ID or
// telephone number, shows the OLT and ONU that serve the line, keeps the ONU MAC and
// the voice and Wi-Fi settings in the database (OnuSettingsStore), and drives the ONU
// through the OLT gateway (OnuGatewayActions), whose answers the screen's web view
// shows. Both act only for what the last search found (OnuFound).
#include <QWidget>
#include <memory>

namespace Ui { class OnuConfigScreen; }

namespace k7t {

class AppContext;
class Connection;
class OnuFound;
class OnuGatewayActions;
class OnuSettingsStore;
class OnuWifiRules;
struct OnuRecord;

class OnuConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit OnuConfigScreen(AppContext& app, QWidget* parent = nullptr);
    ~OnuConfigScreen() override;

    // The search text as SEARCH looks it up: without "-" and blanks, and without one
    // leading "0".
    static QString cleanSearchText(const QString& typed);

private:
    void search();
    void showRecord(const OnuRecord& record);
    void providerChosen();
    void clearScreen();

    AppContext& app_;
    std::unique_ptr<Ui::OnuConfigScreen> ui_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<OnuFound> found_;
    std::unique_ptr<OnuWifiRules> wifi_;
    std::unique_ptr<OnuSettingsStore> store_;
    std::unique_ptr<OnuGatewayActions> gatewayActions_;
};

} // namespace k7t
