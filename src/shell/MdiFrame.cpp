#include "shell/MdiFrame.h"

#include <QPainter>

namespace k7t {

MdiFrame::MdiFrame(QWidget* parent) : QMdiArea(parent) { setBackground(Qt::white); }

void MdiFrame::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    QPainter p(viewport());
    const int size = qMin(viewport()->width(), viewport()->height()) / 3;
    if (size < 32) return;
    p.setOpacity(0.08);
    // The window's icon, which is the program's.
    windowIcon().paint(&p, QRect(viewport()->rect().center() - QPoint(size / 2, size / 2), QSize(size, size)));
}

} // namespace k7t
