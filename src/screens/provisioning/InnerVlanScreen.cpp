#include "screens/provisioning/InnerVlanScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "core/SqlText.h"
#include "widgets/WindowPlacement.h"
#include "screens/provisioning/VlanPair.h"
#include "ui_InnerVlanScreen.h"

namespace k7t {

using Style = Connection::Style;

namespace {
const QString kTitle = QStringLiteral("K7T OLT INNER VLAN");
const QString kFtthTitle = QStringLiteral("K7T FTTH");
// The captions of the outer VLAN and SN while there is no value to show.
const QString kOuterVlanCaption = QStringLiteral("OUTER VLAN");
const QString kSnCaption = QStringLiteral("SN");
const QString kNothingWritten = QStringLiteral(" NOTHING WAS UPDATED.");
} // namespace

InnerVlanScreen::InnerVlanScreen(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::InnerVlanScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->circleCombo, &QComboBox::activated, this, &InnerVlanScreen::circleChosen);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &InnerVlanScreen::ssaChosen);
    connect(ui_->serviceCombo, &QComboBox::activated, this, &InnerVlanScreen::serviceChosen);
    connect(ui_->siteCombo, &QComboBox::activated, this, &InnerVlanScreen::siteChosen);
    connect(ui_->submitButton, &QPushButton::clicked, this, &InnerVlanScreen::submit);
    connect(ui_->storeMacButton, &QPushButton::clicked, this, &InnerVlanScreen::storeMac);
    connect(ui_->searchButton, &QPushButton::clicked, this, &InnerVlanScreen::search);
    connect(ui_->releaseButton, &QPushButton::clicked, this, &InnerVlanScreen::release);
    connect(ui_->clearButton, &QPushButton::clicked, this, &InnerVlanScreen::clearFields);
    load();
    centreOnScreen(this);
}

InnerVlanScreen::~InnerVlanScreen() = default;

// Every action reports its first error and ends there.
void InnerVlanScreen::load()
{
    combo::addItems(ui_->serviceCombo, {"FTTH", "AF", "MTNL"});
    combo::setText(ui_->serviceCombo, QString()); // the box shows its placeholder
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void InnerVlanScreen::circleChosen()
{
    combo::clearList(ui_->ssaCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->circleCombo->currentText()) + "'", "SSA"), true);
    });
}

void InnerVlanScreen::ssaChosen() { combo::clearList(ui_->siteCombo); }

void InnerVlanScreen::serviceChosen()
{
    combo::clearList(ui_->siteCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->siteCombo,
                        trimmedValues(*db_,
                                      "select DISTINCT SITE from OLT where circle='" + sql::text(ui_->circleCombo->currentText()) + "' AND SSA='"
                                          + sql::text(ui_->ssaCombo->currentText()) + "'AND SERVICE='" + sql::text(ui_->serviceCombo->currentText()) + "'",
                                      "SITE"),
                        true);
    });
}

// The site's free pairs; the captions show the last one's outer VLAN and SN. A pair
// that SEARCH showed is left: its MAC address and script go with it.
void InnerVlanScreen::siteChosen()
{
    combo::clearList(ui_->innerVlanCombo);
    if (shown_.found()) {
        ui_->macEdit->clear();
        ui_->routerScriptText->clear();
    }
    shown_.typed();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (const VlanPair& pair : freePairs(*db_, ui_->siteCombo->currentText())) {
            showOuterVlan(pair.outVlan, pair.sn);
            combo::addItem(ui_->innerVlanCombo, pair.inVlan, true);
        }
    });
}

void InnerVlanScreen::showOuterVlan(const QString& outVlan, const QString& sn)
{
    outVlan_ = outVlan;
    ui_->outerVlanLabel->setText(outVlan.isEmpty() ? kOuterVlanCaption : outVlan);
    ui_->snLabel->setText(sn.isEmpty() ? kSnCaption : sn);
}

// A write acts on what the fields show only while they belong to the user ID typed:
// never on the pair SEARCH showed for another user ID, and not at all after a SEARCH
// that found nothing, until a site's pair is chosen or a pair is found.
bool InnerVlanScreen::fieldsMayBeWritten()
{
    const QString refusal = shown_.refusal(ui_->userIdEdit->text(), {.record = "VLAN PAIR",
                                                                 .keyName = "USER ID",
                                                                 .instead = "CHOOSE A SITE AND AN INNER VLAN, OR SEARCH A USER ID"});
    if (refusal.isEmpty()) return true;
    app_.dialogs().exclamation(refusal + "." + kNothingWritten, kTitle);
    return false;
}

