#include "screens/faults/FaultScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "core/GrowingHistory.h"
#include "core/LineEnds.h"
#include "core/SqlText.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultRecords.h"
#include "export/GridExport.h"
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
    FieldKeys::onClick(ui_->Label5, [this] { openRegister("circleContactRegister"); });
    FieldKeys::onClick(ui_->Label6, [this] { openRegister("ssaContactRegister"); });
    FieldKeys::onClick(ui_->Label8, [this] { openRegister("equipmentRegister"); });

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

// Each choice shows the place chosen so far and nothing of the record shown before:
// no fault, no equipment card.
void FaultScreen::circleChosen()
{
    const QString circle = ui_->Combo1->currentText();
    showRecord({.circle = circle});
    combo::clearList(ui_->Combo2);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo2, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(circle) + "'", "SSA"), true);
        bindGrid("select * from BTS_FAULT where  CIRCLE= '" + sql::text(circle) + "' AND STATUS<>'CLOSED'");
    });
    countFaults();
}

void FaultScreen::ssaChosen()
{
    const QString circle = ui_->Combo1->currentText();
    const QString ssa = ui_->Combo2->currentText();
    showRecord({.circle = circle, .ssa = ssa});
    combo::clearList(ui_->Combo3);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo3,
                        trimmedValues(*db_,
                                      "select distinct site from af_site where circle='" + sql::text(circle) + "' and ssa='" + sql::text(ssa)
                                          + "' and status<>'INACTIVE'",
                                      "site"),
                        true);
        bindGrid("select * from BTS_FAULT where  SSA= '" + sql::text(ssa) + "' AND STATUS<>'CLOSED'");
    });
    countFaults();
}

// One entry per active equipment row of the site, each showing the site's name.
void FaultScreen::siteChosen()
{
    const fault::OnScreen place{.circle = ui_->Combo1->currentText(), .ssa = ui_->Combo2->currentText(), .site = ui_->Combo3->currentText()};
    showRecord(place);
    combo::clearList(ui_->Combo4);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->Combo4,
                        trimmedValues(*db_,
                                      "select site from af_site where circle='" + sql::text(place.circle) + "' and ssa='" + sql::text(place.ssa)
                                          + "'and site='" + sql::text(place.site) + "' and status='ACTIVE'",
                                      "site"),
                        true);
    });
}

// The site card of the site chosen (the site box, not the equipment entry); a site
// without a row shows an empty card.
void FaultScreen::equipmentChosen()
{
    fault::OnScreen shown{.circle = ui_->Combo1->currentText(),
                          .ssa = ui_->Combo2->currentText(),
                          .site = ui_->Combo3->currentText(),
                          .equipment = ui_->Combo4->currentText()};
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const auto equipment = fault::readSiteEquipment(*db_, "select * from af_site where circle='" + sql::text(shown.circle) + "' and ssa='"
                                                                  + sql::text(shown.ssa) + "'and site='" + sql::text(shown.site) + "'");
        if (!equipment) return;
        shown.serviceLine = "SERVICE: " + equipment->service.trimmed();
        shown.ipLine = "IP: " + equipment->ip.trimmed();
        shown.tunnelLine = fault::kOuterVlan + equipment->vlan.trimmed();
        shown.users = equipment->users;
        shown.state = equipment->live.trimmed();
    });
    showRecord(shown);
}

// The number and the history go; the place and the card stay, to open a fault on.
void FaultScreen::numberClicked()
{
    ui_->Text1->clear();
    ui_->Text3->clear();
    loaded_.clear();
}

