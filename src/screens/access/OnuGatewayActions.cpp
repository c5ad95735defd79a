// The ONU screen's requests to the OLT gateway, the OLT's own web page and the web
// phone. "ip" is always the OLT address the screen shows and "mac" the ONU MAC box;
// every other value is read from its box at the moment of the click, as the operator
// may have edited it. The view shows whatever the gateway answers; nothing is reported.
// Nothing goes to the OLT before a search has found the customer and the OLT's address,
// and nothing to an ONU but the customer's own: the screen says so instead. A request
// asked while the view still loads an answer waits for its turn there, named by its
// control; none is dropped.
#include "core/AppContext.h"
#include "widgets/WebView.h"
#include "gateways/olt/OltGateway.h"
#include "gateways/olt/OltWebLogin.h"
#include "screens/access/OnuConfigScreen.h"
#include "ui_OnuConfigScreen.h"

#include <QPointer>
#include <functional>

namespace k7t {

namespace {

const QString kNothingSent = QStringLiteral("NOTHING WAS SENT");
const QString kNoOltAddress = QStringLiteral("NO OLT IP FOR SITE %1: NOTHING WAS SENT");
const QString kNoOnu = QStringLiteral("NO ONU FOUND FOR USER ID %1: NOTHING WAS SENT");
const QString kNoInnerVlan = QStringLiteral("NO INNER VLAN FOR USER ID %1: NOTHING WAS SENT");
const QString kNoNumber = QStringLiteral("NO TELEPHONE NUMBER: SEARCH THE CUSTOMER FIRST. NOTHING WAS DIALLED");

} // namespace

// False, after saying why, unless a customer is shown whose OLT has an address.
bool OnuConfigScreen::customerToSendFor()
{
    if (!customerShown(kNothingSent)) return false;
    if (!found_.oltAddress) app_.dialogs().exclamation(kNoOltAddress.arg(ui_->oltNameEdit->text()), kTitle);
    return found_.oltAddress;
}

// The same, and false when the MAC box does not show the customer's own ONU.
bool OnuConfigScreen::onuToSendFor()
{
    if (!customerToSendFor()) return false;
    if (found_.onu && !ui_->Text10->text().trimmed().isEmpty()) return true;
    app_.dialogs().exclamation(kNoOnu.arg(ui_->Text1->text()), kTitle);
    return false;
}

// The WAN settings and the VLAN check need the customer's inner VLAN (of its OLT row).
bool OnuConfigScreen::innerVlanToSendFor()
{
    if (!ui_->Label7->text().trimmed().isEmpty()) return true;
    app_.dialogs().exclamation(kNoInnerVlan.arg(ui_->Text1->text()), kTitle);
    return false;
}

// Every control that reaches the OLT acts only for a customer found with its OLT's
// address, one that reaches an ONU only for the customer's own; DIAL calls the kept
// number whatever the search found.
void OnuConfigScreen::connectGatewayActions()
{
    const auto guarded = [this](QAbstractButton* control, bool (OnuConfigScreen::*ready)(), std::function<void()> action) {
        connect(control, &QAbstractButton::clicked, this, [this, ready, action] {
            if ((this->*ready)()) action();
        });
    };
    const auto toOlt = [&](QAbstractButton* control, std::function<void()> action) { guarded(control, &OnuConfigScreen::customerToSendFor, action); };
    const auto toOnu = [&](QAbstractButton* control, std::function<void()> action) { guarded(control, &OnuConfigScreen::onuToSendFor, action); };
    // The checks, REBOOT and RESET (a factory reset, sent without a question), each
    // named as the view names it while it waits for its turn.
    struct Check {
        QAbstractButton* control;
        const char* path;
        QString request;
    };
    for (const Check& c : {Check{ui_->Command2, olt::kOnuStatus, "CHECK ONU"}, Check{ui_->Command3, olt::kOnuWanStatus, "WAN CHECK"},
                           Check{ui_->Command6, olt::kOnuPhoneStatus, "VOICE CHECK"}, Check{ui_->Command9, olt::kOnuWifiStatus, "WIFI CHECK"},
                           Check{ui_->Command12, olt::kOnuRestart, "REBOOT ONU"}, Check{ui_->Command13, olt::kOnuReset, "RESET ONU"}})
        toOnu(c.control, [this, path = c.path, request = c.request] { checkOnu(path, request); });
    toOnu(ui_->Command4, [this] { configureWan(); });
    toOnu(ui_->Command7, [this] { configureVoice(); });
    toOnu(ui_->Command10, [this] { configureWifi(); });
    toOnu(ui_->Label16, [this] { configureWifi5(); });
    toOnu(ui_->Label1, [this] { showUsage(); });
    toOlt(ui_->Command11, [this] { clearOfflineUser(); });
    toOlt(ui_->Label7, [this] { checkVlan(); });
    toOlt(ui_->Label3, [this] { openOltPage(); });
    toOlt(ui_->Label6, [this] { openOltInBrowser(); });
    connect(ui_->Command16, &QPushButton::clicked, this, &OnuConfigScreen::dial);
}

void OnuConfigScreen::show(const QUrl& address, const QString& request) { ui_->WebBrowser1->load(address, request); }

// A configuration: its button stays disabled until the gateway's answer is shown (or
// the page wait ends), so a second click cannot send the settings twice meanwhile.
void OnuConfigScreen::send(QPushButton* button, const QUrl& address, const QString& request)
{
    const QPointer<QPushButton> guard(button);
    button->setEnabled(false);
    show(address, request);
    ui_->WebBrowser1->waitForPage();
    if (guard) guard->setEnabled(true);
}

void OnuConfigScreen::checkOnu(const char* path, const QString& request)
{
    show(gateway_->onu(path, ui_->Label3->text(), ui_->Text10->text()), request);
}

void OnuConfigScreen::configureWan()
{
    if (!innerVlanToSendFor()) return;
    send(ui_->Command4, gateway_->wanConfig(ui_->Label3->text(), ui_->Text10->text(), ui_->Text1->text(), ui_->Label7->text(),
                                            ui_->Text2->text(), ui_->Text3->text()),
         "WAN CONFIGURE");
}

// The SIP user goes with "k" for "+"; the box keeps its "+".
void OnuConfigScreen::configureVoice()
{
    send(ui_->Command7, gateway_->phoneConfig(ui_->Label3->text(), ui_->Text10->text(), ui_->Text4->text(), ui_->Text7->text(),
                                              ui_->Text5->text(), ui_->Text6->text()),
         "VOICE CONFIGURE");
}

void OnuConfigScreen::configureWifi()
{
    const QPointer<QPushButton> button(ui_->Command10);
    button->setEnabled(false);
    if (!wifiPasswordTooShort()) {
        replaceBlanksInWifiName();
        send(button, gateway_->wifiConfig(ui_->Label3->text(), ui_->Text10->text(), ui_->Text8->text(), ui_->Text9->text()), "WIFI CONFIGURE");
    }
    if (button) button->setEnabled(true);
}

// The 5 GHz radio takes any password the ONU accepts: no length check here.
void OnuConfigScreen::configureWifi5()
{
    replaceBlanksInWifiName();
    show(gateway_->wifiConfig(ui_->Label3->text(), ui_->Text10->text(), ui_->Text8->text(), ui_->Text9->text(), olt::OltGateway::Band::FiveGHz),
         "WIFI CONFIGURE 5 GHZ");
}

void OnuConfigScreen::clearOfflineUser() { show(gateway_->offlineUsers(ui_->Label3->text()), "CLEAR OFFLINE USER"); }

// The OLT's usage page, waited for; the screen stays usable meanwhile.
void OnuConfigScreen::showUsage()
{
    show(gateway_->onu(olt::kUsage, ui_->Label3->text(), ui_->Text10->text()), "OLT USAGE");
    ui_->WebBrowser1->waitForPage();
}

void OnuConfigScreen::checkVlan()
{
    if (innerVlanToSendFor()) show(gateway_->vlanCheck(ui_->Label3->text(), ui_->Label7->text()), "VLAN CHECK");
}

void OnuConfigScreen::openOltPage() { olt::openOltWebPage(*ui_->WebBrowser1, ui_->Label3->text(), app_.settings()); }

void OnuConfigScreen::openInBrowser(const QUrl& address)
{
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

void OnuConfigScreen::openOltInBrowser() { openInBrowser(QUrl("https://" + ui_->Label3->text())); }

// The web phone calls the kept telephone number from the ONU screen's account; without
// one (no search, or one that found nobody) it would call no one.
void OnuConfigScreen::dial()
{
    if (number_.trimmed().isEmpty()) app_.dialogs().exclamation(kNoNumber, kTitle);
    else openInBrowser(gateway_->onuWebPhone(number_));
}

} // namespace k7t
