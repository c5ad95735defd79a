#include "widgets/FieldKeys.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QShortcut>

namespace k7t {

void focusNextControl(QWidget* from)
{
    QWidget* w = from;
    // An editable combo box's line edit sits in the chain behind its box.
    while ((w = w->nextInFocusChain()) && w != from) {
        if (w->isAncestorOf(from) || from->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(from->window())) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void FieldKeys::enterMovesNext(std::initializer_list<QWidget*> fields)
{
    for (QWidget* field : fields) {
        auto* filter = new FieldKeys(field);
        filter->enterMovesNext_ = true;
        field->installEventFilter(filter);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
    }
}

void FieldKeys::onFocusLost(QWidget* field, std::function<void()> action)
{
    auto* filter = new FieldKeys(field);
    filter->focusLost_ = std::move(action);
    field->installEventFilter(filter);
}

void FieldKeys::onDoubleClick(QWidget* field, std::function<void()> action)
{
    auto* filter = new FieldKeys(field);
    filter->doubleClick_ = std::move(action);
    // A multi-line box takes its mouse events in its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field)) area->viewport()->installEventFilter(filter);
    else field->installEventFilter(filter);
}

void FieldKeys::onClick(QWidget* field, std::function<void()> action)
{
    auto* filter = new FieldKeys(field);
    filter->click_ = std::move(action);
    field->installEventFilter(filter);
}

void FieldKeys::buttonsAnswerEnter(QWidget* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        auto* filter = new FieldKeys(button);
        filter->enterPresses_ = true;
        button->installEventFilter(filter);
    }
}

void FieldKeys::escapeCloses(QWidget* window)
{
    // Two shortcuts of one key in one window would each leave the key to the other.
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (shortcut->key() == QKeySequence(Qt::Key_Escape)) return;
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window, &QWidget::close);
}

namespace {

// A key moves the focus or presses a control: the window shows its focus frames again
// (a mouse click hides them, and only Tab itself would bring them back).
void keyboardAtWork(QObject* control)
{
    static_cast<QWidget*>(control)->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

bool FieldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (enterMovesNext_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            keyboardAtWork(parent());
            focusNextControl(static_cast<QWidget*>(parent()));
            return true;
        }
    }
    if (enterPresses_ && event->type() == QEvent::KeyPress && watched == parent()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            keyboardAtWork(parent());
            static_cast<QAbstractButton*>(parent())->click();
            return true;
        }
    }
    if (focusLost_ && event->type() == QEvent::FocusOut && watched == parent()) {
        // Only the operator moving on counts: not a list popping up, not a switch to
        // another application, not the window going away.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const auto* field = static_cast<QWidget*>(parent());
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && field->isVisible()) focusLost_();
    }
    if (doubleClick_ && event->type() == QEvent::MouseButtonDblClick) doubleClick_();
    if (click_ && event->type() == QEvent::MouseButtonRelease && watched == parent()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && static_cast<QWidget*>(parent())->rect().contains(mouse->position().toPoint())) click_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace k7t
