#pragma once
// Where a window of its own appears.
#include <QList>

class QString;
class QWidget;

namespace k7t {

// Moves `window` so that it stands in the middle of the primary screen's free area,
// made smaller first where it is larger than that area.
void centreOnScreen(QWidget* window);

// Puts `window` where it stood when it last closed on this workstation (size, place,
// maximised), kept by its object name in `folder`; true when it had such a place, and
// then it is shown as it was. From now on its place is kept each time it closes.
bool restorePlace(QWidget* window, const QString& folder);

// Moves `window` so that it stands centred over `over` (a window), within the free area
// of the screen `over` stands on, made smaller first where it is larger than that area.
void centreOver(QWidget* window, const QWidget* over);

// Shows `window`, a window of its own, in front and active. The first time, it stands
// where it last closed on this workstation (kept in `folder`), else centred over
// `over`; Escape closes it; and it is one of windowsOfTheirOwn() while it is open.
void showOwnWindow(QWidget* window, const QWidget* over, const QString& folder);

// The windows shown by showOwnWindow that are open now, by title.
QList<QWidget*> windowsOfTheirOwn();

} // namespace k7t
