// The complaint desk's actions: several workers register, update and close complaints
// of the same few customers.
#include "Actions.h"


#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace drill {

namespace {

const QString kRegistered = QStringLiteral("Complain Submitted Successfully with Complain No");

QWidget* findCustomer(Desk& d, const QString& id)
{
    QWidget* s = d.open("complaintScreen");
    // Clearing first makes the search start from an empty form rather than the previous customer's
    // fields.
    click(s, "clearButton");
    field<QLineEdit>(s, "userIdEdit")->setText(id);
    click(s, "searchButton");
    return s;
}

void fillIfEmpty(QLineEdit* box, const QString& value)
{
    // Whatever the search loaded is kept; only blanks are filled, so the submission has every
    // required value.
    if (box->text().trimmed().isEmpty()) box->setText(value);
}

QJsonArray search(Desk& d)
{
    findCustomer(d, d.hotCustomer());
    return {};
}

// A customer among the hot ones with no open complaint, when there is one: so that
// registrations happen, and two workers may register for the same customer at once.
QString customerWithoutOpenComplaint(Desk& d)
{
    // Among hot customers k7t0000001 to k7t0000012, this picks those with no complaint other than
    // CLOSED, in id order. The offset below(2) takes the first or the second, so two workers can
    // choose the same one. An empty look, because none is free or the query failed, falls back to
    // a random hot customer.
    const QString free = d.look(QStringLiteral("select c.id from cdata c where c.id between 'k7t0000001' and 'k7t%1' and not exists "
                                               "(select 1 from complain m where m.[user id]=c.id and m.status<>'CLOSED') "
                                               "order by c.id limit 1 offset %2")
                                    .arg(kHotCustomers, 7, 10, QLatin1Char('0'))
                                    .arg(d.below(2)));
    return free.isEmpty() ? d.hotCustomer() : free;
}

QJsonArray registerComplaint(Desk& d)
{
    QWidget* s = findCustomer(d, customerWithoutOpenComplaint(d));
    fillIfEmpty(field<QLineEdit>(s, "customerNameEdit"), "DRILL CUSTOMER");
    QLineEdit* phone = field<QLineEdit>(s, "phoneEdit");
    bool digits = false;
    // toLongLong leaves digits false for empty or non-numeric text, and only then is the phone
    // replaced.
    phone->text().trimmed().toLongLong(&digits);
    if (!digits) phone->setText("9100000001");
    field<QLineEdit>(s, "feNameEdit")->setText("DRILL FE");
    field<QLineEdit>(s, "feMobileEdit")->setText("9700000001");
    field<QComboBox>(s, "newCategoryCombo")->setEditText("SPEED ISSUE");
    QComboBox* circle = field<QComboBox>(s, "circleCombo");
    if (circle->currentText().trimmed().isEmpty()) circle->setEditText("MAHARASHTRA");
    QComboBox* ssa = field<QComboBox>(s, "ssaCombo");
    if (ssa->currentText().trimmed().isEmpty()) ssa->setEditText("PUNE");
    click(s, "submitButton");
    // The acknowledgement begins with kRegistered and is followed directly by the complaint
    // number. mid(kRegistered.size()) takes that remainder as the ID. Without an acknowledgement,
    // nothing is journaled.
    const QString told = d.shownStartingWith(kRegistered);
    if (told.isEmpty()) return {};
    return {QJsonObject{{"kind", "row"}, {"table", "complain"}, {"column", "ID"}, {"value", told.mid(kRegistered.size())}}};
}

// The customer's latest open complaint, in the number box, looked up as the operator does.
QWidget* lookUpLatest(Desk& d, QString* number)
{
    *number = d.look("select max(ID) from complain where [user id]='" + d.hotCustomer() + "' and status<>'CLOSED'");
    // The number comes from the database, but the screen loads it through numberEdit and a focus
    // leave, as an operator would. The result is null when the chosen hot customer has no open
    // complaint.
    if (number->isEmpty()) return nullptr;
    QWidget* s = d.open("complaintScreen");
    click(s, "clearButton");
    QLineEdit* box = field<QLineEdit>(s, "numberEdit");
    box->setText(*number);
    leave(box);
    return s;
}

QJsonArray updateComplaint(Desk& d)
{
    QString number;
    QWidget* s = lookUpLatest(d, &number);
    if (!s) return {};
    const QString text = "drill update " + d.mark();
    field<QPlainTextEdit>(s, "updateTextEdit")->setPlainText(text);
    click(s, "updateButton");
    // Only a shown "COMPLAINT UPDATED" counts. The journaled entry is the history text "Update: "
    // plus the typed text, which carries the action's mark.
    if (!d.shown("COMPLAINT UPDATED")) return {};
    return {QJsonObject{{"kind", "history"}, {"table", "complain"}, {"id", number}, {"entry", "Update: " + text}}};
}

QJsonArray closeComplaint(Desk& d)
{
    QString number;
    QWidget* s = lookUpLatest(d, &number);
    if (!s) return {};
    click(s, "closeButton");
    if (!d.shown("CLOSED SUCCESSFULLY")) return {};
    // After a shown "CLOSED SUCCESSFULLY", the complaint's history must hold " Closed by: "
    // followed by this operator's name.
    return {QJsonObject{{"kind", "history"}, {"table", "complain"}, {"id", number}, {"entry", " Closed by: " + d.op}}};
}

// The AP label asks the page host, which may be slow, fail or never answer.
QJsonArray fetchAp(Desk& d)
{
    QWidget* s = findCustomer(d, d.hotCustomer());
    // The label is clicked only if it exists and is enabled. Nothing is returned for the verdict
    // to check.
    if (auto* label = s->findChild<QAbstractButton*>("apLink"); label && label->isEnabled()) label->click();
    return {};
}

} // namespace

QList<Action> complaintActions()
{
    // Weights in this list sum to 48, with update_complaint at 14 the largest.
    return {{"search_customer", 10, search},
            {"register_complaint", 12, registerComplaint},
            {"update_complaint", 14, updateComplaint},
            {"close_complaint", 8, closeComplaint},
            {"fetch_ap", 4, fetchAp}};
}

} // namespace drill
