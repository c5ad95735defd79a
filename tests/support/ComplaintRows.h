#pragma once
// Complaint rows for tests of the complaint screens, written straight to the table;
// each test names only the columns it is about.
#include "support/Controls.h"
#include "support/TestApp.h"

#include "core/SqlText.h"

#include <QApplication>
#include <QLineEdit>

namespace k7t::test {

struct ComplaintRow {
    QString name = "CUSTOMER";
    QString status = "NEW";
    int pending = 0;
    QString circle = "MAHARASHTRA";
    QString ssa = "PUNE";
    QString srv = "FTTH";
    QString user = "user1";
    QString issued = "9-Dec-21 3:5 PM";
    QString closed = "4/4/1990 12:00:00 AM";
    QString ne = "op1";
    QString description = "SPEED ISSUE";
    QString fe = "FE ONE";
    QString feMobile = "9700000001";
    QString mobile = "9100000001";
    QString address = "1, MAIN ROAD";
    QString ap = "PUNE-AP-01";
    QString cat = "NA";
};

// Inserts the complaint and returns its number.
inline QString addComplaint(TestApp& t, const ComplaintRow& c)
{
    auto q = [](const QString& v) { return "'" + sql::text(v) + "'"; };
    t.exec("insert into complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,[user id],circle,ap,ne,cat,srv) values("
           + QStringList{q(c.name), q(c.mobile), q(c.issued), q(c.description), q(c.status), q(c.closed), q(c.ssa), q(c.fe), q(c.feMobile),
                         QString::number(c.pending), q(c.address), q(c.user), q(c.circle), q(c.ap), q(c.ne), q(c.cat), q(c.srv)}
                 .join(',')
           + ")");
    return t.value("select max(ID) from complain");
}

// The operator types the number into the complaint box of the complaint screen `on`
// and leaves the box, which looks the complaint up.
inline void lookUpComplaint(QWidget* on, const QString& number)
{
    QApplication::setActiveWindow(on);
    QTRY_VERIFY(on->isActiveWindow());
    auto* box = control<QLineEdit>(on, "numberEdit");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setText(number);
    control<QLineEdit>(on, "complaintNameEdit")->setFocus();
    QTRY_VERIFY(!box->hasFocus());
}

} // namespace k7t::test
