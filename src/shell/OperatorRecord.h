#pragma once
// An operator's row of CRM, read by column name; the values trimmed, as the login and
// the password change compare and show them.
#include <QString>

namespace k7t {

class RowSet;

struct OperatorRecord {
    QString name;
    QString password;
    QString sessionMac; // MAC: the workstation that holds the session, "NA" for none

    static OperatorRecord from(const RowSet& row);
};

} // namespace k7t
