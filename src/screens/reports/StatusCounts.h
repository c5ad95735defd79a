#pragma once
// Subscribers counted by account status, as the user and AP status screen shows them.
// Status and policy compare exactly, letter case included; the status is taken as
// stored, the policy trimmed. A subscriber whose status is none of the five words, or
// is missing, or who is "active" without a policy, counts in `all` only.
#include <QString>

namespace k7t {

class RowSet;

struct StatusCounts {
    qint64 all = 0;
    qint64 active = 0;    // "active", policy not "Zeza_Susp"
    qint64 inactive = 0;  // "inactive"
    qint64 suspended = 0; // "active", policy "Zeza_Susp"
    qint64 markedForDeletion = 0; // "MarkedForDeletion"
    qint64 deleted = 0;   // "DELETED"

    // One subscriber; a null text is a value the database does not hold.
    void add(const QString& status, const QString& policy);
};

// Every row of `rows`, read by its STATUS and POLICY columns.
StatusCounts countStatuses(RowSet& rows);

} // namespace k7t
