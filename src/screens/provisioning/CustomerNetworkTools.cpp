#include "screens/provisioning/CustomerNetworkTools.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/LocalWait.h"
#include "core/RouterTool.h"
#include "core/SqlText.h"
#include "gateways/GatewayAddress.h"
#include "gateways/olt/OltGateway.h"
#include "gateways/olt/OltWebLogin.h"
#include "screens/provisioning/CustomerFields.h"
#include "screens/provisioning/ShownSubscriber.h"
#include "ui_CustomerScreen.h"

namespace k7t {

namespace {

using Style = Connection::Style;

// Body text lengths of the pages shown while an answer is still on its way.
constexpr int kLdapSearchPageLength = 227;
constexpr int kPortalWaitingPageLength = 82;

} // namespace

CustomerNetworkTools::CustomerNetworkTools(AppContext& app, Ui::CustomerScreen& ui, Connection& db, ShownSubscriber& shown, const QWidget& screen)
    : app_(app), ui_(ui), db_(db), shown_(shown), screen_(screen)
{
}

// The LDAP tool's answer for the user ID: the search page, its form filled and sent,
// and the answer's text once the search page has gone. Nothing when a step fails: a
// page that did not come whole, from the tool, in time is not an answer.
std::optional<QString> CustomerNetworkTools::directoryAnswer()
{
    WebView* view = ui_.toolView;
    if (!view->loadAndWait(gatewayAddress(app_.settings().ldapToolBaseUrl(), "/easyldapbeta", {})).loaded()) return std::nullopt;
    if (!view->setFormField("UserName", ui_.userIdEdit->text()) || !view->submitForm()) return std::nullopt;
    if (!view->waitForPage() || !view->waitWhileBodyLength(kLdapSearchPageLength)) return std::nullopt;
    return view->bodyText();
}

// Shows the directory entry of the user ID: the ID as the directory writes it,
// telephone, directory number, status, SSA and circle, the service (from the ID), the
// sites of that service and the engineers of the SSA. A user ID the directory does not
// hold shows the empty record. When the tool's page fails, the screen keeps the
// subscriber it shows if that is the one typed (the lists are filled anew from the
// circle and SSA shown) and otherwise shows the empty record: nothing of another
// subscriber stays.
void CustomerNetworkTools::checkLdap()
{
    LookedUpCustomer& record = shown_.record();
    const bool another = shown_.showsAnotherSubscriber();
    combo::clearList(ui_.siteCombo);
    record.directoryMarker = "0";
    const std::optional<QString> answer = directoryAnswer();
    if (LocalWait::closing(&screen_)) return;
    if (!answer) {
        if (another) {
            shown_.show({});
            return;
        }
        record.service = serviceOfUserId(ui_.userIdEdit->text());
        combo::setText(ui_.serviceCombo, record.service);
        db_.run(Style::IgnoreErrors, app_.dialogs(), [&] {
            shown_.fillSites(record.service);
            shown_.fillEngineers();
        });
        return;
    }
    const DirectoryEntry entry = directoryEntry(*answer);
    if (!entry.found) {
        shown_.show({});
        app_.dialogs().information("USER NOT FOUND", "K7T CRM");
        return;
    }
    const QString userId = entry.userId.value_or(ui_.userIdEdit->text());
    // A shorter answer leaves the values of its missing lines as the same subscriber's
    // last look-up had them.
    LookedUpCustomer found = userId == record.userId ? record : LookedUpCustomer{};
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
    db_.run(Style::IgnoreErrors, app_.dialogs(), [&] {
        found.sites = shown_.siteNames(found.circle, found.ssa, found.service);
        found.engineers = shown_.engineerItems(found.circle, found.ssa);
    });
    shown_.show(found);
}

// For MTNL subscribers, whose telephone number the operator types as the user ID. The
// portal's answer stays in the view for the operator; the screen does not read it, and
// shows the subscriber of the number: circle DELHI with its SSAs to choose from.
void CustomerNetworkTools::checkMtnl()
{
    WebView* view = ui_.toolView;
    if (view->loadAndWait(gatewayAddress(app_.settings().registrationPortalBaseUrl(), "/elite/", {})).loaded()
        && view->setFormField("telno", ui_.userIdEdit->text()) && view->submitForm() && view->waitForPage())
        view->waitWhileBodyLength(kPortalWaitingPageLength);
    if (LocalWait::closing(&screen_)) return;

    LookedUpCustomer found;
    found.userId = ui_.userIdEdit->text();
    found.circle = "DELHI";
    db_.run(Style::IgnoreErrors, app_.dialogs(),
            [&] { found.ssas = trimmedValues(db_, "select SSA from ssa where circle='" + sql::text(found.circle) + "'", "SSA"); });
    found.status = "ACTIVE";
    found.telephone = "11" + found.userId;
    shown_.show(found);
}

// The operator reads the gateway's answer in the view.
void CustomerNetworkTools::checkVlan()
{
    ui_.toolView->load(olt::OltGateway(app_.settings()).vlanCheck(ui_.oltIpLink->text(), ui_.innerVlanCombo->currentText()));
}

// Logs into the OLT's web interface; the operator works on in the view. An OLT signs
// its own certificate: the view asks the operator before it shows such a page.
void CustomerNetworkTools::openOlt()
{
    olt::openOltWebPage(*ui_.toolView, ui_.oltIpLink->text(), app_.settings());
}

// Nothing on this screen sets the AP address, so here the answer is the message.
void CustomerNetworkTools::openAp()
{
    if (apAddress_.isEmpty()) {
        app_.dialogs().information("AP NOT UPDATED IN CRM", "K7T");
        return;
    }
    startRouterTool(app_, apAddress_);
}

// The web phone in the default browser calls the subscriber's telephone at once.
void CustomerNetworkTools::callSubscriber()
{
    const QUrl address = olt::OltGateway(app_.settings()).customerWebPhone(shown_.record().telephone);
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

// Only the address of the site chosen last; before it the caption is no address.
void CustomerNetworkTools::browseOlt()
{
    if (!shown_.site()) {
        app_.dialogs().information("NO SITE CHOSEN: CHOOSE THE SITE FIRST", "K7T");
        return;
    }
    if (!shown_.oltAddressFound()) {
        app_.dialogs().information("NO OLT IP FOR SITE " + *shown_.site(), "K7T");
        return;
    }
    const QUrl address("https://" + ui_.oltIpLink->text());
    if (!app_.desktop().openUrl(address)) app_.dialogs().plain(ActionError{-1, "no web browser could open " + address.toString()}.shown());
}

} // namespace k7t
