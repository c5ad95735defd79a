// SUBMIT: the record as the screen shows it, stored by submitCustomer().
#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "screens/provisioning/CustomerScreen.h"
#include "screens/provisioning/CustomerSubmission.h"
#include "ui_CustomerScreen.h"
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

// The captions of the fields a subscriber cannot be stored without that are empty (a
// box that shows its placeholder is empty; blanks are content), in the screen's order.
QStringList CustomerScreen::missingFields() const
{
    const std::pair<QWidget*, QString> required[] = {
        {ui_->Combo2, ui_->Combo2->currentText()}, {ui_->Combo1, ui_->Combo1->currentText()}, {ui_->Text1, ui_->Text1->text()},
        {ui_->Text2, ui_->Text2->text()},          {ui_->Text4, ui_->Text4->text()},          {ui_->Text3, ui_->Text3->text()},
        {ui_->Combo3, ui_->Combo3->currentText()}, {ui_->Combo4, ui_->Combo4->currentText()}, {ui_->Combo5, ui_->Combo5->currentText()},
        {ui_->Text7, ui_->Text7->text()},
    };
    QStringList missing;
    for (const auto& [field, value] : required)
        if (value.isEmpty()) missing << captionOf(field);
    return missing;
}

NewCustomer CustomerScreen::newCustomer() const
{
    return {.userId = ui_->Text1->text(),
            .name = ui_->Text2->text(),
            .ssa = ui_->Combo1->currentText(),
            .mobile = ui_->Text3->text(),
            .address = ui_->Text4->text(),
            .circle = ui_->Combo2->currentText(),
            .voiceDomain = ui_->Text8->text(),
            .wifi = ui_->Text10->text(),
            .voiceAccount = ui_->Text9->text(),
            .directoryNumber = record_.directoryNumber,
            .status = record_.status,
            .telephone = record_.telephone,
            .directoryMarker = record_.directoryMarker,
            .service = ui_->Combo3->currentText(),
            .site = ui_->Combo4->currentText(),
            .cluster = ui_->Text7->text(),
            .engineer = ui_->Combo5->currentText(),
            .engineerMobile = ui_->Text6->text(),
            .mac = ui_->Text5->text(),
            .outVlan = ui_->Label14->text(),
            .inVlan = ui_->Combo6->currentText(),
            .operatorName = app_.currentUser().name()};
}

// The outcome is told once the transaction has ended, so no message box keeps the
// database waiting. A failing statement is shown by itself and leaves SUBMIT enabled;
// every other press disables it until a site is chosen again. A record is stored only
// under the user ID its look-up found it by: the telephone, status and directory
// values of one subscriber never go into another's row.
void CustomerScreen::submit()
{
    if (const QStringList missing = missingFields(); !missing.isEmpty()) {
        app_.dialogs().information("PLEASE INSERT ALL THE DATA: " + missing.join(", "), "ZEZA");
        ui_->Command1->setEnabled(false);
        return;
    }
    if (showsAnotherSubscriber()) {
        app_.dialogs().information("THE RECORD SHOWN WAS LOOKED UP FOR USER NAME " + record_.userId + ", NOT " + ui_->Text1->text()
                                       + ". PRESS CHECK LDAP (MTNL FOR AN MTNL LINE) AGAIN.",
                                   "ZEZA");
        ui_->Command1->setEnabled(false);
        return;
    }
    const NewCustomer customer = newCustomer();
    Submission s;
    if (!db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] { s = submitCustomer(*db_, customer, app_.clock()); })) return;
    for (int i = 0; i < s.duplicates; ++i) app_.dialogs().information("RECORD ALREADY INSERTED", "ZEZA");
    if (s.pair.heldInVlan) combo::setText(ui_->Combo6, *s.pair.heldInVlan);
    switch (s.result) {
    case Submission::Result::Duplicate:
        break;
    case Submission::Result::PairRefused:
        app_.dialogs().exclamation(s.pair.refusal() + " NOTHING WAS STORED.", kPairTitle);
        break;
    case Submission::Result::Stored:
        app_.dialogs().information(pairMessage(s.pair), kPairTitle);
        app_.dialogs().plain("DATA SUBMITTED SUCCESSFULY");
        break;
    }
    ui_->Command1->setEnabled(false);
}

} // namespace k7t
