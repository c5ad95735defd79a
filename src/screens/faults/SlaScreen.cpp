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
    connect(ui_->Combo3, &QComboBox::activated, this, &SlaScreen::chooseStatus);
    connect(ui_->Combo4, &QComboBox::activated, this, &SlaScreen::chooseCircle);
    connect(ui_->Combo6, &QComboBox::activated, this, &SlaScreen::chooseSsa);
    connect(ui_->Command1, &QPushButton::clicked, this, &SlaScreen::closeOutage);
    connect(ui_->Command2, &QPushButton::clicked, this, &SlaScreen::previousDay);
    connect(ui_->Command3, &QPushButton::clicked, this, &SlaScreen::repeatedOutages);
    connect(ui_->Command5, &QPushButton::clicked, this, &SlaScreen::exportList);
    connect(ui_->MSHFlexGrid1, &ResultGrid::exportRequested, this, &SlaScreen::exportList);
    connect(ui_->availabilityButton, &QPushButton::clicked, this, [this] { navigator_.openScreen("availabilityScreen"); });
    FieldKeys::enterMovesNext({ui_->Text1});
    FieldKeys::onClick(ui_->Text1, [this] { ui_->Text1->clear(); });
    FieldKeys::onFocusLost(ui_->Text1, [this] { showOutage(); });
    FieldKeys::onDoubleClick(ui_->Text2, [this] { ui_->Text2->setText(sql::periodStartText(app_.clock().now().date().addDays(-1))); });
    FieldKeys::onDoubleClick(ui_->Text3, [this] { ui_->Text3->setText(sql::periodEndText(app_.clock().now().date().addDays(-1))); });
    load();
}

SlaScreen::~SlaScreen() = default;

// Every action but SUBMIT and REPEATED DOWN AP reports its first error and ends there.
void SlaScreen::load()
{
    combo::setText(ui_->Combo3, "STATUS");
    combo::setText(ui_->Combo4, "CIRCLE");
    combo::setText(ui_->Combo6, "SSA");
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList(kNotClosed);
        QStringList reasons; // as stored, blanks included
        for (RowSet rs = db_->execute("SELECT * FROM AP_RFO"); !rs.atEnd(); rs.next()) reasons << rs.value("RFO");
        combo::addItems(ui_->Combo1, reasons);
        combo::addItems(ui_->Combo4, trimmedValues(*db_, "select circle from circle", "circle"));
        combo::addItems(ui_->Combo2, {"ZEZA", "K7T"});
        combo::addItems(ui_->Combo3, {"OPEN", "RESOLVED", "CLOSED"});
    });
}

void SlaScreen::showList(const QString& statement) { showCountedList(*db_, statement, *ui_->MSHFlexGrid1, *ui_->Label1); }

void SlaScreen::chooseStatus()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->Combo3->currentText()) + "' order by fault_id desc");
    });
    ui_->Text1->setFocus();
}

// The circle and SSA filters go with the status box's text, whatever it shows: before
// a status is chosen that is "STATUS", and nothing is listed.
void SlaScreen::chooseCircle()
{
    const QString circle = sql::text(ui_->Combo4->currentText());
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->Combo3->currentText()) + "' and circle ='" + circle
                 + "' order by fault_id desc");
        combo::clearList(ui_->Combo6);
        combo::addItems(ui_->Combo6, trimmedValues(*db_, "select SSA from ssa where circle='" + circle + "'", "SSA"));
    });
}

void SlaScreen::chooseSsa()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showList("select * from olt_status where Status ='" + sql::text(ui_->Combo3->currentText()) + "' and circle ='"
                 + sql::text(ui_->Combo4->currentText()) + "' and SSA ='" + sql::text(ui_->Combo6->currentText()) + "' order by fault_id desc");
    });
}

// The outage typed into the fault ID box, as stored; one that does not exist changes nothing.
void SlaScreen::showOutage()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        const faults::OutageClosing o = faults::readOutageClosing(
            *db_, "select rfo,on_the_part_of,IP from olt_status where fault_id='" + sql::text(ui_->Text1->text()) + "'");
        if (!o.found) return;
        combo::setText(ui_->Combo1, o.rfo);
        combo::setText(ui_->Combo2, o.party);
        ui_->Label2->setText(o.ip);
    });
}

// No confirmation and no message: the list of outages not closed shows the result.
void SlaScreen::closeOutage()
{
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        db_->execute("update olt_status set rfo='" + sql::text(ui_->Combo1->currentText()) + "',on_the_part_of='" + sql::text(ui_->Combo2->currentText())
                     + "',status='CLOSED'where fault_id='" + sql::text(ui_->Text1->text()) + "'");
        showList(kNotClosed);
    });
    ui_->Text1->setFocus();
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
        RowSet rs = db_->execute("SELECT circle,ssa,equipment, COUNT(equipment) FROM olt_status where down_time between '" + sql::text(ui_->Text2->text())
                                 + "' AND '" + sql::text(ui_->Text3->text()) + "' GROUP BY circle,ssa, equipment HAVING COUNT(equipment) > 1");
        if (auto* report = qobject_cast<NocPerformanceReport*>(navigator_.openScreen("nocPerformanceReport"))) report->showRows(rs);
    });
}

void SlaScreen::exportList() { exportGrid(app_, *ui_->MSHFlexGrid1); }

} // namespace k7t
