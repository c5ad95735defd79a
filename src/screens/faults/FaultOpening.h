#pragma once
// OPEN FAULT: a new fault on the chosen site, its FT number told to the operator and
// announced by mail to the SSA's ZEZA engineers and the circle head.
#include <QString>

namespace k7t {

class AppContext;
class Connection;
class Notifier;
class WorkstationOperator;

class FaultOpening {
public:
    // What the fault screen shows when OPEN FAULT is pressed.
    struct Chosen {
        QString circle;
        QString ssa;
        QString site;
        QString equipment;  // the equipment box: it must not be empty
        QString kind;       // SITE DOWN, LINK FLAPPING, ...
        QString users;      // the users line of the site card
        QString tunnelLine; // the card's tunnel line, which carries the equipment ID
    };

    FaultOpening(AppContext& app, Connection& db, Notifier& notifier, WorkstationOperator& author)
        : app_(app), db_(db), notifier_(notifier), author_(author)
    {
    }

    // Stores the fault and announces it; the number it was stored under, empty when
    // nothing was stored. A failing statement or mail ends the action and is shown;
    // what was stored before it stays stored.
    QString open(const Chosen& chosen);

private:
    AppContext& app_;
    Connection& db_;
    Notifier& notifier_;
    WorkstationOperator& author_;
};

} // namespace k7t
