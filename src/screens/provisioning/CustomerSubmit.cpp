// SUBMIT: the record as the screen shows it, stored by submitCustomer().
#include "core/AppContext.h"
#include "core/ComboLists.h"
#include "screens/provisioning/CustomerScreen.h"
#include "screens/provisioning/CustomerSubmission.h"
#include "ui_CustomerScreen.h"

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
            .directoryNumber = directoryNumber_,
            .status = status_,
            .telephone = telephone_,
            .directoryMarker = directoryMarker_,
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
// every other press disables it until a site is chosen again.
void CustomerScreen::submit()
{
    const NewCustomer customer = newCustomer();
    if (!customer.complete()) {
        app_.dialogs().information("PLEASE INSERT ALL THE DATA", "ZEZA");
        ui_->Command1->setEnabled(false);
        return;
    }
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
