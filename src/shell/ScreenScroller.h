#pragma once
// The frame of a child screen inside the main window: the screen keeps the size its
// layout needs and scrolls when the window is smaller (a laptop, a large font scale).
// Closing the frame closes the screen first, so a screen that holds its close (a wait
// still running) holds the frame too.
#include <QScrollArea>

namespace k7t {

class ScreenScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit ScreenScroller(QWidget* screen, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace k7t
