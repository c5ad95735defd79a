#include "widgets/TextCombo.h"

#include <QCompleter>
#include <QLineEdit>

namespace k7t {

TextCombo::TextCombo(QWidget* parent) : QComboBox(parent)
{
    auto* edit = new QLineEdit(this);
    // A line edit that has a completer keeps it; an empty one completes nothing.
    edit->setCompleter(new QCompleter(edit));
    setLineEdit(edit);
}

} // namespace k7t
