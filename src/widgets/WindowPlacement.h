#pragma once
// Where a window of its own appears.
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

} // namespace k7t
