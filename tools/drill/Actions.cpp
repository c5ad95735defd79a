/*
 * Implements the Desk helpers and the small functions that drive screens the way an operator
 * would. Desk opens screens by name, picks one of the shared hot customers, checks which dialog
 * texts were shown, and reads single values straight from the database. The combo, focus and click
 * helpers imitate operator input, so the screens' own handlers run. allActions joins the four desk
 * lists into one.
 */
#include "Actions.h"

#include "core/AppContext.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>

namespace drill {

QWidget* Desk::open(const QString& form)
{
    QWidget* screen = main.openScreen(form);
    // qFatal ends the drill here, so no action ever goes on with a null screen.
    if (!screen) qFatal("drill: the program has no screen %s", qPrintable(form));
    return screen;
}

QString Desk::hotCustomer()
{
    // below(kHotCustomers) yields 0..11, so the number is 1..12, padded to seven digits: 4 gives
    // "k7t0000005".
    return QStringLiteral("k7t%1").arg(below(kHotCustomers) + 1, 7, 10, QLatin1Char('0'));
}

bool Desk::shown(const QString& text) const
{
    return dialogs.texts().contains(text);
}

QString Desk::shownStartingWith(const QString& start) const
{
    for (const QString& t : dialogs.texts())
        if (t.startsWith(start)) return t;
    return {};
}

QString Desk::look(const QString& query)
{
    k7t::Connection c(app.database());
    try {
        c.open();
        k7t::RowSet rs = c.execute(query);
        // Only the first column of the first row is returned. An empty result and any ActionError
        // both give an empty string, which callers treat as nothing found.
        return rs.atEnd() ? QString() : rs.value(0);
    } catch (const k7t::ActionError&) {
        return {};
    }
}

void chooseIndex(QComboBox* box, int index)
{
    if (index < 0 || index >= box->count()) return;
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal a user's choice fires; emitting it
    // runs the screen's choice handler. An out-of-range index does nothing.
    emit box->activated(index);
}

bool chooseText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    if (i < 0) return false;
    chooseIndex(box, i);
    return true;
}

void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // A synthetic focus-out runs the handlers that fire when an operator tabs away, such as
    // loading a record by its number.
    QApplication::sendEvent(field, &out);
}

void click(QWidget* screen, const char* button)
{
    QPushButton* b = field<QPushButton>(screen, button);
    // A disabled button is skipped without notice, as an operator could not press it either.
    if (b->isEnabled()) b->click();
}

QList<Action> allActions()
{
    return complaintActions() + provisioningActions() + faultActions() + slaActions();
}

} // namespace drill
