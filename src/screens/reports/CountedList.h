#pragma once
// The listings of the screens, streamed into their grids: the first screenful at once,
// the rest while the operator reads. A list whose counter says how many rows it shows,
// as the boards of the complaint and fault desks and the SLA screen keep it: "OPEN
// FAULT: " and the grid's rows less the header row, whatever the rows are.
#include <QString>

class QLabel;

namespace k7t {

class Connection;
class Dialogs;
class ResultGrid;

// Streams the rows of `statement` into `grid` on a connection of its own to `db`'s
// database. A listing still coming in the grid ends first. A statement that fails at
// once is the action's failure: thrown under ReportErrors; under IgnoreErrors it leaves
// the grid as it was (false). A read that fails half-way keeps its rows and says why
// through `dialogs`.
bool streamList(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid);

// The same with `counter` showing the rows so far with "…" while more come, then the
// exact count, or the count marked "(LIST INCOMPLETE)" when the read failed half-way or
// another listing ended it. With `recount` false the list leaves the counter as it is
// (the fault screen's list after OPEN FAULT).
void showCountedList(Connection& db, Dialogs& dialogs, const QString& statement, ResultGrid& grid, QLabel& counter,
                     bool recount = true);

} // namespace k7t
