/*
 * Fills the NOC performance window. `report` first clears the grid and resets the three figure
 * labels to their bare captions. Then, in one run that ignores errors, it lists per operator how
 * many complaints were closed and sets each figure from `count`. `showList` reuses the same grid
 * for any statement and leaves the figures alone. The export button and the grid's own export
 * request both export the grid.
 */
#include "screens/complaints/NocPerformanceReport.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "widgets/WindowPlacement.h"
#include "export/GridExport.h"
#include "screens/reports/CountedList.h"
#include "ui_NocPerformanceReport.h"

namespace k7t {

namespace {
const QString kLogged = QStringLiteral("TOTAL COMPLAIN LOGGED ");
const QString kClosed = QStringLiteral("TOTAL COMPLAIN CLOSED ");
const QString kCarried = QStringLiteral("CARRY FORWARDED BY PREVIOUS DAY ");
} // namespace

NocPerformanceReport::NocPerformanceReport(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::NocPerformanceReport>()), db_(app.connection())
{
    ui_->setupUi(this);
    ui_->reportGrid->setColumnWidthTwips(0, 4000);
    connect(ui_->exportButton, &QPushButton::clicked, this, &NocPerformanceReport::exportList);
    connect(ui_->reportGrid, &ResultGrid::exportRequested, this, &NocPerformanceReport::exportList);
    centreOnScreen(this);
}

NocPerformanceReport::~NocPerformanceReport() = default;

// The value of the statement's last row; none when the statement failed.
std::optional<QString> NocPerformanceReport::count(const QString& statement)
{
    RowSet rs = db_->execute(statement);
    // A result with no columns is taken as a failed statement. The matching label then keeps its
    // bare caption.
    if (rs.columnCount() == 0) return std::nullopt;
    QString value;
    // For a single-row count this is the count itself. Zero rows give an empty string, not none.
    for (; !rs.atEnd(); rs.next()) value = rs.value(0);
    return value;
}

// Errors are ignored step by step. The figures of an earlier report are taken away
// first, so a step that fails shows no figure rather than one of another period.
void NocPerformanceReport::report(const QString& from, const QString& to)
{
    // Both bounds go through `sql::text` before being placed in the statements.
    const QString a = sql::text(from);
    const QString b = sql::text(to);
    ui_->reportGrid->clearGrid();
    ui_->loggedLabel->setText(kLogged);
    ui_->closedLabel->setText(kClosed);
    ui_->carriedLabel->setText(kCarried);
    db_->run(Connection::Style::IgnoreErrors, app_.dialogs(), [&] {
        // Only operators who closed more than one complaint are listed. One with exactly one
        // closure in the period does not appear.
        streamList(*db_, app_.dialogs(),
                   "SELECT NE, COUNT(NE) FROM COMPLAIN where [CLOSE DATE] between '" + a + "' AND '" + b + "' GROUP BY NE HAVING COUNT(NE) > 1",
                   *ui_->reportGrid);
        if (auto n = count("select count(id) from complain where [issue DATE] between '" + a + "' AND '" + b + "'"))
            ui_->loggedLabel->setText(kLogged + *n);
        if (auto n = count("select count(id) from complain where [CLOSE DATE] between '" + a + "' AND '" + b + "'"))
            ui_->closedLabel->setText(kClosed + *n);
        // Complaints issued before the period's start and not closed now. This is status at the
        // time the report is made, not at the period's start.
        if (auto n = count("select count(id) from complain where [ISSUE DATE] < '" + a + "' AND STATUS <>'CLOSED'"))
            ui_->carriedLabel->setText(kCarried + *n);
    });
    // The window is brought forward even when some figures failed.
    show();
    raise();
    activateWindow();
}

void NocPerformanceReport::showList(Connection& db, const QString& statement)
{
    streamList(db, app_.dialogs(), statement, *ui_->reportGrid);
    show();
    raise();
    activateWindow();
}

void NocPerformanceReport::exportList() { exportGrid(app_, *ui_->reportGrid); }

} // namespace k7t
