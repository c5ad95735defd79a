#pragma once
// A row of the VLAN pair pool (OLT), read once, by column name, with the values as
// stored; and the configuration script of a customer router carried in a pair.
#include <QString>
#include <vector>

namespace k7t {

class Connection;
class Settings;

struct VlanPair {
    QString circle;
    QString ssa;
    QString site;
    QString service;
    QString outVlan;
    QString inVlan;
    QString id;  // the user ID holding the pair, "NA" while free
    QString mac; // "NA" while free
    QString sn;
};

// The pairs that `select` ("select * from OLT ...") gives, in the database's order.
std::vector<VlanPair> vlanPairs(Connection& db, const QString& select);

// The script the operator pastes into the terminal of a customer router reaching the
// network over inner VLAN `vlan`: the router is named after the subscriber's telephone
// `number` and the VLAN. Lines end with CR LF; the script starts with a line break and
// ends with two empty lines. The blanks inside the lines are the router's as it takes them.
QString routerScript(const QString& vlan, const QString& number, const Settings& settings);

} // namespace k7t
