#include "screens/provisioning/CustomerSubmitter.h"

#include "core/AppContext.h"
#include "screens/provisioning/NewCustomerRecord.h"
#include "screens/provisioning/ShownSubscriber.h"
#include "ui_CustomerScreen.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldNames.h"

namespace k7t {

namespace {

const QString kPairTitle = QStringLiteral("K7T OLT INNER VLAN");

// What became of the pair of a stored subscriber.
QString pairMessage(const PairGrant& pair)
{
    switch (pair.outcome) {
    case PairGrant::Outcome::Given: return QStringLiteral("INNER VLAN UPDATED");
    case PairGrant::Outcome::AlreadyHeld: return QStringLiteral("ID ALREADY PRESENT");
    default: return QStringLiteral("NO INNER VLAN GIVEN: NO FREE VLAN PAIR OF THE SITE WAS CHOSEN. GIVE ONE IN OLT INNER VLAN.");
    }
}

} // namespace

CustomerSubmitter::CustomerSubmitter(AppContext& app, Ui::CustomerScreen& ui, Connection& db, const ShownSubscriber& shown)
    : app_(app), ui_(ui), db_(db), shown_(shown)
{
}

// The captions of the fields a subscriber cannot be stored without that are empty (a
// box that shows its placeholder is empty; blanks are content), in the screen's order.
QStringList CustomerSubmitter::missingFields() const
{
    const std::pair<QWidget*, QString> required[] = {
        {ui_.circleCombo, ui_.circleCombo->currentText()},
        {ui_.ssaCombo, ui_.ssaCombo->currentText()},
        {ui_.userIdEdit, ui_.userIdEdit->text()},
        {ui_.nameEdit, ui_.nameEdit->text()},
        {ui_.addressEdit, ui_.addressEdit->text()},
        {ui_.mobileEdit, ui_.mobileEdit->text()},
        {ui_.serviceCombo, ui_.serviceCombo->currentText()},
        {ui_.siteCombo, ui_.siteCombo->currentText()},
        {ui_.engineerCombo, ui_.engineerCombo->currentText()},
        {ui_.clusterEdit, ui_.clusterEdit->text()},
    };
    QStringList missing;
    for (const auto& [field, value] : required)
        if (value.isEmpty()) missing << captionOf(field);
    return missing;
}

NewCustomerRecord CustomerSubmitter::record() const
{
    const LookedUpCustomer& found = shown_.record();
    return {.userId = ui_.userIdEdit->text(),
            .name = ui_.nameEdit->text(),
            .ssa = ui_.ssaCombo->currentText(),
            .mobile = ui_.mobileEdit->text(),
            .address = ui_.addressEdit->text(),
            .circle = ui_.circleCombo->currentText(),
            .voiceDomain = ui_.voiceDomainEdit->text(),
            .wifi = ui_.wifiEdit->text(),
            .voiceAccount = ui_.voiceAccountEdit->text(),
            .directoryNumber = found.directoryNumber,
            .status = found.status,
            .telephone = found.telephone,
            .directoryMarker = found.directoryMarker,
            .service = ui_.serviceCombo->currentText(),
            .site = ui_.siteCombo->currentText(),
            .cluster = ui_.clusterEdit->text(),
            .engineer = ui_.engineerCombo->currentText(),
            .engineerMobile = ui_.engineerMobileEdit->text(),
            .mac = ui_.macEdit->text(),
            .outVlan = ui_.outerVlanLabel->text(),
            .inVlan = ui_.innerVlanCombo->currentText(),
            .operatorName = app_.currentUser().name()};
}

// The outcome is told once the transaction has ended, so no message box keeps the
// database waiting. A failing statement is shown by itself and leaves SUBMIT enabled;
// every other press disables it until a site is chosen again. A record is stored only
// under the user ID its look-up found it by: the telephone, status and directory
// values of one subscriber never go into another's row.
void CustomerSubmitter::submit()
{
    if (const QStringList missing = missingFields(); !missing.isEmpty()) {
        app_.dialogs().information("PLEASE INSERT ALL THE DATA: " + missing.join(", "), "ZEZA");
        ui_.submitButton->setEnabled(false);
        return;
    }
    if (shown_.showsAnotherSubscriber()) {
        app_.dialogs().information("THE RECORD SHOWN WAS LOOKED UP FOR USER NAME " + shown_.record().userId + ", NOT " + ui_.userIdEdit->text()
                                       + ". PRESS CHECK LDAP (MTNL FOR AN MTNL LINE) AGAIN.",
                                   "ZEZA");
        ui_.submitButton->setEnabled(false);
        return;
    }
    const NewCustomerRecord customer = record();
    StoreOutcome s;
    if (!db_.run(Connection::Style::ReportErrors, app_.dialogs(), [&] { s = storeNewCustomer(db_, customer, app_.clock()); })) return;
    for (int i = 0; i < s.duplicates; ++i) app_.dialogs().information("RECORD ALREADY INSERTED", "ZEZA");
    if (s.pair.heldInVlan) combo::setText(ui_.innerVlanCombo, *s.pair.heldInVlan);
    switch (s.result) {
    case StoreOutcome::Result::Duplicate:
        break;
    case StoreOutcome::Result::PairRefused:
        app_.dialogs().exclamation(s.pair.refusal() + " NOTHING WAS STORED.", kPairTitle);
        break;
    case StoreOutcome::Result::Stored:
        app_.dialogs().information(pairMessage(s.pair), kPairTitle);
        app_.dialogs().plain("DATA SUBMITTED SUCCESSFULY");
        break;
    }
    ui_.submitButton->setEnabled(false);
}

} // namespace k7t