// Gives the chosen pair to the user ID, unless the ID holds a pair already; a pair
// that another user ID took meanwhile is refused (see givePair).
void InnerVlanScreen::submit()
{
    if (!app_.requireLogin(kTitle) || !fieldsMayBeWritten()) return;
    QString message;
    MessageKind kind = MessageKind::Information;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const PairGrant grant = givePair(*db_, {.user = ui_->userIdEdit->text(),
                                                .mac = ui_->macEdit->text(),
                                                .site = ui_->siteCombo->currentText(),
                                                .outVlan = outVlan_,
                                                .inVlan = ui_->innerVlanCombo->currentText()});
        if (grant.heldInVlan) combo::setText(ui_->innerVlanCombo, *grant.heldInVlan);
        if (grant.outcome == PairGrant::Outcome::AlreadyHeld) {
            message = "ID ALREADY PRESENT";
        } else if (grant.given()) {
            message = "INNER VLAN UPDATED";
        } else {
            kind = MessageKind::Exclamation;
            message = grant.refusal() + kNothingWritten;
        }
    });
    if (done) app_.dialogs().message(kind, message, kTitle);
}

// Stored on every pair the user ID holds; a user ID that holds none is told so.
void InnerVlanScreen::storeMac()
{
    if (!app_.requireLogin(kTitle) || !fieldsMayBeWritten()) return;
    const QString user = ui_->userIdEdit->text();
    int written = 0;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        written = db_->executeAndConfirm("update OLT  set MAC='" + sql::text(ui_->macEdit->text()) + "'where ID='" + sql::text(user) + "'",
                                         onumac::readBack(user));
    });
    if (!done) return;
    if (written == 0) app_.dialogs().exclamation(onumac::kNotStored + ": " + onumac::kNoPair + user, kFtthTitle);
    else app_.dialogs().information(onumac::kStored, kFtthTitle);
}

// Frees every pair the user ID holds; reports success when it held none as well.
void InnerVlanScreen::release()
{
    if (!app_.requireLogin(kTitle) || !fieldsMayBeWritten()) return;
    if (ui_->userIdEdit->text().isEmpty()) {
        app_.dialogs().information("PLEASE ENTER USER ID", "K7T CRM");
        return;
    }
    if (!app_.dialogs().ask("ARE YOU SURE TO UPDATE", "K7T NOC")) return;
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        db_->execute("update OLT  set ID='NA',MAC='NA'where ID='" + sql::text(ui_->userIdEdit->text()) + "'");
    });
    if (done) app_.dialogs().information("VLAN RELEASED", kFtthTitle);
}

// Shows the user ID's pair (the last one when it holds several) and the script for its
// router; a user ID that holds none leaves the fields empty and is said so.
void InnerVlanScreen::search()
{
    Lookup found{.user = ui_->userIdEdit->text(), .pair = {}, .number = {}};
    const QString user = sql::text(found.user);
    const bool done = db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        for (const VlanPair& pair : vlanPairs(*db_, "select * from OLT WHERE ID='" + user + "'")) found.pair = pair;
        for (RowSet rs = db_->execute("select indicator from cdata WHERE ID='" + user + "'"); !rs.atEnd(); rs.next())
            found.number = rs.value("indicator");
    });
    if (!done) return;
    show(found);
    if (!found.pair) app_.dialogs().information("NO VLAN PAIR IS GIVEN TO USER ID " + found.user + ".", kTitle);
}

// The one place a looked-up pair is shown. Every field it fills is set from the pair,
// or emptied when there is none, so nothing of an earlier search stays. Setting the
// selectors' texts runs none of their choices; their lists stay.
void InnerVlanScreen::show(const Lookup& found)
{
    const VlanPair pair = found.pair.value_or(VlanPair{});
    combo::setText(ui_->circleCombo, pair.circle);
    combo::setText(ui_->ssaCombo, pair.ssa);
    combo::setText(ui_->siteCombo, pair.site);
    combo::setText(ui_->innerVlanCombo, pair.inVlan);
    combo::setText(ui_->serviceCombo, pair.service);
    ui_->macEdit->setText(pair.mac);
    showOuterVlan(pair.outVlan, pair.sn);
    number_ = found.number;
    if (found.pair) ui_->routerScriptText->setPlainText(routerScript(pair.inVlan, number_, app_.settings()));
    else ui_->routerScriptText->clear();
    shown_.lookedUp(found.user, found.pair.has_value());
}

// The lists, the outer VLAN and SN captions and the kept telephone number stay.
void InnerVlanScreen::clearFields()
{
    for (QComboBox* box : {ui_->circleCombo, ui_->ssaCombo, ui_->siteCombo, ui_->innerVlanCombo, ui_->serviceCombo}) combo::setText(box, QString());
    ui_->userIdEdit->clear();
    ui_->macEdit->clear();
    ui_->routerScriptText->clear();
    shown_.typed();
    ui_->userIdEdit->setFocus();
}

} // namespace k7t
