#pragma once
// Histories that only grow (a complaint's description, a fault's FAULT text). Each entry
// is appended to the history as it is stored at the moment of the write, so an entry
// that another workstation wrote meanwhile is kept, never written over.
#include "core/Database.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace k7t::history {

// Reads enough times for any number of operators writing at once; a history that still
// changes after so many reads is left alone and the failure shown.
inline constexpr int kAttempts = 50;

// The condition that ends a history write: true only while the history in `column` is
// still `asRead`.
QString unchanged(const QString& column, const QString& asRead);

// Runs `write`, built on `stored` and ending with unchanged(column, history as read).
// When it changed no row because the history was changed since it was read, reads the
// record again with `reread` and writes anew. Returns the state the last write was built
// on; not found when the record is gone. `what` names the record in the failure.
template <typename Record>
Record writeOnStored(Connection& db, Record stored, const std::function<Record()>& reread,
                     const std::function<void(const Record&)>& write, const QString& what)
{
    for (int attempt = 1; stored.found; ++attempt) {
        write(stored);
        // -1: the driver cannot tell; the write stands.
        if (db.affectedRows() != 0) return stored;
        if (attempt == kAttempts)
            throw ActionError{-1, QStringLiteral("the history of the %1 kept changing while it was written; nothing was stored").arg(what)};
        stored = reread();
    }
    return stored;
}


// Hour marks passed from the stored issue date, blanks around it aside, to `end`, both
// at minute precision. Throws ActionError when the issue date is no date.
qint64 hoursSince(const QString& issueDate, const QDateTime& end);

} // namespace k7t::history
