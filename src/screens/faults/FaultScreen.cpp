#include "screens/faults/FaultScreen.h"

#include "core/AppContext.h"
#include "core/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "core/GrowingHistory.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "screens/reports/GridExport.h"
#include "shell/Navigator.h"
#include "ui_FaultScreen.h"

#include <QCloseEvent>

namespace k7t {

namespace {

const QStringList kFaultKinds = {"SITE DOWN", "LINK FLAPPING", "BANDWIDTH ISSUE", "AP DOWN"};
const QString kAllOpen = QStringLiteral("select * from BTS_FAULT where STATUS<>'CLOSED'");

} // namespace

FaultScreen::FaultScreen(AppContext& app, Navigator& navigator, QWidget* parent)
    : QWidget(parent), app_(app), navigator_(navigator), ui_(std::make_unique<Ui::FaultScreen>()), db_(app.connection()),
      notifier_(std::make_unique<Notifier>(app, this))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    FieldKeys::enterMovesNext({ui_->Text1});
    FieldKeys::onClick(ui_->Text1, [this] { numberClicked(); });
    FieldKeys::onFocusLost(ui_->Text1, [this] {
        if (!closing_) loadFault();
    });
    FieldKeys::onClick(ui_->Label5, [this] { openRegister("Form10"); });
    FieldKeys::onClick(ui_->Label6, [this] { openRegister("Form11"); });
    FieldKeys::onClick(ui_->Label8, [this] { openRegister("Form12"); });

    connect(ui_->Combo1, &QComboBox::activated, this, &FaultScreen::circleChosen);
    connect(ui_->Combo2, &QComboBox::activated, this, &FaultScreen::ssaChosen);
    connect(ui_->Combo3, &QComboBox::activated, this, &FaultScreen::siteChosen);
    connect(ui_->Combo4, &QComboBox::activated, this, &FaultScreen::equipmentChosen);
    connect(ui_->Command1, &QPushButton::clicked, this, &FaultScreen::openFault);
    connect(ui_->MSHFlexGrid1, &ResultGrid::exportRequested, this, [this] { exportGrid(app_, *ui_->MSHFlexGrid1); });
    connect(ui_->Command2, &QPushButton::clicked, this, &FaultScreen::updateFault);
    connect(ui_->Command4, &QPushButton::clicked, this, &FaultScreen::closeFault);

    load();
}

FaultScreen::~FaultScreen()
{
    // The focus leaves now, while the screen is whole, not while its fields are destroyed.
    closing_ = true;
    if (QWidget* focused = focusWidget()) focused->clearFocus();
}

void FaultScreen::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    QWidget::closeEvent(event);
    closing_ = event->isAccepted();
}

void FaultScreen::load()
{
    showEquipmentState();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo1, trimmedValues(*db_, "select circle from circle", "circle"), true);
        bindGrid(kAllOpen);
    });
    combo::addItems(ui_->Combo5, kFaultKinds);
    countFaults();
}

void FaultScreen::showOpenFaults()
{
    listOpenFaults();
    countFaults();
}

void FaultScreen::listOpenFaults()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] { bindGrid(kAllOpen); });
}

void FaultScreen::bindGrid(const QString& select)
{
    RowSet rs = db_->execute(select);
    ui_->MSHFlexGrid1->bind(rs);
}

// The listed faults: the grid's rows less its header row.
void FaultScreen::countFaults() { ui_->Label9->setText("OPEN FAULT: " + QString::number(qMax(0, ui_->MSHFlexGrid1->rows() - 1))); }

// Green while the equipment is up, red otherwise.
void FaultScreen::showEquipmentState()
{
    QPalette palette = ui_->Label3->palette();
    palette.setColor(QPalette::Window, equipmentState_ == QLatin1String("UP") ? QColor(0x00, 0xff, 0x00) : QColor(0xff, 0x00, 0x00));
    ui_->Label3->setPalette(palette);
}

void FaultScreen::circleChosen()
{
    const QString circle = sql::text(ui_->Combo1->currentText());
    combo::clearList(ui_->Combo2);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo2, trimmedValues(*db_, "select SSA from ssa where circle='" + circle + "'", "SSA"), true);
        bindGrid("select * from BTS_FAULT where  CIRCLE= '" + circle + "' AND STATUS<>'CLOSED'");
    });
    countFaults();
}

void FaultScreen::ssaChosen()
{
    const QString circle = sql::text(ui_->Combo1->currentText());
    const QString ssa = sql::text(ui_->Combo2->currentText());
    combo::clearList(ui_->Combo3);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(
            ui_->Combo3,
            trimmedValues(*db_, "select distinct site from af_site where circle='" + circle + "' and ssa='" + ssa + "' and status<>'INACTIVE'", "site"),
            true);
        bindGrid("select * from BTS_FAULT where  SSA= '" + ssa + "' AND STATUS<>'CLOSED'");
    });
    countFaults();
}

