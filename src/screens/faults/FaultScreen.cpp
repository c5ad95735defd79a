#include "screens/faults/FaultScreen.h"

#include "core/AppContext.h"
#include "core/LineEnds.h"
#include "core/SqlText.h"
#include "export/GridExport.h"
#include "gateways/notify/Notifier.h"
#include "screens/faults/FaultOpening.h"
#include "screens/faults/FaultProgress.h"
#include "screens/faults/FaultRecords.h"
#include "screens/faults/WorkstationOperator.h"
#include "screens/reports/CountedList.h"
#include "shell/Navigator.h"
#include "ui_FaultScreen.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"

#include <QCloseEvent>

namespace k7t {

namespace {

const QStringList kFaultKinds = {"SITE DOWN", "LINK FLAPPING", "BANDWIDTH ISSUE", "AP DOWN"};
const QString kAllOpen = QStringLiteral("select * from BTS_FAULT where STATUS<>'CLOSED'");

} // namespace

FaultScreen::FaultScreen(AppContext& app, Navigator& navigator, QWidget* parent)
    : QWidget(parent), app_(app), navigator_(navigator), ui_(std::make_unique<Ui::FaultScreen>()), db_(app.connection()),
      notifier_(std::make_unique<Notifier>(app, this)), author_(std::make_unique<WorkstationOperator>(app, *db_)),
      opening_(std::make_unique<FaultOpening>(app, *db_, *notifier_, *author_))
{
    ui_->setupUi(this);
    progress_ = std::make_unique<FaultProgress>(app, *db_, *notifier_, *author_, *ui_->historyText, [this] { return faultLoaded(); });
    setAttribute(Qt::WA_DeleteOnClose);

    FieldKeys::enterMovesNext({ui_->numberEdit});
    FieldKeys::onClick(ui_->numberEdit, [this] { numberClicked(); });
    FieldKeys::onFocusLost(ui_->numberEdit, [this] {
        if (!closing_) loadFault();
    });
    connect(ui_->circleRegisterLink, &LinkButton::clicked, this, [this] { openRegister("circleContactRegister"); });
    connect(ui_->ssaRegisterLink, &LinkButton::clicked, this, [this] { openRegister("ssaContactRegister"); });
    connect(ui_->equipmentRegisterLink, &LinkButton::clicked, this, [this] { openRegister("equipmentRegister"); });

    connect(ui_->circleCombo, &QComboBox::activated, this, &FaultScreen::circleChosen);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &FaultScreen::ssaChosen);
    connect(ui_->siteCombo, &QComboBox::activated, this, &FaultScreen::siteChosen);
    connect(ui_->equipmentCombo, &QComboBox::activated, this, &FaultScreen::equipmentChosen);
    connect(ui_->openFaultButton, &QPushButton::clicked, this, &FaultScreen::openFault);
    connect(ui_->openFaultsGrid, &ResultGrid::exportRequested, this, [this] { exportGrid(app_, *ui_->openFaultsGrid); });
    connect(ui_->updateFaultButton, &QPushButton::clicked, this, &FaultScreen::updateFault);
    connect(ui_->closeFaultButton, &QPushButton::clicked, this, &FaultScreen::closeFault);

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
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"), true);
        listFaults(kAllOpen);
    });
    combo::addItems(ui_->faultKindCombo, kFaultKinds);
}

void FaultScreen::showOpenFaults()
{
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] { listFaults(kAllOpen); });
}

// The listed faults, the counter following them (the grid's rows less its header row).
void FaultScreen::listFaults(const QString& select, bool recount)
{
    showCountedList(*db_, app_.dialogs(), select, *ui_->openFaultsGrid, *ui_->openCountLabel, recount);
}

// Green while the equipment is up, red otherwise.
void FaultScreen::showEquipmentState()
{
    QPalette palette = ui_->tunnelLabel->palette();
    palette.setColor(QPalette::Window, equipmentState_ == QLatin1String("UP") ? QColor(0x00, 0xff, 0x00) : QColor(0xff, 0x00, 0x00));
    ui_->tunnelLabel->setPalette(palette);
}

// Each choice shows the place chosen so far and nothing of the record shown before:
// no fault, no equipment card.
void FaultScreen::circleChosen()
{
    const QString circle = ui_->circleCombo->currentText();
    showRecord({.circle = circle});
    combo::clearList(ui_->ssaCombo);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + sql::text(circle) + "'", "SSA"), true);
        listFaults("select * from BTS_FAULT where  CIRCLE= '" + sql::text(circle) + "' AND STATUS<>'CLOSED'");
    });
}

