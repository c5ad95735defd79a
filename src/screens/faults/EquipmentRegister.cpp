/*
 * Keeps BTS rows of equipment: the constructor fills the fixed lists and the circle list. Each
 * choice then refills the next list and clears it first. Choosing a circle lists its SSAs, an SSA
 * lists the BNGs of the circle, a BNG lists its free IPs, and an IP puts its tunnel ID in the
 * field. UPDATE writes the fields into the row of that tunnel ID. showEquipment, reached from the
 * fault screen, fills every field from one row without touching the lists.
 */
#include "screens/faults/EquipmentRegister.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "core/SqlText.h"
#include "screens/faults/RegisterRecords.h"
#include "screens/faults/RegisterUpdate.h"
#include "ui_EquipmentRegister.h"
#include "widgets/FieldNames.h"

namespace k7t {

using Style = Connection::Style;

namespace {
// The equipment's row by its tunnel ID: what the register shows and what its update writes.
QString equipmentRow(const QString& tunnelId) { return "select * from bts where id='" + sql::text(tunnelId) + "'"; }
} // namespace

EquipmentRegister::EquipmentRegister(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::EquipmentRegister>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->circleCombo, &QComboBox::activated, this, &EquipmentRegister::chooseCircle);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &EquipmentRegister::chooseSsa);
    connect(ui_->bngCombo, &QComboBox::activated, this, &EquipmentRegister::chooseBng);
    connect(ui_->ipCombo, &QComboBox::activated, this, &EquipmentRegister::chooseIp);
    connect(ui_->updateButton, &QPushButton::clicked, this, &EquipmentRegister::update);
    load();
}

EquipmentRegister::~EquipmentRegister() = default;

// Every list is sorted and takes typed text too. The actions of the screen report
// their first error and end there.
void EquipmentRegister::load()
{
    combo::addItems(ui_->typeCombo, {"AP SECTOR", "ROUTER", "P2P", "AP OMNI"}, true);
    combo::addItems(ui_->statusCombo, {"ACTIVE", "INACTIVE"}, true);
    combo::addItems(ui_->zezaEquipmentCombo, {"OCLAN", "DSLAM", "TYRE-1", "TYRE-2", "ONU/OLT"}, true);
    combo::addItems(ui_->portTypeCombo, {"FE ELECTRICAL", "FE OPTICAL", "GE ELECTRICAL", "GE OPTICAL"}, true);
    combo::addItems(ui_->mediaCombo, {"DIRECT FROM ZEZA PORT", "VIA ZEZA TX MEDIA", "K7T WIRELESS P2P", "ZEZA FTTH"}, true);
    // Only the circle list comes from the database; a failed read is reported and leaves it empty,
    // with the fixed lists already filled.
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void EquipmentRegister::chooseCircle()
{
    // Cleared before the query, so a failure leaves no SSAs of the circle chosen before.
    combo::clearList(ui_->ssaCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->circleCombo->currentText()) + "'", "SSA"),
                        true);
    });
}

// The BNGs of the whole circle, whatever the SSA.
void EquipmentRegister::chooseSsa()
{
    combo::clearList(ui_->bngCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        // Keyed by the circle box, so choosing a different SSA of one circle gives the same list.
        combo::addItems(ui_->bngCombo,
                        trimmedValues(*db_, "select distinct BNG from bts where circle='" + sql::text(ui_->circleCombo->currentText()) + "'", "BNG"), true);
    });
}

// The free addresses of the BNG: rows without a site.
void EquipmentRegister::chooseBng()
{
    combo::clearList(ui_->ipCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        // A row counts as free when its SITE_NAME holds 'NA'; once a site is written, its IP drops
        // out of this list.
        combo::addItems(
            ui_->ipCombo,
            trimmedValues(*db_, "select IP from bts where BNG='" + sql::text(ui_->bngCombo->currentText()) + "' AND SITE_NAME='NA'", "IP"), true);
    });
}

void EquipmentRegister::chooseIp()
{
    // Cleared first: if the query fails or finds no row the field stays empty, and update then
    // refuses.
    ui_->tunnelIdEdit->clear();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const QStringList ids = trimmedValues(
            *db_, "select ID from bts where BNG='" + sql::text(ui_->bngCombo->currentText()) + "' AND IP='" + sql::text(ui_->ipCombo->currentText()) + "'",
            "ID");
        // With several rows for the BNG and IP, the last one returned is used.
        if (!ids.isEmpty()) ui_->tunnelIdEdit->setText(ids.last());
    });
}

