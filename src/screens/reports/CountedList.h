#pragma once
// A list whose counter says how many rows it shows, as the boards of the complaint and
// fault desks and the SLA screen keep it: "OPEN FAULT: " and the grid's rows less
// the header row, whatever the rows are.
#include <QString>

class QLabel;

namespace k7t {

class Connection;
class ResultGrid;

// Binds `grid` to the rows of `statement` and sets `counter`. A statement that failed
// (errors ignored) leaves both as they were.
void showCountedList(Connection& db, const QString& statement, ResultGrid& grid, QLabel& counter);

} // namespace k7t