void FaultScreen::ssaChosen()
{
    const QString circle = ui_->circleCombo->currentText();
    const QString ssa = ui_->ssaCombo->currentText();
    showRecord({.circle = circle, .ssa = ssa});
    combo::clearList(ui_->siteCombo);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->siteCombo,
                        trimmedValues(*db_,
                                      "select distinct site from af_site where circle='" + sql::text(circle) + "' and ssa='" + sql::text(ssa)
                                          + "' and status<>'INACTIVE'",
                                      "site"),
                        true);
        listFaults("select * from BTS_FAULT where  SSA= '" + sql::text(ssa) + "' AND STATUS<>'CLOSED'");
    });
}

// One entry per active equipment row of the site, each showing the site's name.
void FaultScreen::siteChosen()
{
    const fault::OnScreen place{.circle = ui_->circleCombo->currentText(), .ssa = ui_->ssaCombo->currentText(), .site = ui_->siteCombo->currentText()};
    showRecord(place);
    combo::clearList(ui_->equipmentCombo);
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->equipmentCombo,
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
    fault::OnScreen shown{.circle = ui_->circleCombo->currentText(),
                          .ssa = ui_->ssaCombo->currentText(),
                          .site = ui_->siteCombo->currentText(),
                          .equipment = ui_->equipmentCombo->currentText()};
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
    ui_->numberEdit->clear();
    ui_->historyText->clear();
    loaded_.clear();
}

// The fault of the number box, all of it: its place into the selectors (their lists
// stay), its history, its equipment's card. A number of no fault, or a text that is
// no number, clears the record shown before; the box keeps what was typed.
void FaultScreen::loadFault()
{
    const QString number = ui_->numberEdit->text();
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
            const fault::Equipment equipment = fault::readEquipment(*db_, "select * from BTS where id='" + sql::text(id) + "'");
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
    if (shown.number.isEmpty()) ui_->numberEdit->setText(number);
}

void FaultScreen::showRecord(const fault::OnScreen& record)
{
    combo::setText(ui_->circleCombo, record.circle);
    combo::setText(ui_->ssaCombo, record.ssa);
    combo::setText(ui_->siteCombo, record.site);
    combo::setText(ui_->equipmentCombo, record.equipment);
    ui_->serviceLabel->setText(record.serviceLine);
    ui_->ipLabel->setText(record.ipLine);
    ui_->tunnelLabel->setText(record.tunnelLine);
    ui_->usersLabel->setText(record.users);
    ui_->numberEdit->setText(record.number);
    ui_->historyText->setPlainText(record.history);
    loaded_ = record.number;
    equipmentState_ = record.state;
    showEquipmentState();
}

bool FaultScreen::faultLoaded()
{
    if (!loaded_.isEmpty() && ui_->numberEdit->text() == loaded_) return true;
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
    QMetaObject::invokeMethod(reg, "fillFromFaultScreen", Qt::DirectConnection, Q_ARG(QString, ui_->circleCombo->currentText()),
                              Q_ARG(QString, ui_->ssaCombo->currentText()), Q_ARG(QString, fault::equipmentId(ui_->tunnelLabel->text())));
}

QString FaultScreen::note() const
{
    return crLfLineEnds(ui_->noteEdit->toPlainText());
}

void FaultScreen::openFault()
{
    const QString opened = opening_->open({.circle = ui_->circleCombo->currentText(),
                                           .ssa = ui_->ssaCombo->currentText(),
                                           .site = ui_->siteCombo->currentText(),
                                           .equipment = ui_->equipmentCombo->currentText(),
                                           .kind = ui_->faultKindCombo->currentText(),
                                           .users = ui_->usersLabel->text(),
                                           .tunnelLine = ui_->tunnelLabel->text()});
    if (!opened.isEmpty()) lastOpened_ = opened;
    // The grid lists every fault not closed afterwards, whatever happened; the counter
    // is left as it was.
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] { listFaults(kAllOpen, false); });
}

void FaultScreen::updateFault()
{
    progress_->update(ui_->numberEdit->text(), note(),
                      {.circle = ui_->circleCombo->currentText(), .ssa = ui_->ssaCombo->currentText(), .site = ui_->siteCombo->currentText()});
}

void FaultScreen::closeFault()
{
    progress_->close(ui_->numberEdit->text(), note());
    showOpenFaults();
}

} // namespace k7t
