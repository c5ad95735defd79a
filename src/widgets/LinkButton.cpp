#include "widgets/LinkButton.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace k7t {

namespace {
// Where a label puts a single line of text.
constexpr Qt::Alignment kAlignment = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kTextFlags = int(kAlignment) | Qt::TextShowMnemonic;
} // namespace

LinkButton::LinkButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click leaves the focus where it was, as a label's click does.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LinkButton::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    if (accessibleDescription().isEmpty()) setAccessibleDescription(text);
    updateGeometry();
    update();
}

QSize LinkButton::sizeHint() const
{
    return fontMetrics().size(kTextFlags, shown()).grownBy(contentsMargins());
}

QSize LinkButton::minimumSizeHint() const { return sizeHint(); }

void LinkButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    const QRect area = contentsRect();
    p.drawItemText(area, kTextFlags, palette(), isEnabled(), shown(), text().isEmpty() ? QPalette::PlaceholderText : foregroundRole());
    if (!hasFocus()) return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->itemTextRect(fontMetrics(), area, kTextFlags, isEnabled(), shown()).adjusted(-1, 0, 1, 0) & rect();
    focus.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

// Space is a button's key; Enter is a link's.
void LinkButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace k7t
