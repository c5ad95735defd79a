#include "screens/access/OnuGatewayActions.h"

#include "core/AppContext.h"
#include "gateways/olt/OltGateway.h"
#include "gateways/olt/OltWebLogin.h"
#include "screens/access/OnuFound.h"
#include "screens/access/OnuWifiRules.h"
#include "widgets/WebView.h"
#include "ui_OnuConfigScreen.h"

#include <QPointer>
#include <functional>

namespace k7t {

namespace {

const QString kNoInnerVlan = QStringLiteral("NO INNER VLAN FOR USER ID %1: NOTHING WAS SENT");
const QString kNoNumber = QStringLiteral("NO TELEPHONE NUMBER: SEARCH THE CUSTOMER FIRST. NOTHING WAS DIALLED");

} // namespace

OnuGatewayActions::OnuGatewayActions(QWidget& screen, AppContext& app, Ui::OnuConfigScreen& ui, const OnuFound& found, OnuWifiRules& wifi)
    : app_(app), ui_(ui), found_(found), wifi_(wifi), gateway_(std::make_unique<olt::OltGateway>(app.settings()))
{
    connectControls(screen);
}

OnuGatewayActions::~OnuGatewayActions() = default;

// Every control that reaches the OLT acts only for a customer found with its OLT's
// address, one that reaches an ONU only for the customer's own; DIAL calls the kept
// number whatever the search found.
void OnuGatewayActions::connectControls(QWidget& screen)
{
    const auto guarded = [this, &screen](QAbstractButton* control, bool (OnuFound::*ready)() const, std::function<void()> action) {
        QObject::connect(control, &QAbstractButton::clicked, &screen, [this, ready, action] {
            if ((found_.*ready)()) action();
        });
    };
    const auto toOlt = [&](QAbstractButton* control, std::function<void()> action) { guarded(control, &OnuFound::oltToSendTo, action); };
    const auto toOnu = [&](QAbstractButton* control, std::function<void()> action) { guarded(control, &OnuFound::onuToSendTo, action); };
    // The checks, REBOOT and RESET (a factory reset, sent without a question), each
    // named as the view names it while it waits for its turn.
    struct Check {
        QAbstractButton* control;
        const char* path;
        QString request;
    };
    for (const Check& c : {Check{ui_.checkOnuButton, olt::kOnuStatus, "CHECK ONU"}, Check{ui_.wanCheckButton, olt::kOnuWanStatus, "WAN CHECK"},
                           Check{ui_.voiceCheckButton, olt::kOnuPhoneStatus, "VOICE CHECK"}, Check{ui_.wifiCheckButton, olt::kOnuWifiStatus, "WIFI CHECK"},
                           Check{ui_.rebootOnuButton, olt::kOnuRestart, "REBOOT ONU"}, Check{ui_.resetOnuButton, olt::kOnuReset, "RESET ONU"}})
        toOnu(c.control, [this, path = c.path, request = c.request] { checkOnu(path, request); });
    toOnu(ui_.wanConfigureButton, [this] { configureWan(); });
    toOnu(ui_.voiceConfigureButton, [this] { configureVoice(); });
    toOnu(ui_.wifiConfigureButton, [this] { configureWifi(); });
    toOnu(ui_.wifi5GhzLink, [this] { configureWifi5(); });
    toOnu(ui_.oltUsageLink, [this] { showUsage(); });
    toOlt(ui_.clearOfflineUserButton, [this] { clearOfflineUser(); });
    toOlt(ui_.innerVlanLink, [this] { checkVlan(); });
    toOlt(ui_.oltAddressLink, [this] { openOltPage(); });
    toOlt(ui_.oltStatusLink, [this] { openOltInBrowser(); });
    QObject::connect(ui_.dialButton, &QPushButton::clicked, &screen, [this] { dial(); });
}

bool OnuGatewayActions::innerVlanToSendFor() const
{
    if (!ui_.innerVlanLink->text().trimmed().isEmpty()) return true;
    app_.dialogs().exclamation(kNoInnerVlan.arg(ui_.userIdEdit->text()), kOnuTitle);
    return false;
}

void OnuGatewayActions::show(const QUrl& address, const QString& request) { ui_.gatewayView->load(address, request); }

// A configuration: its button stays disabled until the gateway's answer is shown (or
// the page wait ends), so a second click cannot send the settings twice meanwhile. The
// screen may close during the wait: after it only the button is touched, while it exists.
void OnuGatewayActions::send(QPushButton* button, const QUrl& address, const QString& request)
{
    const QPointer<QPushButton> guard(button);
    button->setEnabled(false);
    show(address, request);
    ui_.gatewayView->waitForPage();
    if (guard) guard->setEnabled(true);
}

void OnuGatewayActions::checkOnu(const char* path, const QString& request)
{
    show(gateway_->onu(path, ui_.oltAddressLink->text(), ui_.onuMacEdit->text()), request);
}

void OnuGatewayActions::configureWan()
{
    if (!innerVlanToSendFor()) return;
    send(ui_.wanConfigureButton,
         gateway_->wanConfig(ui_.oltAddressLink->text(), ui_.onuMacEdit->text(), ui_.userIdEdit->text(), ui_.innerVlanLink->text(),
                             ui_.broadbandPasswordEdit->text(), ui_.mtuEdit->text()),
         "WAN CONFIGURE");
}

// The SIP user goes with "k" for "+"; the box keeps its "+".
void OnuGatewayActions::configureVoice()
{
    send(ui_.voiceConfigureButton,
         gateway_->phoneConfig(ui_.oltAddressLink->text(), ui_.onuMacEdit->text(), ui_.voipVlanEdit->text(), ui_.sipPasswordEdit->text(),
                               ui_.sipDomainEdit->text(), ui_.sipUserEdit->text()),
         "VOICE CONFIGURE");
}

void OnuGatewayActions::configureWifi()
{
    const QPointer<QPushButton> button(ui_.wifiConfigureButton);
    button->setEnabled(false);
    if (!wifi_.passwordTooShort()) {
        wifi_.replaceBlanksInName();
        send(button, gateway_->wifiConfig(ui_.oltAddressLink->text(), ui_.onuMacEdit->text(), ui_.wifiNameEdit->text(), ui_.wifiPasswordEdit->text()),
             "WIFI CONFIGURE");
    }
    if (button) button->setEnabled(true);
}

// The 5 GHz radio takes any password the ONU accepts: no length check here.
void OnuGatewayActions::configureWifi5()
{
    wifi_.replaceBlanksInName();
    show(gateway_->wifiConfig(ui_.oltAddressLink->text(), ui_.onuMacEdit->text(), ui_.wifiNameEdit->text(), ui_.wifiPasswordEdit->text(),
                              olt::OltGateway::Band::FiveGHz),
         "WIFI CONFIGURE 5 GHZ");
}

void OnuGatewayActions::clearOfflineUser() { show(gateway_->offlineUsers(ui_.oltAddressLink->text()), "CLEAR OFFLINE USER"); }

// The OLT's usage page, waited for; the screen stays usable meanwhile.
void OnuGatewayActions::showUsage()
{
    show(gateway_->onu(olt::kUsage, ui_.oltAddressLink->text(), ui_.onuMacEdit->text()), "OLT USAGE");
    ui_.gatewayView->waitForPage();
}

void OnuGatewayActions::checkVlan()
{
    if (innerVlanToSendFor()) show(gateway_->vlanCheck(ui_.oltAddressLink->text(), ui_.innerVlanLink->text()), "VLAN CHECK");
}

void OnuGatewayActions::openOltPage() { olt::openOltWebPage(*ui_.gatewayView, ui_.oltAddressLink->text(), app_.settings()); }

void OnuGatewayActions::openInBrowser(const QUrl& address)
{
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

void OnuGatewayActions::openOltInBrowser() { openInBrowser(QUrl("https://" + ui_.oltAddressLink->text())); }

// The web phone calls the kept telephone number from the ONU screen's account; without
// one (no search, or one that found nobody) it would call no one.
void OnuGatewayActions::dial()
{
    const QString& number = found_.telephone();
    if (number.trimmed().isEmpty()) app_.dialogs().exclamation(kNoNumber, kOnuTitle);
    else openInBrowser(gateway_->onuWebPhone(number));
}

} // namespace k7t
