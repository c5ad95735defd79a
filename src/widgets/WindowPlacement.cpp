/*
 * Centres top-level windows on the primary screen or over another window, kept inside the screen's
 * available area, and keeps each window's geometry in an INI file in a given folder, keyed by its
 * object name. restorePlace() attaches a PlaceKeeper that writes the geometry at each Close event,
 * then applies any geometry already stored. showOwnWindow() marks the window with a dynamic
 * property and sets up Escape, placement and keeping only on the first call; every call
 * un-minimises, shows, raises and activates it. windowsOfTheirOwn() finds the marked windows again
 * through that property.
 */
#include "widgets/WindowPlacement.h"

#include "widgets/FieldKeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace k7t {

namespace {

// Marks a window shown by showOwnWindow.
const char* const kOwnWindow = "k7tOwnWindow";

// Centres `window` on `centre`, within `free`. On a small screen (a laptop, a large
// scale factor) the window takes what there is.
void placeWithin(QWidget* window, const QRect& free, const QPoint& centre)
{
    // The window shrinks to the free area but never below its minimum size hint, so on a very
    // small screen it can still be larger than the area.
    window->resize(window->size().boundedTo(free.size()).expandedTo(window->minimumSizeHint()));
    // The frame size, title bar and borders included, is what has to fit, because move() places
    // the frame's top-left corner.
    QRect place(QPoint(), window->frameGeometry().size());
    place.moveCenter(centre);
    // qMax keeps the upper bound at or above free.left() when the window is wider than the area,
    // which pins the left edge there. Example: free x from 0 to 1279, width 400, centre x 1200
    // gives left 1000; the bound 1279 - 400 + 1 = 880 moves it to 880, so the right edge ends at
    // 1279.
    place.moveLeft(qBound(free.left(), place.left(), qMax(free.left(), free.right() - place.width() + 1)));
    place.moveTop(qBound(free.top(), place.top(), qMax(free.top(), free.bottom() - place.height() + 1)));
    window->move(place.topLeft());
}

} // namespace

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    placeWithin(window, screen->availableGeometry(), screen->availableGeometry().center());
}

void centreOver(QWidget* window, const QWidget* over)
{
    const QRect frame = over->frameGeometry();
    const QScreen* screen = over->screen();
    // A widget not yet on any screen falls back to the primary one; with no screen at all the
    // window is left where it is.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    placeWithin(window, screen->availableGeometry(), frame.center());
}

namespace {

QString placesFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("window-places.ini")); }

// Keeps the window's place in the file as the window closes.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* window, const QString& folder) : QObject(window), file_(placesFile(folder)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the Close of the window that owns this keeper is stored; the folder is made first
        // so the file can be written in it.
        if (event->type() == QEvent::Close && watched == parent()) {
            QDir().mkpath(QFileInfo(file_).absolutePath());
            QSettings places(file_, QSettings::IniFormat);
            const auto* window = static_cast<QWidget*>(watched);
            places.setValue(window->objectName() + QStringLiteral("/geometry"), window->saveGeometry());
        }
        // The event is passed on and never consumed, so the window still closes.
        return QObject::eventFilter(watched, event);
    }

private:
    QString file_;
};

} // namespace

bool restorePlace(QWidget* window, const QString& folder)
{
    // Without a folder no keeper is installed, so nothing is kept for this window.
    if (folder.isEmpty()) return false;
    window->installEventFilter(new PlaceKeeper(window, folder));
    const QSettings places(placesFile(folder), QSettings::IniFormat);
    const QByteArray geometry = places.value(window->objectName() + QStringLiteral("/geometry")).toByteArray();
    // A place on a screen that is gone is moved onto the screen there is.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

void showOwnWindow(QWidget* window, const QWidget* over, const QString& folder)
{
    // The property makes the setup run once per window, so later calls only bring it to the front.
    if (!window->property(kOwnWindow).toBool()) {
        window->setProperty(kOwnWindow, true);
        FieldKeys::escapeCloses(window);
        if (!restorePlace(window, folder) && over) centreOver(window, over->window());
    }
    // Only the minimised flag is cleared, so a maximised window stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QList<QWidget*> windowsOfTheirOwn()
{
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kOwnWindow).toBool() && w->isVisible()) open << w;
    // Equal titles are ordered by object name, so the list has a stable order.
    std::sort(open.begin(), open.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->windowTitle(), a->objectName()) < std::pair(b->windowTitle(), b->objectName());
    });
    return open;
}

} // namespace k7t
