/*
 * A screen where the operator picks a circle, an SSA or a service. Each choice streams the
 * matching active sites into sitesGrid and counts the matching subscribers' statuses onto six
 * labels. All database work runs through db_->run with ReportErrors, so the first error is
 * reported through dialogs and ends the action. Both the export button and the grid's own export
 * request lead to exportGrid.
 */
#include "screens/reports/UserApStatus.h"

#include "core/AppContext.h"
#include "widgets/ComboLists.h"
#include "core/SqlText.h"
#include "export/GridExport.h"
#include "screens/reports/CountedList.h"
#include "screens/reports/StatusCounts.h"
#include "ui_UserApStatus.h"

namespace k7t {

using Style = Connection::Style;

namespace {

// This is the base site query; callers append their conditions, each starting with "and" or "AND".
// Sites named NA are left out.
const QString kActiveSites = QStringLiteral("select * from BTS where STATUS='ACTIVE' AND SITE_NAME<>'NA'");

} // namespace

UserApStatus::UserApStatus(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::UserApStatus>()), db_(app.connection())
{
    ui_->setupUi(this);
    connect(ui_->circleCombo, &QComboBox::activated, this, &UserApStatus::circleChosen);
    connect(ui_->ssaCombo, &QComboBox::activated, this, &UserApStatus::ssaChosen);
    connect(ui_->serviceCombo, &QComboBox::activated, this, &UserApStatus::serviceChosen);
    connect(ui_->exportButton, &QPushButton::clicked, this, &UserApStatus::exportSites);
    connect(ui_->sitesGrid, &ResultGrid::exportRequested, this, &UserApStatus::exportSites);
    load();
}

UserApStatus::~UserApStatus() = default;

// Every action reports its first error and ends there.
void UserApStatus::load()
{
    combo::setText(ui_->circleCombo, "SELECT CIRCLE");
    combo::setText(ui_->ssaCombo, "SELECT SSA");
    combo::setText(ui_->serviceCombo, "SERVICE");
    combo::addItems(ui_->serviceCombo, {"FTTH", "BBOWIFI"});
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        // The circle list is filled from the CIRCLE table, with the values trimmed.
        combo::addItems(ui_->circleCombo, trimmedValues(*db_, "select CIRCLE from CIRCLE", "CIRCLE"), true);
    });
}

// The service counted is the text the service box shows: "SERVICE" until one is chosen.
void UserApStatus::circleChosen()
{
    // Each combo value passes through sql::text before it is placed inside quotes in the
    // statements below.
    const QString circle = sql::text(ui_->circleCombo->currentText());
    // The SSA list is cleared so that it holds only the SSAs of the new circle.
    combo::clearList(ui_->ssaCombo);
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        combo::addItems(ui_->ssaCombo, trimmedValues(*db_, "select SSA from ssa where circle='" + circle + "'", "SSA"), true);
        // The sites of the circle are listed by name, and the subscriber counts are limited to the
        // circle and to the service text shown at this moment.
        showChoice(kActiveSites + " and circle='" + circle + "' order by SITE_NAME asc",
                   "select STATUS,POLICY from cdata where circle='" + circle + "' AND SERVICE='" + sql::text(ui_->serviceCombo->currentText()) + "'");
    });
}

void UserApStatus::ssaChosen()
{
    const QString circle = sql::text(ui_->circleCombo->currentText());
    const QString ssa = sql::text(ui_->ssaCombo->currentText());
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        showChoice(kActiveSites + " and circle='" + circle + "' AND SSA='" + ssa + "'order by SITE_NAME asc",
                   "select STATUS,POLICY from cdata where circle='" + circle + "' AND SSA='" + ssa + "' AND SERVICE='"
                       + sql::text(ui_->serviceCombo->currentText()) + "'");
    });
}

// A service counts over every circle: FTTH, or every subscriber who is not FTTH.
void UserApStatus::serviceChosen()
{
    // The service box holds FTTH and BBOWIFI, so BBOWIFI takes the service<>'FTTH' branch.
    const bool ftth = ui_->serviceCombo->currentText() == QLatin1String("FTTH");
    db_->run(Style::ReportErrors, app_.dialogs(), [&] {
        // For FTTH, only active sites whose equipment type is OLT are listed.
        if (ftth) showChoice(kActiveSites + " AND EQUIPMENT_TYPE='OLT'", "select STATUS,POLICY from cdata where service='FTTH'");
        else showChoice(kActiveSites, "select STATUS,POLICY from cdata where service<>'FTTH'");
    });
}

void UserApStatus::showChoice(const QString& sites, const QString& subscribers)
{
    // The result is not checked. If streamList throws, showChoice ends here, and the count labels
    // keep the previous choice's figures.
    streamList(*db_, app_.dialogs(), sites, *ui_->sitesGrid);
    // The counts come from a separate, blocking query while the site grid goes on filling in the
    // background.
    RowSet rows = db_->execute(subscribers);
    showCounts(countStatuses(rows));
}

void UserApStatus::showCounts(const StatusCounts& counts)
{
    ui_->activeLabel->setText("ACTIVE: " + QString::number(counts.active));
    ui_->allUsersLabel->setText("ALL USER: " + QString::number(counts.all));
    ui_->inactiveLabel->setText("INACTIVE: " + QString::number(counts.inactive));
    ui_->suspendedLabel->setText("SUSPENDED: " + QString::number(counts.suspended));
    ui_->markedForDeletionLabel->setText("MFD: " + QString::number(counts.markedForDeletion));
    ui_->deletedLabel->setText("DELETED: " + QString::number(counts.deleted));
}

// Its result is ignored, because exportGrid itself tells the operator why an export failed.
void UserApStatus::exportSites() { exportGrid(app_, *ui_->sitesGrid); }

} // namespace k7t
