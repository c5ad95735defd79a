/*
 * Keeps the customer screen's fields and lists in step with one looked-up subscriber and the
 * operator's selector choices. load fills the fixed service list, the circles and the NGN
 * providers, then shows the empty record. show replaces everything from a record and disables
 * SUBMIT; only siteChosen enables it again, after filling the site's free pairs and its OLT
 * address. The chosen site and whether that address was found are kept in site_ and
 * oltAddressFound_, which show resets. Database work runs inside db_.run, which reports errors
 * except in providerChosen, where they are ignored.
 */
#include "screens/provisioning/ShownSubscriber.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "gateways/olt/LineSettings.h"
#include "screens/provisioning/VlanPair.h"
#include "ui_CustomerScreen.h"
#include "widgets/ComboLists.h"

namespace k7t {

using Style = Connection::Style;

ShownSubscriber::ShownSubscriber(AppContext& app, Ui::CustomerScreen& ui, Connection& db) : app_(app), ui_(ui), db_(db) {}

// Every action here reports its first error and ends there, unless it says otherwise.
void ShownSubscriber::load()
{
    // Read before show, because show puts this saved caption back on the link; later site choices
    // overwrite the link with an address.
    oltIpCaption_ = ui_.oltIpLink->text();
    // An empty record leaves the typed user ID alone, since only a found user ID is written into
    // the box.
    show({});
    combo::addItems(ui_.serviceCombo, {"FTTH", "AF", "MTNL"});
    db_.run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_.circleCombo, trimmedValues(db_, "select circle from circle", "circle"), true);
        combo::addItems(ui_.ngnProviderCombo, trimmedValues(db_, "select distinct ngn_provider FROM NGN", "ngn_provider"));
    });
}

void ShownSubscriber::show(const LookedUpCustomer& record)
{
    record_ = record;
    if (!record.userId.isEmpty()) ui_.userIdEdit->setText(record.userId);
    combo::setText(ui_.circleCombo, record.circle);
    combo::clearList(ui_.ssaCombo);
    combo::addItems(ui_.ssaCombo, record.ssas, true);
    combo::setText(ui_.ssaCombo, record.ssa);
    combo::setText(ui_.serviceCombo, record.service);
    combo::clearList(ui_.siteCombo);
    combo::addItems(ui_.siteCombo, record.sites, true);
    // SUBMIT stays disabled from here until a site is chosen again, so a new record is never
    // submitted with the previous site's pair.
    combo::setText(ui_.siteCombo, "NA");
    combo::clearList(ui_.engineerCombo);
    combo::addItems(ui_.engineerCombo, record.engineers, true);
    combo::setText(ui_.engineerCombo, QString());

    ui_.nameEdit->setText("NA");
    ui_.addressEdit->setText("NA");
    ui_.mobileEdit->setText("99");
    ui_.macEdit->setText("CC:2D:E0:0C:8A:5A");
    combo::clearList(ui_.innerVlanCombo);
    combo::setText(ui_.innerVlanCombo, QString());
    ui_.outerVlanLabel->clear();
    ui_.oltIpLink->setText(oltIpCaption_);
    site_.reset();
    oltAddressFound_ = false;
    // The fields worked out from earlier choices are emptied, so a new subscriber never inherits
    // an engineer, voice or Wi-Fi value.
    for (QLineEdit* derived : {ui_.engineerMobileEdit, ui_.clusterEdit, ui_.voiceDomainEdit, ui_.voiceAccountEdit, ui_.wifiEdit}) derived->clear();
    combo::setText(ui_.ngnProviderCombo, QString());
    ui_.submitButton->setEnabled(false);
}

// Example: a record found for "A1" while the box reads "A2" gives true; the empty record always
// gives false.
bool ShownSubscriber::showsAnotherSubscriber() const { return !record_.userId.isEmpty() && record_.userId != ui_.userIdEdit->text(); }

QStringList ShownSubscriber::siteNames(const QString& circle, const QString& ssa, const QString& service)
{
    return trimmedValues(db_,
                         "select DISTINCT SITE from OLT where circle='" + sql::text(circle) + "' AND SSA='" + sql::text(ssa) + "'AND SERVICE='"
                             + sql::text(service) + "'",
                         "SITE");
}

QStringList ShownSubscriber::engineerItems(const QString& circle, const QString& ssa)
{
    QStringList items;
    for (RowSet rs = db_.execute("select * from fe where circle='" + sql::text(circle) + "' and ssa='" + sql::text(ssa) + "'"); !rs.atEnd();
         rs.next())
        items << rs.value("name") + " " + rs.value("mobile");
    return items;
}

