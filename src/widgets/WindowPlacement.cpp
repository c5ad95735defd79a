#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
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

} // namespace k7t
