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
    connect(ui_->Combo1, &QComboBox::activated, this, &EquipmentRegister::chooseCircle);
    connect(ui_->Combo2, &QComboBox::activated, this, &EquipmentRegister::chooseSsa);
    connect(ui_->Combo3, &QComboBox::activated, this, &EquipmentRegister::chooseBng);
    connect(ui_->Combo4, &QComboBox::activated, this, &EquipmentRegister::chooseIp);
    connect(ui_->Command1, &QPushButton::clicked, this, &EquipmentRegister::update);
    load();
}

EquipmentRegister::~EquipmentRegister() = default;

// Every list is sorted and takes typed text too. The actions of the screen report
// their first error and end there.
void EquipmentRegister::load()
{
    combo::addItems(ui_->Combo5, {"AP SECTOR", "ROUTER", "P2P", "AP OMNI"}, true);
    combo::addItems(ui_->Combo6, {"ACTIVE", "INACTIVE"}, true);
    combo::addItems(ui_->Combo7, {"OCLAN", "DSLAM", "TYRE-1", "TYRE-2", "ONU/OLT"}, true);
    combo::addItems(ui_->Combo8, {"FE ELECTRICAL", "FE OPTICAL", "GE ELECTRICAL", "GE OPTICAL"}, true);
    combo::addItems(ui_->Combo9, {"DIRECT FROM ZEZA PORT", "VIA ZEZA TX MEDIA", "K7T WIRELESS P2P", "ZEZA FTTH"}, true);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo1, trimmedValues(*db_, "select circle from circle", "circle"), true);
    });
}

void EquipmentRegister::chooseCircle()
{
    combo::clearList(ui_->Combo2);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo2, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(ui_->Combo1->currentText()) + "'", "SSA"),
                        true);
    });
}

// The BNGs of the whole circle, whatever the SSA.
void EquipmentRegister::chooseSsa()
{
    combo::clearList(ui_->Combo3);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo3,
                        trimmedValues(*db_, "select distinct BNG from bts where circle='" + sql::text(ui_->Combo1->currentText()) + "'", "BNG"), true);
    });
}

// The free addresses of the BNG: rows without a site.
void EquipmentRegister::chooseBng()
{
    combo::clearList(ui_->Combo4);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(
            ui_->Combo4,
            trimmedValues(*db_, "select IP from bts where BNG='" + sql::text(ui_->Combo3->currentText()) + "' AND SITE_NAME='NA'", "IP"), true);
    });
}

void EquipmentRegister::chooseIp()
{
    ui_->Text1->clear();
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const QStringList ids = trimmedValues(
            *db_, "select ID from bts where BNG='" + sql::text(ui_->Combo3->currentText()) + "' AND IP='" + sql::text(ui_->Combo4->currentText()) + "'",
            "ID");
        if (!ids.isEmpty()) ui_->Text1->setText(ids.last());
    });
}

void EquipmentRegister::showEquipment(const QString& tunnelId)
{
    faults::Equipment found;
    if (!tunnelId.isEmpty())
        db_->run(Style::IgnoreErrors, app_.dialogs(),
                 [&] { found = faults::readEquipment(*db_, equipmentRow(tunnelId)); });
    if (found.found) found.id = tunnelId;
    showRecord(found);
}

void EquipmentRegister::showRecord(const faults::Equipment& e)
{
    ui_->Text1->setText(e.id);
    combo::setText(ui_->Combo1, e.circle.trimmed());
    combo::setText(ui_->Combo2, e.ssa.trimmed());
    combo::setText(ui_->Combo3, e.bng.trimmed());
    combo::setText(ui_->Combo4, e.ip.trimmed());
    ui_->Text2->setText(e.siteName.trimmed());
    ui_->Text3->setText(e.ssid.trimmed());
    combo::setText(ui_->Combo5, e.type.trimmed());
    combo::setText(ui_->Combo6, e.status.trimmed());
    ui_->Text4->setText(e.users.trimmed());
    combo::setText(ui_->Combo7, e.zezaEquipment.trimmed());
    ui_->Text5->setText(e.zezaIp.trimmed());
    ui_->Text6->setText(e.zezaPort.trimmed());
    combo::setText(ui_->Combo8, e.zezaPortType.trimmed());
    combo::setText(ui_->Combo9, e.media.trimmed());
}

// Nothing else is checked; circle, BNG and IP address are not written. Without a
// tunnel ID no row can be meant, and saying it was updated would be untrue; nor is it
// said for an ID that no row has.
void EquipmentRegister::update()
{
    if (ui_->Text1->text().trimmed().isEmpty()) {
        app_.dialogs().information("PLEASE CHOOSE THE EQUIPMENT: " + captionOf(ui_->Text1) + " IS EMPTY; NOTHING WAS UPDATED", "K7T NOC");
        return;
    }
    const auto v = [](const QString& text) { return sql::text(text); };
    confirmUpdate(app_, *db_,
                  "UPDATE BTS SET SSA='" + v(ui_->Combo2->currentText()) + "',[user]='" + v(ui_->Text4->text()) + "',SITE_NAME='" + v(ui_->Text2->text())
                      + "',SSID='" + v(ui_->Text3->text()) + "',EQUIPMENT_TYPE='" + v(ui_->Combo5->currentText()) + "',STATUS='"
                      + v(ui_->Combo6->currentText()) + "',ZEZA_EQ='" + v(ui_->Combo7->currentText()) + "',ZEZA_IP='" + v(ui_->Text5->text())
                      + "',ZEZA_PORT='" + v(ui_->Text6->text()) + "',ZEZA_PORT_TYPE='" + v(ui_->Combo8->currentText()) + "',LMMP='"
                      + v(ui_->Combo9->currentText()) + "' WHERE ID='" + v(ui_->Text1->text()) + "'",
                  equipmentRow(ui_->Text1->text()), "NO EQUIPMENT WITH TUNNEL ID " + ui_->Text1->text());
}

void EquipmentRegister::fillFromFaultScreen(const QString&, const QString&, const QString& tunnelId)
{
    showEquipment(tunnelId);
}

} // namespace k7t
