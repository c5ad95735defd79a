#include "screens/reports/CountedList.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "widgets/ResultGrid.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>

namespace k7t {

namespace {

QString counted(int rows) { return "OPEN FAULT: " + QString::number(qMax(0, rows)); }

// What follows the listing in a grid (its counter, the message of its failure): a child
// of the grid, which goes with the next listing.
class ListFollower : public QObject {
public:
    ListFollower(ResultGrid& grid, QLabel* counter) : QObject(&grid), counter(counter) { setObjectName(kName); }
    static constexpr const char* kName = "listFollower";
    QPointer<QLabel> counter;
    QElapsedTimer shown; // since the counter last changed
};

// Ends the listing still coming in `grid`, its counter marked incomplete.
void endEarlierListing(ResultGrid& grid)
{
    auto* earlier = static_cast<ListFollower*>(grid.findChild<QObject*>(ListFollower::kName, Qt::FindDirectChildrenOnly));
    if (!earlier) return;
    if (grid.isReading()) {
        grid.stopReading();
        if (earlier->counter) earlier->counter->setText(counted(grid.rows() - 1) + " (LIST INCOMPLETE)");
    }
    delete earlier;
}

bool follow(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid, QLabel* counter)
{
    endEarlierListing(grid);
    {
        // The first screenful may take a moment on a large table: the cursor says the
        // program works.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        try {
            grid.stream(db.config(), statement);
        } catch (const ActionError&) {
            if (db.style() == Connection::Style::ReportErrors) throw;
            return false;
        }
    }
    const auto ended = [&grid, &dialogs, counter = QPointer(counter)](const QString& failure) {
        if (counter) counter->setText(counted(grid.rows() - 1) + (failure.isEmpty() ? QString() : QStringLiteral(" (LIST INCOMPLETE)")));
        if (!failure.isEmpty()) dialogs.exclamation("THE LIST IS INCOMPLETE: " + failure);
    };
    if (!grid.isReading()) {
        ended(grid.readFailure());
        return true;
    }
    auto* follower = new ListFollower(grid, counter);
    if (counter) {
        // The count climbs a few times a second: readable, and the window is not laid
        // out again for every block of rows.
        counter->setText(counted(grid.rows() - 1) + " …");
        follower->shown.start();
        QObject::connect(&grid, &ResultGrid::rowsRead, follower, [follower](int rows) {
            if (!follower->counter || follower->shown.elapsed() < 250) return;
            follower->counter->setText(counted(rows) + " …");
            follower->shown.restart();
        });
    }
    QObject::connect(&grid, &ResultGrid::readEnded, follower, [ended, follower](const QString& failure) {
        follower->deleteLater();
        ended(failure);
    });
    return true;
}

} // namespace

bool streamList(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid)
{
    return follow(db, dialogs, statement, grid, nullptr);
}

void showCountedList(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid, QLabel& counter, bool recount)
{
    follow(db, dialogs, statement, grid, recount ? &counter : nullptr);
}

} // namespace k7t
