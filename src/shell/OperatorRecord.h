#pragma once
// An operator's row of CRM, read by column name; the values trimmed, as the login and
// the password change show them.
#include <QString>

namespace k7t {

class Connection;
class RowSet;

struct OperatorRecord {
    QString name;
    QString sessionMac; // MAC: the workstation that holds the session, "NA" for none

    static OperatorRecord from(const RowSet& row);

    // The operator's rows whose user ID and password are these, as the login asks for
    // them: the database compares both by its collation (under the usual one neither
    // letter case nor trailing blanks count). The password change asks the same of the
    // old password, so a password that logs in is one that may be changed, and no other.
    static RowSet withPassword(Connection& db, const QString& userId, const QString& password);
};

} // namespace k7t
