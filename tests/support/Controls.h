#pragma once
// Finding and working the controls of a screen in tests.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <source_location>
#include <type_traits>

class QComboBox;
class QMdiSubWindow;
class QPlainTextEdit;

namespace k7t {
class ResultGrid;
}

namespace k7t::test {

// Fails the running test at `where` with `message`; the test function goes on.
void failAt(const QString& message, const std::source_location& where);

// The control of `screen` named `name`. A missing one fails the running test at the
// line that asked for it, and a new, empty, hidden control of that name stands in for
// it: the test function runs on against harmless values instead of a null pointer, and
// the other tests of the executable still run.
template <typename T>
T* control(QObject* screen, const char* name, const std::source_location& where = std::source_location::current())
{
    const QString objectName = QString::fromLatin1(name);
    if (screen)
        if (T* found = screen->findChild<T*>(objectName)) return found;
    failAt(QStringLiteral("no %1 named %2 on %3")
               .arg(QString::fromLatin1(T::staticMetaObject.className()), objectName,
                    screen ? screen->objectName() : QStringLiteral("a screen that is gone")),
           where);
    // Owned by the screen, so it goes with it (and is found on the next look-up).
    // Without a screen it is left to the end of the (failed) run.
    T* standIn = nullptr;
    if constexpr (std::is_base_of_v<QWidget, T>) standIn = new T(qobject_cast<QWidget*>(screen));
    else standIn = new T(screen);
    standIn->setObjectName(objectName);
    return standIn;
}

// Chooses `item` in the list as the operator does (the box's choice action runs);
// fails the test when the list has no such item.
void choose(QComboBox* box, const QString& item, const std::source_location& where = std::source_location::current());
// The list's items in order.
QStringList items(const QComboBox* box);
// The field that the label showing `caption` names (its buddy); null when no label
// shows that caption or it names no field.
QWidget* buddyOf(const QWidget* screen, const QString& caption);
// The main window's frame that a child screen stands in; null for a window of its own.
QMdiSubWindow* frameOf(const QWidget* screen);
// Focus leaves the field as when the operator tabs on.
void leave(QWidget* field);
// The values of a grid's column below the header row.
QStringList column(const ResultGrid* grid, int col);
// What the mouse selects in a text box from a click at its start to a shift-click at
// the bottom of the view scrolled to its end, line breaks as "\n": the whole text, when
// it all can be reached.
QString selectedByMouseToEnd(QPlainTextEdit* box);
// A complaint history of at least `size` characters: entries as the complaint screen
// appends them.
QString longHistory(int size);

} // namespace k7t::test
