#include "screens/faults/SlaScreen.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "widgets/FieldKeys.h"
#include "core/SqlText.h"
#include "screens/complaints/NocPerformanceReport.h"
#include "screens/faults/RegisterRecords.h"
#include "screens/reports/CountedList.h"
#include "export/GridExport.h"
#include "shell/Navigator.h"
#include "ui_SlaScreen.h"

namespace k7t {

using Style = Connection::Style;

namespace {

const QString kNotClosed = QStringLiteral("select * from olt_status where Status <>'CLOSED' order by fault_id desc");
// Outages that went down or came up on the previous calendar day, and those still
// open that went down before today.
const QString kPreviousDay = QStringLiteral(
    "select * from olt_status where (DATEDIFF(day,down_time ,GETDATE()) = 1 or DATEDIFF(day,up_time ,GETDATE()) = 1) or "
    "(DATEDIFF(day,down_time ,GETDATE()) <> 0 AND status='open')");

} // namespace

SlaScreen::SlaScreen(AppContext& app, Navigator& navigator, QWidget* parent)
    : QWidget(parent), app_(app), navigator_(navigator), ui_(std::make_unique<Ui::SlaScreen>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->statusCombo, &QComboBox::activated, this, &SlaScreen::chooseStatus);
    connect(ui_->circleCombo, &QComboBox::activated, this, &SlaScreen::chooseCircle);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &SlaScreen::chooseSsa);
    connect(ui_->closeOutageButton, &QPushButton::clicked, this, &SlaScreen::closeOutage);
    connect(ui_->previousDayButton, &QPushButton::clicked, this, &SlaScreen::previousDay);
    connect(ui_->repeatedOutagesButton, &QPushButton::clicked, this, &SlaScreen::repeatedOutages);
    connect(ui_->exportButton, &QPushButton::clicked, this, &SlaScreen::exportList);
    connect(ui_->outagesGrid, &ResultGrid::exportRequested, this, &SlaScreen::exportList);
    connect(ui_->availabilityButton, &QPushButton::clicked, this, [this] { navigator_.openScreen("availabilityScreen"); });
    FieldKeys::enterMovesNext({ui_->faultIdEdit});
    FieldKeys::onClick(ui_->faultIdEdit, [this] { ui_->faultIdEdit->clear(); });
    FieldKeys::onFocusLost(ui_->faultIdEdit, [this] { showOutage(); });
    FieldKeys::onDoubleClick(ui_->fromEdit, [this] { ui_->fromEdit->setText(sql::periodStartText(app_.clock().now().date().addDays(-1))); });
    FieldKeys::onDoubleClick(ui_->toEdit, [this] { ui_->toEdit->setText(sql::periodEndText(app_.clock().now().date().addDays(-1))); });
    load();
}

SlaScreen::~SlaScreen() = default;

// Every action but SUBMIT and REPEATED DOWN AP reports its first error and ends there.
void SlaScreen::load()
{
    combo::setText(ui_->statusCombo, "STATUS");
    combo::setText(ui_->circleCombo, "CIRCLE");
    combo::setText(ui_->ssaCombo, "SSA");
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList(kNotClosed);
        QStringList reasons; // as stored, blanks included
        for (RowSet rs = db_->execute("SELECT * FROM AP_RFO"); !rs.atEnd(); rs.next()) reasons << rs.value("RFO");
        combo::addItems(ui_->rfoCombo, reasons);
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select circle from circle", "circle"));
        combo::addItems(ui_->partyCombo, {"ZEZA", "K7T"});
        combo::addItems(ui_->statusCombo, {"OPEN", "RESOLVED", "CLOSED"});
    });
}

void SlaScreen::showList(const QString& statement) { showCountedList(*db_, app_.dialogs(), statement, *ui_->outagesGrid, *ui_->outageCountLabel); }

void SlaScreen::chooseStatus()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->statusCombo->currentText()) + "' order by fault_id desc");
    });
    ui_->faultIdEdit->setFocus();
}

// The circle and SSA filters go with the status box's text, whatever it shows: before
// a status is chosen that is "STATUS", and nothing is listed.
void SlaScreen::chooseCircle()
{
    const QString circle = sql::text(ui_->circleCombo->currentText());
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->statusCombo->currentText()) + "' and circle ='" + circle
                 + "' order by fault_id desc");
        combo::clearList(ui_->ssaCombo);
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + circle + "'", "SSA"));
    });
}

void SlaScreen::chooseSsa()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->statusCombo->currentText()) + "' and circle ='"
                 + sql::text(ui_->circleCombo->currentText()) + "' and SSA ='" + sql::text(ui_->ssaCombo->currentText()) + "' order by fault_id desc");
    });
}

// The outage typed into the fault ID box, as stored; one that does not exist changes nothing.
void SlaScreen::showOutage()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const fault::OutageClosing o = fault::readOutageClosing(
            *db_, "select rfo,on_the_part_of,IP from olt_status where fault_id='" + sql::text(ui_->faultIdEdit->text()) + "'");
        if (!o.found) return;
        combo::setText(ui_->rfoCombo, o.rfo);
        combo::setText(ui_->partyCombo, o.party);
        ui_->ipLabel->setText(o.ip);
    });
}

// No confirmation and no message: the list of outages not closed shows the result.
void SlaScreen::closeOutage()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        db_->execute("update olt_status set rfo='" + sql::text(ui_->rfoCombo->currentText()) + "',on_the_part_of='" + sql::text(ui_->partyCombo->currentText())
                     + "',status='CLOSED'where fault_id='" + sql::text(ui_->faultIdEdit->text()) + "'");
        showList(kNotClosed);
    });
    ui_->faultIdEdit->setFocus();
}

void SlaScreen::previousDay()
{
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] { showList(kPreviousDay); });
}

// Equipment that went down more than once in the period of the two date boxes, shown
// in the NOC performance window; errors are ignored step by step.
void SlaScreen::repeatedOutages()
{
    db_->run(Style::IgnoreErrors, app_.dialogs(), [&] {
        const QString repeated = "SELECT circle,ssa,equipment, COUNT(equipment) FROM olt_status where down_time between '" + sql::text(ui_->fromEdit->text())
                                 + "' AND '" + sql::text(ui_->toEdit->text()) + "' GROUP BY circle,ssa, equipment HAVING COUNT(equipment) > 1";
        if (auto* report = qobject_cast<NocPerformanceReport*>(navigator_.openScreen("nocPerformanceReport"))) report->showList(*db_, repeated);
    });
}

void SlaScreen::exportList() { exportGrid(app_, *ui_->outagesGrid); }

} // namespace k7t
