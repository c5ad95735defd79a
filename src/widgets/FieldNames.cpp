#include "widgets/FieldNames.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace k7t {

QString captionText(const QString& caption)
{
    QString read;
    read.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        else if (caption.at(i) == QLatin1Char('&')) continue;
        read += caption.at(i);
    }
    read = read.trimmed();
    while (read.endsWith(QLatin1Char(':'))) read = read.chopped(1).trimmed();
    return read;
}

QString captionOf(const QWidget* field)
{
    for (const QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field) return captionText(label->text());
    return field->accessibleName();
}

namespace {

// A combo box as assistive technology reads it: by its name where it has one, its
// current text as its value. (Qt's own reading names a box by its current text on
// some platforms, whatever name the box was given.) Otherwise as Qt reads it: the
// list and, in an editable box, the text box as its parts, opened by its actions.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child->object() == box()->view()) return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QLineEdit* edit = box()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint()), edit->size()).contains(x, y)) return child(1);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return box()->lineEdit() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const QString value = box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        if (t == QAccessible::Value) return value;
        if (t == QAccessible::Accelerator) return QKeySequence(Qt::AltModifier | Qt::Key_Down).toString(QKeySequence::NativeText);
        const QString own = QAccessibleWidget::text(t); // the name given, else the label's caption
        return own.isEmpty() && t == QAccessible::Name ? value : own;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) return;
        if (box()->view()->isVisible()) box()->hidePopup();
        else box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedComboBoxes(const QString&, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    return box ? new NamedComboBox(box) : nullptr;
}

} // namespace

void readComboBoxesByName()
{
    static const bool installed = (QAccessible::installFactory(namedComboBoxes), true);
    Q_UNUSED(installed);
}

void nameFieldsByLabels(QWidget* screen)
{
    readComboBoxesByName();
    for (const QLabel* label : screen->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (!field) continue;
        const QString caption = captionText(label->text());
        if (qobject_cast<QLabel*>(field)) {
            // A label that shows a value is read by its value; the caption says what it is.
            field->setAccessibleDescription(caption);
        } else {
            field->setAccessibleName(caption);
            // The text box inside an editable box or a date box is read by the same name.
            for (QLineEdit* part : field->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) part->setAccessibleName(caption);
        }
        if (field->toolTip().isEmpty()) field->setToolTip(label->toolTip());
    }
    // A box named without a label (its caption is a button of its own) names its text
    // box the same.
    for (QComboBox* box : screen->findChildren<QComboBox*>()) {
        QLineEdit* part = box->lineEdit();
        if (part && part->accessibleName().isEmpty()) part->setAccessibleName(box->accessibleName());
    }
}

} // namespace k7t
