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

// One write of a history: the update, ending with unchanged(column, history as read),
// and the history it stores.
struct Write {
    QString statement;
    QString history;
};

// Runs the write built on `stored`. When it changed no row because the history was
// changed since it was read, reads the record again with `reread` and writes anew. A
// driver that cannot count is answered by reading the history back (`select` of the
// record, column `column`), as every "nothing was written" of the program is. Returns
// the state the last write was built on; not found when the record is gone. A failed
// write ends the loop as the action's style has it. `what` names the record in the failure.
template <typename Record>
Record writeOnStored(Connection& db, Record stored, const QString& select, const QString& column,
                     const std::function<Record()>& reread, const std::function<Write(const Record&)>& write, const QString& what)
{
    for (int attempt = 1; stored.found; ++attempt) {
        const Write w = write(stored);
        if (db.executeAndConfirm(w.statement, select + unchanged(column, w.history)) > 0) return stored;
        if (db.affectedRows() < 0) return stored; // the write failed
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
