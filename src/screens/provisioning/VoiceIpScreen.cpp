#include "screens/provisioning/VoiceIpScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "core/SqlText.h"
#include "widgets/WindowPlacement.h"
#include "ui_VoiceIpScreen.h"

#include <QLineEdit>

namespace k7t {

using Style = Connection::Style;

namespace {

const QString kTitle = QStringLiteral("K7T VOIP");
const QString kNothingWritten = QStringLiteral(". NOTHING WAS UPDATED.");

// A row of the voice IP pool, as stored.
struct PoolAddress {
    bool found = false;
    QString ip;
    QString holder; // the number it is given to, "NA" while free
};

// The pool row that `select` ("select * from VOIP ...") gives; the last row wins.
PoolAddress poolAddress(Connection& db, const QString& select)
{
    PoolAddress address;
    for (RowSet rs = db.execute(select); !rs.atEnd(); rs.next()) address = {true, rs.value("IP"), rs.value("ID")};
    return address;
}

// Why nothing was written for `address`, as the database holds the address now.
QString notGiven(const QString& address, const PoolAddress& now)
{
    const QString holder = now.holder.trimmed();
    if (now.found && holder.compare("NA", Qt::CaseInsensitive) != 0)
        return "VOICE IP " + address + " IS ALREADY GIVEN TO " + holder + kNothingWritten;
    if (address.isEmpty()) return "NO VOICE IP ADDRESS IS CHOSEN" + kNothingWritten;
    return "VOICE IP " + address + " IS NOT IN THE POOL OF FREE ADDRESSES" + kNothingWritten;
}

} // namespace

VoiceIpScreen::VoiceIpScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::VoiceIpScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->circleCombo, &QComboBox::activated, this, &VoiceIpScreen::circleChosen);
    connect(ui_->bngCombo, &QComboBox::activated, this, &VoiceIpScreen::bngChosen);
    // An address chosen from the list or typed is the operator's own.
    connect(ui_->addressCombo, &QComboBox::activated, this, &VoiceIpScreen::addressChosen);
    connect(ui_->addressCombo->lineEdit(), &QLineEdit::textEdited, this, &VoiceIpScreen::addressChosen);
    connect(ui_->updateButton, &QPushButton::clicked, this, &VoiceIpScreen::giveAddress);
    connect(ui_->searchButton, &QPushButton::clicked, this, &VoiceIpScreen::search);
    centreOnScreen(this);
    load();
}

VoiceIpScreen::~VoiceIpScreen() = default;

void VoiceIpScreen::load()
{
    combo::addItems(ui_->serviceCombo, {"FTTH", "BBOWIFI"}, true);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void VoiceIpScreen::circleChosen()
{
    combo::clearList(ui_->bngCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->bngCombo, trimmedValues(*db_,
                                                   "select DISTINCT BNG from VOIP WHERE CIRCLE='" + sql::text(ui_->circleCombo->currentText())
                                                       + "' AND SERVICE='" + sql::text(ui_->serviceCombo->currentText()) + "'",
                                                   "BNG"));
    });
}

void VoiceIpScreen::bngChosen()
{
    combo::clearList(ui_->addressCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->addressCombo,
                        trimmedValues(*db_,
                                      "select IP FROM VOIP WHERE SERVICE='" + sql::text(ui_->serviceCombo->currentText()) + "' AND BNG='"
                                          + sql::text(ui_->bngCombo->currentText()) + "' AND ID='NA'",
                                      "IP"),
                        true);
    });
}

void VoiceIpScreen::addressChosen() { shown_.typed(); }

// The address in the box is given only to the number it was found for, and not at all
// after a SEARCH that found none, until the operator chooses or types one.
bool VoiceIpScreen::addressMayBeGiven()
{
    const QString refusal =
        shown_.refusal(ui_->numberEdit->text(), {.record = "VOICE IP ADDRESS", .keyName = "NUMBER", .instead = "CHOOSE AN ADDRESS FROM THE LIST"});
    if (refusal.isEmpty()) return true;
    app_.dialogs().exclamation(refusal + kNothingWritten, kTitle);
    return false;
}

// Gives the address in the address box to the number, unless the number holds an
// address already: then the box shows that address and nothing is written. The number
// is compared exactly, so one stored in other letters or with blanks gets the address
// it holds written again. The write takes the address only while it is free or held by
// this same number (the database compares, without case), so of two workstations giving
// one address out at the same moment exactly one gets it; the other is told who has it.
void VoiceIpScreen::giveAddress()
{
    if (!app_.requireLogin(kTitle) || !addressMayBeGiven()) return;
    enum class Outcome { Given, AlreadyHolds, NotGiven } outcome = Outcome::NotGiven;
    QString refusal;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const QString number = ui_->numberEdit->text();
        const PoolAddress held = poolAddress(*db_, "select * from VOIP where  ID='" + sql::text(number) + "'");
        if (held.found) { // the box shows the number's address, as stored (SEARCH shows it trimmed)
            combo::setText(ui_->addressCombo, held.ip);
            shown_.lookedUp(number, true);
        }
        if (held.holder == number) {
            outcome = Outcome::AlreadyHolds;
            return;
        }
        const QString address = ui_->addressCombo->currentText();
        const QString where = "IP='" + sql::text(address) + "' and ";
        if (db_->executeAndConfirm("update VOIP  set ID='" + sql::text(number) + "' where " + where + "(ID='NA' or ID='" + sql::text(number) + "')",
                                   "select * from VOIP where " + where + "ID='" + sql::text(number) + "'")
            != 0) {
            outcome = Outcome::Given;
            return;
        }
        refusal = notGiven(address, poolAddress(*db_, "select * from VOIP where IP='" + sql::text(address) + "'"));
    });
    if (!done) return;
    switch (outcome) {
    case Outcome::Given: app_.dialogs().information("VOICE IP UPDATED", kTitle); break;
    case Outcome::AlreadyHolds: app_.dialogs().information("ID ALREADY PRESENT", kTitle); break;
    case Outcome::NotGiven: app_.dialogs().exclamation(refusal, kTitle); break;
    }
}

// The number's address (the last row's); a number without one leaves the box empty and is said so.
void VoiceIpScreen::search()
{
    Lookup found{.number = ui_->numberEdit->text(), .address = {}};
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (RowSet rs = db_->execute("select IP FROM VOIP WHERE ID='" + sql::text(found.number) + "'"); !rs.atEnd(); rs.next())
            found.address = rs.trimmed("IP");
    });
    if (!done) return;
    show(found);
    if (!found.address) app_.dialogs().information("NO VOICE IP ADDRESS IS GIVEN TO NUMBER " + found.number + ".", kTitle);
}

// The one place a looked-up address is shown: nothing of an earlier search stays.
void VoiceIpScreen::show(const Lookup& found)
{
    combo::setText(ui_->addressCombo, found.address.value_or(QString()));
    shown_.lookedUp(found.number, found.address.has_value());
}

} // namespace k7t