// The fault of the number box, all of it: its place into the selectors (their lists
// stay), its history, its equipment's card. A number of no fault, or a text that is
// no number, clears the record shown before; the box keeps what was typed.
void FaultScreen::loadFault()
{
    const QString number = ui_->Text1->text();
    if (number.isEmpty()) {
        if (!loaded_.isEmpty()) numberClicked();
        return;
    }
    fault::OnScreen shown;
    if (!sql::isPlainNumber(number)) {
        app_.dialogs().information("FT NUMBER MUST BE A NUMBER (DIGITS ONLY)", "K7T NOC");
    } else {
        db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
            const fault::Stored f = fault::read(*db_, "select * from bts_fault where [fault id]='" + number + "'");
            if (!f.found) return;
            const QString id = f.id.trimmed();
            const faults::Equipment equipment = faults::readEquipment(*db_, "select * from BTS where id='" + sql::text(id) + "'");
            shown = {.circle = f.circle.trimmed(),
                     .ssa = f.ssa.trimmed(),
                     .site = f.siteName.trimmed(),
                     .equipment = equipment.ssid.trimmed(),
                     .serviceLine = equipment.found ? "BNG: " + equipment.bng.trimmed() : QString(),
                     .ipLine = equipment.found ? "IP: " + equipment.ip.trimmed() : QString(),
                     .tunnelLine = fault::kTunnelId + id,
                     .users = f.users,
                     .state = equipment.live.trimmed(),
                     .number = f.number.trimmed(),
                     .history = f.history.trimmed()};
        });
    }
    showRecord(shown);
    if (shown.number.isEmpty()) ui_->Text1->setText(number);
}

void FaultScreen::showRecord(const fault::OnScreen& record)
{
    combo::setText(ui_->Combo1, record.circle);
    combo::setText(ui_->Combo2, record.ssa);
    combo::setText(ui_->Combo3, record.site);
    combo::setText(ui_->Combo4, record.equipment);
    ui_->Label1->setText(record.serviceLine);
    ui_->Label2->setText(record.ipLine);
    ui_->Label3->setText(record.tunnelLine);
    ui_->Label10->setText(record.users);
    ui_->Text1->setText(record.number);
    ui_->Text3->setPlainText(record.history);
    loaded_ = record.number;
    equipmentState_ = record.state;
    showEquipmentState();
}

bool FaultScreen::faultLoaded()
{
    if (!loaded_.isEmpty() && ui_->Text1->text() == loaded_) return true;
    app_.dialogs().information("NO FAULT LOADED: ENTER THE FT NUMBER OF THE FAULT AND LEAVE THE BOX TO LOAD IT; NOTHING WAS WRITTEN", "K7T NOC");
    return false;
}

// A register opened from a caption is filled with what the screen shows: the circle,
// the SSA and the equipment ID of the tunnel line (none when the line carries none:
// the register then shows no equipment). The register takes what it needs through its
// fillFromFaultScreen(circle, ssa, tunnelId).
void FaultScreen::openRegister(const QString& form)
{
    QWidget* reg = navigator_.openScreen(form);
    if (!reg) return;
    QMetaObject::invokeMethod(reg, "fillFromFaultScreen", Qt::DirectConnection, Q_ARG(QString, ui_->Combo1->currentText()),
                              Q_ARG(QString, ui_->Combo2->currentText()), Q_ARG(QString, fault::equipmentId(ui_->Label3->text())));
}

QString FaultScreen::operatorName()
{
    if (const auto found = fault::operatorAt(*db_, app_.workstation().MACAddressWMI())) operator_ = *found;
    return operator_;
}

QString FaultScreen::note() const
{
    return crLfLineEnds(ui_->Text2->toPlainText());
}

QString FaultScreen::historyEntry(const QString& by, const QString& note)
{
    return "\r\n" + sql::usStampText(app_.clock().now()) + by + operatorName() + "\r\n" + "UPDATE: " + note;
}

fault::Stored FaultScreen::appendToHistory(const QString& select, const QString& entry,
                                           const std::function<QString(const fault::Stored&, const QString&)>& statement)
{
    const fault::Stored written = history::writeOnStored<fault::Stored>(
        *db_, fault::read(*db_, select), select, QStringLiteral("FAULT"), [&] { return fault::read(*db_, select); },
        [&](const fault::Stored& s) {
            const QString history = s.history.trimmed() + entry;
            return history::Write{statement(s, sql::text(history)) + history::unchanged("FAULT", s.history), history};
        },
        QStringLiteral("fault"));
    ui_->Text3->setPlainText((written.found ? written.history.trimmed() : ui_->Text3->toPlainText()) + entry);
    return written;
}

} // namespace k7t
