#pragma once
// The ONU screen's requests to the OLT gateway, the OLT's own web page and the web
// phone. "ip" is always the OLT address the screen shows and "mac" the ONU MAC box;
// every other value is read from its box at the moment of the click, as the operator
// may have edited it. The view shows whatever the gateway answers; nothing is reported.
// Nothing goes to the OLT before a search has found the customer and the OLT's address,
// and nothing to an ONU but the customer's own: the screen says so instead. A request
// asked while the view still loads an answer waits for its turn there, named by its
// control; none is dropped.
#include <memory>

class QPushButton;
class QString;
class QUrl;
class QWidget;

namespace Ui { class OnuConfigScreen; }

namespace k7t {

class AppContext;
class OnuFound;
class OnuWifiRules;

namespace olt {
class OltGateway;
}

class OnuGatewayActions {
public:
    // Connects the controls of `screen` that reach the gateway, the OLT or the web
    // phone; `screen` holds `ui` and outlives this.
    OnuGatewayActions(QWidget& screen, AppContext& app, Ui::OnuConfigScreen& ui, const OnuFound& found, OnuWifiRules& wifi);
    ~OnuGatewayActions();

private:
    void connectControls(QWidget& screen);
    // The WAN settings and the VLAN check need the customer's inner VLAN (of its OLT row).
    bool innerVlanToSendFor() const;
    void show(const QUrl& address, const QString& request);
    void send(QPushButton* button, const QUrl& address, const QString& request);
    void checkOnu(const char* path, const QString& request);
    void configureWan();
    void configureVoice();
    void configureWifi();
    void configureWifi5();
    void clearOfflineUser();
    void showUsage();
    void checkVlan();
    void openOltPage();
    void openInBrowser(const QUrl& address);
    void openOltInBrowser();
    void dial();

    AppContext& app_;
    Ui::OnuConfigScreen& ui_;
    const OnuFound& found_;
    OnuWifiRules& wifi_;
    std::unique_ptr<olt::OltGateway> gateway_;
};

} // namespace k7t
