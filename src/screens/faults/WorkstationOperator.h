#pragma once
// The operator a fault's history names: the one whose session runs on this
// workstation, found by its MAC address; the name found last while this workstation
// has no session.
#include <QString>

namespace k7t {

class AppContext;
class Connection;

class WorkstationOperator {
public:
    WorkstationOperator(AppContext& app, Connection& db) : app_(app), db_(db) {}

    // Looks the workstation's session up on the open connection.
    QString name();

private:
    AppContext& app_;
    Connection& db_;
    QString found_; // the name found last
};

} // namespace k7t