// One entry per active equipment row of the site, each showing the site's name.
void FaultScreen::siteChosen()
{
    combo::clearList(ui_->Combo4);
    for (QLabel* line : {ui_->Label1, ui_->Label2, ui_->Label3}) line->clear();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo4,
                        trimmedValues(*db_,
                                      "select site from af_site where circle='" + sql::text(ui_->Combo1->currentText()) + "' and ssa='"
                                          + sql::text(ui_->Combo2->currentText()) + "'and site='" + sql::text(ui_->Combo3->currentText())
                                          + "' and status='ACTIVE'",
                                      "site"),
                        true);
    });
}

// The site card of the site chosen (the site box, not the equipment entry).
void FaultScreen::equipmentChosen()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto equipment = fault::readSiteEquipment(*db_, "select * from af_site where circle='" + sql::text(ui_->Combo1->currentText())
                                                                  + "' and ssa='" + sql::text(ui_->Combo2->currentText()) + "'and site='"
                                                                  + sql::text(ui_->Combo3->currentText()) + "'");
        if (!equipment) return;
        ui_->Label1->setText("SERVICE: " + equipment->service.trimmed());
        ui_->Label2->setText("IP: " + equipment->ip.trimmed());
        ui_->Label3->setText(fault::kOuterVlan + equipment->vlan.trimmed());
        ui_->Label10->setText(equipment->users);
        equipmentState_ = equipment->live.trimmed();
    });
    showEquipmentState();
}

void FaultScreen::numberClicked()
{
    ui_->Text1->clear();
    ui_->Text3->clear();
}

// The fault of the number box: its place into the selectors (their lists stay), its
// history, its equipment's card. A number that matches no fault changes nothing; a
// text that is no number is looked up nowhere.
void FaultScreen::loadFault()
{
    const QString number = ui_->Text1->text();
    if (!sql::isPlainNumber(number)) {
        if (!number.isEmpty() && number != QLatin1String("ENTER FT")) app_.dialogs().information("FT NUMBER MUST BE A NUMBER (DIGITS ONLY)", "K7T NOC");
        return;
    }
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const fault::Stored f = fault::read(*db_, "select * from bts_fault where [fault id]='" + number + "'");
        if (!f.found) return;
        combo::setText(ui_->Combo1, f.circle.trimmed());
        combo::setText(ui_->Combo2, f.ssa.trimmed());
        combo::setText(ui_->Combo3, f.siteName.trimmed());
        ui_->Text3->setPlainText(f.history.trimmed());
        ui_->Label3->setText(fault::kTunnelId + f.id.trimmed());
        // The tunnel ID stands in for the state until its equipment is found.
        equipmentState_ = f.id.trimmed();
        if (const faults::Equipment equipment = faults::readEquipment(*db_, "select * from BTS where id='" + sql::text(equipmentState_) + "'");
            equipment.found) {
            equipmentState_ = equipment.live.trimmed();
            combo::setText(ui_->Combo4, equipment.ssid.trimmed());
            ui_->Label1->setText("BNG: " + equipment.bng.trimmed());
            ui_->Label2->setText("IP: " + equipment.ip.trimmed());
        }
    });
    showEquipmentState();
}

// A register opened from a caption is filled with what the screen shows: the circle,
// the SSA and the equipment ID of the tunnel line (the one taken last when the line
// carries none). The register takes what it needs through its
// fillFromFaultScreen(circle, ssa, tunnelId).
void FaultScreen::openRegister(const QString& form)
{
    const QString id = fault::equipmentId(ui_->Label3->text());
    if (!id.isEmpty()) lastEquipmentId_ = id;
    QWidget* reg = navigator_.openScreen(form);
    if (!reg) return;
    QMetaObject::invokeMethod(reg, "fillFromFaultScreen", Qt::DirectConnection, Q_ARG(QString, ui_->Combo1->currentText()),
                              Q_ARG(QString, ui_->Combo2->currentText()), Q_ARG(QString, lastEquipmentId_));
}

QString FaultScreen::operatorName()
{
    if (const auto found = fault::operatorAt(*db_, app_.workstation().MACAddressWMI())) operator_ = *found;
    return operator_;
}

QString FaultScreen::note() const
{
    // The box joins its lines with a bare line feed.
    QString text = ui_->Text2->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\n', QStringLiteral("\r\n"));
    return text;
}

QString FaultScreen::historyEntry(const QString& by, const QString& note)
{
    return "\r\n" + sql::usStampText(app_.clock().now()) + by + operatorName() + "\r\n" + "UPDATE: " + note;
}

fault::Stored FaultScreen::appendToHistory(const QString& select, const QString& entry,
                                           const std::function<QString(const fault::Stored&, const QString&)>& statement)
{
    const fault::Stored written = history::writeOnStored<fault::Stored>(
        *db_, fault::read(*db_, select), [&] { return fault::read(*db_, select); },
        [&](const fault::Stored& s) {
            db_->execute(statement(s, sql::text(s.history.trimmed() + entry)) + history::unchanged("FAULT", s.history));
        },
        QStringLiteral("fault"));
    ui_->Text3->setPlainText((written.found ? written.history.trimmed() : ui_->Text3->toPlainText()) + entry);
    return written;
}

} // namespace k7t
