#include "shell/ScreenScroller.h"

#include <QCloseEvent>

namespace k7t {

ScreenScroller::ScreenScroller(QWidget* screen, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The frame takes no focus of its own: the screen's first field keeps it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(screen);
    setWindowTitle(screen->windowTitle());
    setWindowIcon(screen->windowIcon());
    connect(screen, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

void ScreenScroller::closeEvent(QCloseEvent* event)
{
    if (widget() && !widget()->close()) event->ignore();
    else event->accept();
}

} // namespace k7t
