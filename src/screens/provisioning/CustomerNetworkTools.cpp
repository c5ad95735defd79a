// The tools of the customer screen that reach outside the database: the LDAP tool and
// the registration portal, which fill the screen; the OLT gateway's VLAN check; the
// OLT's own web interface; the router tool; the web phone; and CLEAR.
//
// The tool actions ignore their errors: an unreachable page leaves the fields as they
// were, and the view shows what the browser shows for it.
#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/LocalWait.h"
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

// Whether the screen shows a looked-up subscriber whose user ID is not the one typed:
// a record of someone else.
bool CustomerScreen::showsAnotherSubscriber() const
{
    return !record_.userId.isEmpty() && record_.userId != ui_->Text1->text();
}

// Shows the directory entry of the user ID: the ID as the directory writes it,
// telephone, directory number, status, SSA and circle, the service (from the ID), the
// sites of that service and the engineers of the SSA. A user ID the directory does not
// hold shows the empty record. When the tool's page fails, the screen keeps the
// subscriber it shows if that is the one typed (the lists are filled anew from the
// circle and SSA shown) and otherwise shows the empty record: nothing of another
// subscriber stays.
void CustomerScreen::checkLdap()
{
    const bool another = showsAnotherSubscriber();
    combo::clearList(ui_->Combo4);
    record_.directoryMarker = "0";
    const std::optional<QString> answer = directoryAnswer();
    if (LocalWait::closing(this)) return;
    if (!answer) {
        if (another) {
            showRecord({});
            return;
        }
        record_.service = serviceOfUserId(ui_->Text1->text());
        combo::setText(ui_->Combo3, record_.service);
        db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
            fillSites(record_.service);
            fillEngineers();
        });
        return;
    }
    const DirectoryEntry entry = directoryEntry(*answer);
    if (!entry.found) {
        showRecord({});
        app_.dialogs().information("USER NOT FOUND", "K7T CRM");
        return;
    }
    const QString userId = entry.userId.value_or(ui_->Text1->text());
    // A shorter answer leaves the values of its missing lines as the same subscriber's
    // last look-up had them.
    LookedUpCustomer found = userId == record_.userId ? record_ : LookedUpCustomer{};
    found.userId = userId;
    if (entry.telephone) found.telephone = *entry.telephone;
    if (entry.directoryNumber) found.directoryNumber = *entry.directoryNumber;
    if (entry.status) found.status = *entry.status;
    if (entry.ssa) found.ssa = *entry.ssa;
    if (entry.circle) found.circle = *entry.circle;
    found.directoryMarker = "0";
    found.service = serviceOfUserId(userId);
    found.ssas.clear();
    found.sites.clear();
    found.engineers.clear();
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        found.sites = siteNames(found.circle, found.ssa, found.service);
        found.engineers = engineerItems(found.circle, found.ssa);
    });
    showRecord(found);
}

// For MTNL subscribers, whose telephone number the operator types as the user ID. The
// portal's answer stays in the view for the operator; the screen does not read it, and
// shows the subscriber of the number: circle DELHI with its SSAs to choose from.
void CustomerScreen::checkMtnl()
{
    WebView* view = ui_->WebBrowser1;
    if (view->loadAndWait(gatewayAddress(app_.settings().registrationPortalBaseUrl(), "/elite/", {})).loaded()
        && view->setFormField("telno", ui_->Text1->text()) && view->submitForm() && view->waitForPage())
        view->waitWhileBodyLength(kPortalWaitingPageLength);
    if (LocalWait::closing(this)) return;

    LookedUpCustomer found;
    found.userId = ui_->Text1->text();
    found.circle = "DELHI";
    db_->run(Style::IgnoreErrors, app_.dialogs(),
             [&] { found.ssas = trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(found.circle) + "'", "SSA"); });
    found.status = "ACTIVE";
    found.telephone = "11" + found.userId;
    showRecord(found);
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
    const QUrl address = olt::OltGateway(app_.settings()).customerWebPhone(record_.telephone);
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
