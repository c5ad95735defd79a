#include "widgets/TextCombo.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

namespace k7t {

TextCombo::TextCombo(QWidget* parent) : QComboBox(parent)
{
    auto* edit = new QLineEdit(this);
    // A line edit that has a completer keeps it; an empty one completes nothing.
    edit->setCompleter(new QCompleter(edit));
    setLineEdit(edit);
}

// An editable box shows its text box, not the placeholder that QComboBox paints only
// for a box without one: the text box shows it, once the properties are set.
bool TextCombo::event(QEvent* event)
{
    if (event->type() == QEvent::Polish && lineEdit() && lineEdit()->placeholderText().isEmpty())
        lineEdit()->setPlaceholderText(placeholderText());
    return QComboBox::event(event);
}

} // namespace k7t
