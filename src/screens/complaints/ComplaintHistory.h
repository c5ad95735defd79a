#pragma once
// A complaint's history only grows: the complaint's side of the growing-history
// mechanism (core/GrowingHistory.h).
#include "core/GrowingHistory.h"
#include "screens/complaints/ComplaintRecords.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace k7t {

class Connection;

namespace complaint {

// The condition that ends a history write: true only while the stored history is
// still `asRead`.
QString unchangedHistory(const QString& asRead);

// Runs the write built on `stored` (its update ending with
// unchangedHistory(stored.description)). When it changed no row because the history was
// changed since it was read, reads the complaint again with `select` and writes anew.
// Returns the state the last write was built on; not found when the complaint is gone.
Stored writeOnStored(Connection& db, const QString& select, Stored stored, const std::function<history::Write(const Stored&)>& write);

// Hour marks passed from the stored issue date, blanks around it aside, to `end`, both
// at minute precision. Throws ActionError when the issue date is no date.
qint64 pendingHours(const QString& issueDate, const QDateTime& end);

} // namespace complaint
} // namespace k7t
