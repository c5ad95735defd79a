/*
 * Implements Dialogs with modal QMessageBox instances over the active window; exec() returns only
 * once the operator answers.
 */
#include "widgets/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace k7t {

void MessageBoxDialogs::message(MessageKind kind, const QString& text, const QString& title)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Any other kind shows no icon.
    if (kind == MessageKind::Information) icon = QMessageBox::Information;
    if (kind == MessageKind::Exclamation) icon = QMessageBox::Warning;
    QMessageBox box(icon, Dialogs::shownTitle(title), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxDialogs::ask(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, Dialogs::shownTitle(title), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Any answer but Yes, however the box is closed, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace k7t
