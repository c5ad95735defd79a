#include "screens/complaints/ComplaintHistory.h"

#include "core/GrowingHistory.h"

namespace k7t::complaint {

QString unchangedHistory(const QString& asRead) { return history::unchanged("description", asRead); }

Stored writeOnStored(Connection& db, const QString& select, Stored stored, const std::function<history::Write(const Stored&)>& write)
{
    return history::writeOnStored<Stored>(db, std::move(stored), select, QStringLiteral("description"), [&] { return read(db, select); },
                                          write, QStringLiteral("complaint"));
}

qint64 pendingHours(const QString& issueDate, const QDateTime& end) { return history::hoursSince(issueDate, end); }

} // namespace k7t::complaint
