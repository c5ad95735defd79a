#pragma once
// The rows the complaint desk reads, each read once, by column name, into a struct that
// holds the values as stored (nothing trimmed): a screen decides what it trims.
#include <QString>
#include <vector>

namespace k7t {

class Connection;
class RowSet;

namespace complaint {

// A row of complain.
struct Stored {
    bool found = false;
    QString id;
    QString name;
    QString mobile;
    QString issueDate;
    QString description; // the history
    QString status;
    QString ssa;
    QString fe;
    QString feMobile;
    QString address;
    QString userId;
    QString circle;
    QString category; // cat
};

// The complaint that `select` ("select * from complain ...") gives; the last row wins.
Stored read(Connection& db, const QString& select);

// A row of cdata, as far as the complaint desk shows it.
struct Customer {
    bool found = false;
    QString id;
    QString name;
    QString mobile;
    QString address;
    QString circle;
    QString cluster; // the SSA
    QString service;
    QString ba;
    QString policy;
    QString cba;
    QString email;
    QString paid;
    QString ap;
    QString port;
    QString voiceIp; // OTC
};

// The customer that `select` ("select * from cdata ...") gives; the last row wins.
Customer readCustomer(Connection& db, const QString& select);

// A field engineer: a row of FE (NAME, MOBILE) or of the engineer register (Engineer,
// Phone).
struct Engineer {
    QString name;
    QString mobile;
};

// The row of the engineer register the cursor stands on.
Engineer registeredEngineer(const RowSet& row);

// The field engineers of a circle and SSA, in the order the database gives them.
std::vector<Engineer> fieldEngineers(Connection& db, const QString& circle, const QString& ssa);
// Those of them named `name`.
std::vector<Engineer> fieldEngineersNamed(Connection& db, const QString& circle, const QString& ssa, const QString& name);

} // namespace complaint
} // namespace k7t
