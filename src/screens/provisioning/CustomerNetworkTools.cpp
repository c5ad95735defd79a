// The tools of the customer screen that reach outside the database: the LDAP tool and
// the registration portal, which fill the screen; the OLT gateway's VLAN check; the
// OLT's own web interface; the router tool; the web phone; and CLEAR.
//
// The tool actions ignore their errors: an unreachable page leaves the fields as they
// were, and the view shows what the browser shows for it.
#include "core/AppContext.h"
#include "core/ComboLists.h"
#include "core/LocalWait.h"
#include "core/RouterTool.h"
#include "core/SqlText.h"
#include "gateways/GatewayAddress.h"
#include "gateways/olt/OltGateway.h"
#include "gateways/olt/OltWebLogin.h"
#include "screens/provisioning/CustomerFields.h"
#include "screens/provisioning/CustomerScreen.h"
#include "ui_CustomerScreen.h"

namespace k7t {

namespace {

using Style = Connection::Style;

// Body text lengths of the pages shown while an answer is still on its way.
constexpr int kLdapSearchPageLength = 227;
constexpr int kPortalWaitingPageLength = 82;

} // namespace

// The LDAP tool's answer for the user ID: the search page, its form filled and sent,
// and the answer's text once the search page has gone. Nothing when a step fails: a
// page that did not come whole, from the tool, in time is not an answer.
std::optional<QString> CustomerScreen::directoryAnswer()
{
    WebView* view = ui_->WebBrowser1;
    if (!view->loadAndWait(gatewayAddress(app_.settings().ldapToolBaseUrl(), "/easyldapbeta", {})).loaded()) return std::nullopt;
    if (!view->setFormField("UserName", ui_->Text1->text()) || !view->submitForm()) return std::nullopt;
    if (!view->waitForPage() || !view->waitWhileBodyLength(kLdapSearchPageLength)) return std::nullopt;
    return view->bodyText();
}

// Fills the screen from the directory entry of the user ID: the ID as the directory
// writes it, telephone, directory number, status, SSA and circle; then the service
// (from the ID), the sites of that service and the engineers of the SSA. When the
// tool's page fails, the fields keep what they hold and the lists are filled from them.
void CustomerScreen::checkLdap()
{
    combo::clearList(ui_->Combo4);
    directoryMarker_ = "0";
    const std::optional<QString> answer = directoryAnswer();
    if (LocalWait::closing(this)) return;
    if (answer) {
        const DirectoryEntry entry = directoryEntry(*answer);
        if (!entry.found) {
            app_.dialogs().information("USER NOT FOUND", "K7T CRM");
            return;
        }
        if (entry.userId) ui_->Text1->setText(*entry.userId);
        if (entry.telephone) telephone_ = *entry.telephone;
        if (entry.directoryNumber) directoryNumber_ = *entry.directoryNumber;
        if (entry.status) status_ = *entry.status;
        if (entry.ssa) combo::setText(ui_->Combo1, *entry.ssa);
        if (entry.circle) combo::setText(ui_->Combo2, *entry.circle);
    }
    const QString service = serviceOfUserId(ui_->Text1->text());
    combo::setText(ui_->Combo3, service);
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        fillSites(service);
        fillEngineers();
    });
}

// For MTNL subscribers, whose telephone number the operator types as the user ID. The
// portal's answer stays in the view for the operator; the screen does not read it.
void CustomerScreen::checkMtnl()
{
    WebView* view = ui_->WebBrowser1;
    if (view->loadAndWait(gatewayAddress(app_.settings().registrationPortalBaseUrl(), "/elite/", {})).loaded()
        && view->setFormField("telno", ui_->Text1->text()) && view->submitForm() && view->waitForPage())
        view->waitWhileBodyLength(kPortalWaitingPageLength);

    combo::setText(ui_->Combo2, "DELHI");
    combo::clearList(ui_->Combo1);
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo1, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->Combo2->currentText()) + "'", "SSA"), true);
    });
    status_ = "ACTIVE";
    telephone_ = "11" + ui_->Text1->text();
}

// The operator reads the gateway's answer in the view.
void CustomerScreen::checkVlan()
{
    ui_->WebBrowser1->load(olt::OltGateway(app_.settings()).vlanCheck(ui_->Label17->text(), ui_->Combo6->currentText()));
}

// Logs into the OLT's web interface; the operator works on in the view. An OLT signs
// its own certificate: the view asks the operator before it shows such a page.
void CustomerScreen::openOlt()
{
    olt::openOltWebPage(*ui_->WebBrowser1, ui_->Label17->text(), app_.settings());
}

// Nothing on this screen sets the AP address, so here the answer is the message.
void CustomerScreen::openAp()
{
    if (apAddress_.isEmpty()) {
        app_.dialogs().information("AP NOT UPDATED IN CRM", "K7T");
        return;
    }
    startRouterTool(app_, apAddress_);
}

// The other fields, the lists, the kept values and SUBMIT stay as they are.
void CustomerScreen::clearFields()
{
    ui_->Text1->clear();
    ui_->Text4->clear();
    combo::setText(ui_->Combo2, QString());
    combo::setText(ui_->Combo1, QString());
}

// The web phone in the default browser calls the subscriber's telephone at once.
void CustomerScreen::callSubscriber()
{
    const QUrl address = olt::OltGateway(app_.settings()).customerWebPhone(telephone_);
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

// Only the address of the site chosen last; before it the caption is no address.
void CustomerScreen::browseOlt()
{
    if (!site_) {
        app_.dialogs().information("NO SITE CHOSEN: CHOOSE THE SITE FIRST", "K7T");
        return;
    }
    if (!oltAddressFound_) {
        app_.dialogs().information("NO OLT IP FOR SITE " + *site_, "K7T");
        return;
    }
    const QUrl address("https://" + ui_->Label17->text());
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

} // namespace k7t
