// The fault desk's actions: workers open faults on the same site and update and close
// the same few open faults.
#include "Actions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace drill {

namespace {

const QString kOpened = QStringLiteral("Fault Submitted Successfully with FT No");

QJsonArray openFault(Desk& d)
{
    QWidget* s = d.open("faultScreen");
    for (const char* box : {"circleCombo", "ssaCombo", "siteCombo", "equipmentCombo", "faultKindCombo"}) chooseIndex(field<QComboBox>(s, box), 0);
    click(s, "openFaultButton");
    const QString told = d.shownStartingWith(kOpened);
    if (told.isEmpty()) return {};
    return {QJsonObject{{"kind", "row"}, {"table", "BTS_FAULT"}, {"column", "FAULT ID"}, {"value", told.mid(kOpened.size())}}};
}

// One of the three latest open faults, loaded by its number as the operator does.
QWidget* loadOpenFault(Desk& d, QString* number)
{
    *number = d.look(QStringLiteral("select [fault id] from BTS_FAULT where STATUS<>'CLOSED' order by [fault id] desc limit 1 offset %1").arg(d.below(3)));
    if (number->isEmpty()) return nullptr;
    QWidget* s = d.open("faultScreen");
    QLineEdit* box = field<QLineEdit>(s, "numberEdit");
    box->setText(*number);
    leave(box);
    return s;
}

// The entry the history box shows after the action is what the operator was told.
QJsonArray writeFault(Desk& d, const char* button, const QString& word)
{
    QString number;
    QWidget* s = loadOpenFault(d, &number);
    if (!s) return {};
    const QString text = "drill " + word + " " + d.mark();
    field<QPlainTextEdit>(s, "noteEdit")->setPlainText(text);
    click(s, button);
    if (!field<QPlainTextEdit>(s, "historyText")->toPlainText().contains("UPDATE: " + text)) return {};
    return {QJsonObject{{"kind", "history"}, {"table", "BTS_FAULT"}, {"id", number}, {"entry", "UPDATE: " + text}}};
}

QJsonArray updateFault(Desk& d) { return writeFault(d, "updateFaultButton", "update"); }
QJsonArray closeFault(Desk& d) { return writeFault(d, "closeFaultButton", "close"); }

} // namespace

QList<Action> faultActions()
{
    return {{"open_fault", 4, openFault}, {"update_fault", 8, updateFault}, {"close_fault", 3, closeFault}};
}

} // namespace drill
