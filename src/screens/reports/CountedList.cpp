#include "screens/reports/CountedList.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "widgets/ResultGrid.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScopeGuard>

namespace k7t {

namespace {
QString counted(int rows) { return "OPEN FAULT: " + QString::number(qMax(0, rows)); }
} // namespace

void showCountedList(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid, QLabel& counter, bool recount)
{
    // The counter follows one listing at a time: the one still coming ends here.
    if (grid.isReading()) {
        grid.stopReading();
        counter.setText(counted(grid.rows() - 1) + " (LIST INCOMPLETE)");
    }
    QObject::disconnect(&grid, nullptr, &counter, nullptr);
    {
        // The first screenful may take a moment on a large table: the cursor says the
        // program works.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        try {
            grid.stream(db.config(), statement);
        } catch (const ActionError&) {
            if (db.style() == Connection::Style::ReportErrors) throw;
            return;
        }
    }
    if (!recount) return;
    const auto ended = [&grid, &counter, &dialogs](const QString& failure) {
        QObject::disconnect(&grid, nullptr, &counter, nullptr);
        if (failure.isEmpty()) {
            counter.setText(counted(grid.rows() - 1));
            return;
        }
        counter.setText(counted(grid.rows() - 1) + " (LIST INCOMPLETE)");
        dialogs.exclamation("THE LIST IS INCOMPLETE: " + failure);
    };
    if (!grid.isReading()) {
        ended(grid.readFailure());
        return;
    }
    counter.setText(counted(grid.rows() - 1) + " …");
    QObject::connect(&grid, &ResultGrid::rowsRead, &counter, [&counter](int rows) { counter.setText(counted(rows) + " …"); });
    QObject::connect(&grid, &ResultGrid::readEnded, &counter, ended);
}

} // namespace k7t
