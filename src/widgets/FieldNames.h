#pragma once
// How assistive technology names the inputs of a screen: each input whose label names
// it as buddy is named by that label's caption (a combo box would otherwise be read by
// its current value, on every platform the same) and shows the label's tooltip, where
// the input has none of its own. A label that shows a value (a customer's name) stays
// read by its value; the caption that names it becomes its description.
#include <QString>

class QWidget;

namespace k7t {

// Applies the above to every labelled input of `screen`, and names the text box of an
// editable box named without a label by the box's name; run once the screen is built.
void nameFieldsByLabels(QWidget* screen);

// From now on every combo box is read by its name (see above). Run before the first
// screen with a combo box is built: a box already read keeps the reading it had.
void readComboBoxesByName();

// A caption as it is read: without the '&' that marks its shortcut ("&&" reads as
// "&"), without surrounding blanks and the colon that ends it ("SSA :" reads "SSA").
QString captionText(const QString& caption);

// The caption of the label that names `field` (its buddy) in the field's window, as
// it is read; the field's accessible name when no label names it.
QString captionOf(const QWidget* field);

} // namespace k7t
