#pragma once
// The screens' combo boxes: a list to choose from over a text box to type into, as
// the old screens' combo boxes were. What the operator types stays as typed: the box
// completes nothing from its list, and it is made without the completer's models,
// which made an editable box several times as costly to create (a screen has up to
// nine of them, made anew at every opening). The box's placeholder text shows greyed
// in its empty text box, as a line edit's does.
#include <QComboBox>

namespace k7t {

class TextCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TextCombo(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace k7t