void EquipmentRegister::showEquipment(const QString& tunnelId)
{
    fault::Equipment found;
    // No query for an empty ID; errors are ignored, so a failed read shows the default record.
    if (!tunnelId.isEmpty())
        db_->run(Style::IgnoreErrors, app_.dialogs(),
                 [&] { found = fault::readEquipment(*db_, equipmentRow(tunnelId)); });
    // Only a found record takes the requested ID, so a missing row does not display an ID as if it
    // existed.
    if (found.found) found.id = tunnelId;
    showRecord(found);
}

void EquipmentRegister::showRecord(const fault::Equipment& e)
{
    ui_->tunnelIdEdit->setText(e.id);
    combo::setText(ui_->circleCombo, e.circle.trimmed());
    combo::setText(ui_->ssaCombo, e.ssa.trimmed());
    combo::setText(ui_->bngCombo, e.bng.trimmed());
    combo::setText(ui_->ipCombo, e.ip.trimmed());
    ui_->siteNameEdit->setText(e.siteName.trimmed());
    ui_->ssidEdit->setText(e.ssid.trimmed());
    combo::setText(ui_->typeCombo, e.type.trimmed());
    combo::setText(ui_->statusCombo, e.status.trimmed());
    ui_->usersEdit->setText(e.users.trimmed());
    combo::setText(ui_->zezaEquipmentCombo, e.zezaEquipment.trimmed());
    ui_->zezaIpEdit->setText(e.zezaIp.trimmed());
    ui_->zezaPortEdit->setText(e.zezaPort.trimmed());
    combo::setText(ui_->portTypeCombo, e.zezaPortType.trimmed());
    combo::setText(ui_->mediaCombo, e.media.trimmed());
}

// Nothing else is checked; circle, BNG and IP address are not written. Without a
// tunnel ID no row can be meant, and saying it was updated would be untrue; nor is it
// said for an ID that no row has.
void EquipmentRegister::update()
{
    if (ui_->tunnelIdEdit->text().trimmed().isEmpty()) {
        app_.dialogs().information("PLEASE CHOOSE THE EQUIPMENT: " + captionOf(ui_->tunnelIdEdit) + " IS EMPTY; NOTHING WAS UPDATED", "K7T NOC");
        return;
    }
    const auto v = [](const QString& text) { return sql::text(text); };
    // SSA, users, site name, SSID, type, status, ZEZA equipment, IP, port, port type and media are
    // written; confirmUpdate also gets the row query and the text shown when no row has that ID.
    confirmUpdate(app_, *db_,
                  "UPDATE BTS SET SSA='" + v(ui_->ssaCombo->currentText()) + "',[user]='" + v(ui_->usersEdit->text()) + "',SITE_NAME='" + v(ui_->siteNameEdit->text())
                      + "',SSID='" + v(ui_->ssidEdit->text()) + "',EQUIPMENT_TYPE='" + v(ui_->typeCombo->currentText()) + "',STATUS='"
                      + v(ui_->statusCombo->currentText()) + "',ZEZA_EQ='" + v(ui_->zezaEquipmentCombo->currentText()) + "',ZEZA_IP='" + v(ui_->zezaIpEdit->text())
                      + "',ZEZA_PORT='" + v(ui_->zezaPortEdit->text()) + "',ZEZA_PORT_TYPE='" + v(ui_->portTypeCombo->currentText()) + "',LMMP='"
                      + v(ui_->mediaCombo->currentText()) + "' WHERE ID='" + v(ui_->tunnelIdEdit->text()) + "'",
                  equipmentRow(ui_->tunnelIdEdit->text()), "NO EQUIPMENT WITH TUNNEL ID " + ui_->tunnelIdEdit->text());
}

// Circle and SSA are ignored: the row is found by tunnel ID alone.
void EquipmentRegister::fillFromFaultScreen(const QString&, const QString&, const QString& tunnelId)
{
    showEquipment(tunnelId);
}

} // namespace k7t
