#include "screens/reports/CountedList.h"

#include "core/Database.h"
#include "widgets/ResultGrid.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>

namespace k7t {

void showCountedList(Connection& db, const QString& statement, ResultGrid& grid, QLabel& counter)
{
    // A listing of a large table takes a moment: the cursor says the program works.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    RowSet rs = db.execute(statement);
    if (rs.columnCount() == 0) return;
    grid.bind(rs);
    counter.setText("OPEN FAULT: " + QString::number(qMax(0, grid.rows() - 1)));
}

} // namespace k7t