void ShownSubscriber::fillSites(const QString& service)
{
    combo::clearList(ui_.siteCombo);
    combo::addItems(ui_.siteCombo, siteNames(ui_.circleCombo->currentText(), ui_.ssaCombo->currentText(), service), true);
}

void ShownSubscriber::fillEngineers()
{
    combo::clearList(ui_.engineerCombo);
    combo::addItems(ui_.engineerCombo, engineerItems(ui_.circleCombo->currentText(), ui_.ssaCombo->currentText()), true);
}

void ShownSubscriber::ssaChosen()
{
    db_.run(Style::ReportErrors, app_.dialogs(), [&] { fillEngineers(); });
}

void ShownSubscriber::serviceChosen()
{
    db_.run(Style::ReportErrors, app_.dialogs(), [&] { fillSites(ui_.serviceCombo->currentText()); });
}

// The site's free pairs (the caption shows the last one's outer VLAN) and the address
// of its OLT or AP; then SUBMIT may be pressed.
void ShownSubscriber::siteChosen()
{
    combo::clearList(ui_.innerVlanCombo);
    const QString site = ui_.siteCombo->currentText();
    // Recorded before the query, so even a failed run shows that a site was chosen.
    site_ = site;
    oltAddressFound_ = false;
    const bool done = db_.run(Style::ReportErrors, app_.dialogs(), [&] {
        // Each free pair overwrites the caption, so the last pair's outer VLAN shows: pairs with
        // outer VLANs 100 then 200 leave 200.
        for (const VlanPair& pair : freePairs(db_, site)) {
            ui_.outerVlanLabel->setText(pair.outVlan);
            combo::addItem(ui_.innerVlanCombo, pair.inVlan, true);
        }
        // The last af_site row wins; only an address that is not blank counts as found.
        for (RowSet rs = db_.execute("select * FROM af_site WHERE site='" + sql::text(site) + "'"); !rs.atEnd(); rs.next()) {
            ui_.oltIpLink->setText(rs.value("ip"));
            oltAddressFound_ = !ui_.oltIpLink->text().trimmed().isEmpty();
        }
    });
    // A failing query leaves SUBMIT disabled.
    if (done) ui_.submitButton->setEnabled(true);
}

// The engineer's mobile is the item's last ten characters; the cluster that of the
// first engineer with that mobile.
void ShownSubscriber::engineerChosen()
{
    // Example: the item "RAVI 9876543210" gives "9876543210"; an item shorter than ten characters
    // is taken whole.
    ui_.engineerMobileEdit->setText(ui_.engineerCombo->currentText().right(10));
    db_.run(Style::ReportErrors, app_.dialogs(), [&] {
        // Only the first cluster returned is used; with no row the cluster box keeps its text.
        RowSet rs = db_.execute("select distinct CLUSTER FROM FE WHERE MOBILE='" + sql::text(ui_.engineerMobileEdit->text()) + "'");
        if (!rs.atEnd()) ui_.clusterEdit->setText(rs.value("CLUSTER"));
    });
}

// Errors are ignored: a failed look-up leaves the voice domain as it was.
void ShownSubscriber::providerChosen()
{
    const QString provider = ui_.ngnProviderCombo->currentText();
    db_.run(Style::IgnoreErrors, app_.dialogs(), [&] {
        // The last matching provider row sets the voice domain.
        for (RowSet rs = db_.execute("select * FROM NGN where ngn_provider='" + sql::text(provider) + "' and circle='"
                                     + sql::text(ui_.circleCombo->currentText()) + "'");
             !rs.atEnd(); rs.next())
            ui_.voiceDomainEdit->setText(rs.value("sip_domain") + "/" + rs.value("voip_vlan"));
    });
    // For MTNL this replaces whatever the NGN look-up wrote.
    if (ui_.serviceCombo->currentText() == QLatin1String("MTNL"))
        ui_.voiceDomainEdit->setText(olt::mtnlVoiceDomain(ui_.siteCombo->currentText(), app_.settings()));
    // Built from the telephone of the last look-up, not from any field the operator can edit.
    ui_.voiceAccountEdit->setText(olt::customerSipAccount(provider, record_.telephone, app_.settings()).packed());
    ui_.wifiEdit->setText(olt::customerWifi(record_.telephone).packed());
}

} // namespace k7t
