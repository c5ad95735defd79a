#pragma once
// Where a window of its own first appears.
class QWidget;

namespace k7t {

// Moves `window` so that it stands in the middle of the primary screen's free area,
// made smaller first where it is larger than that area.
void centreOnScreen(QWidget* window);

} // namespace k7t
