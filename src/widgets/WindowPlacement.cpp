#include "widgets/WindowPlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace k7t {

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // On a small screen (a laptop, a large scale factor) the window takes what there is.
    const QRect free = screen->availableGeometry();
    window->resize(window->size().boundedTo(free.size()).expandedTo(window->minimumSizeHint()));
    window->move(free.center() - window->rect().center());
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
        if (event->type() == QEvent::Close && watched == parent()) {
            QDir().mkpath(QFileInfo(file_).absolutePath());
            QSettings places(file_, QSettings::IniFormat);
            const auto* window = static_cast<QWidget*>(watched);
            places.setValue(window->objectName() + QStringLiteral("/geometry"), window->saveGeometry());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString file_;
};

} // namespace

bool restorePlace(QWidget* window, const QString& folder)
{
    if (folder.isEmpty()) return false;
    window->installEventFilter(new PlaceKeeper(window, folder));
    const QSettings places(placesFile(folder), QSettings::IniFormat);
    const QByteArray geometry = places.value(window->objectName() + QStringLiteral("/geometry")).toByteArray();
    // A place on a screen that is gone is moved onto the screen there is.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

} // namespace k7t
