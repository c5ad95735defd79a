#pragma once
// UPDATE FT and CLOSE FT on the fault loaded: an entry appended to its history as
// stored at that moment; an update recounts the down hours and tells the field
// engineer, the ZEZA engineers and the circle head by SMS, WhatsApp and mail.
#include <QString>
#include <functional>

class QPlainTextEdit;

namespace k7t {

namespace fault {
struct Stored;
} // namespace fault

class AppContext;
class Connection;
class Notifier;
class WorkstationOperator;

class FaultProgress {
public:
    // Where the fault is, as the fault screen shows it: named in the notices.
    struct Place {
        QString circle;
        QString ssa;
        QString site;
    };

    // `history` shows the fault's history after each write. `loaded` is the screen's
    // check that the number box names the fault shown (it tells the operator when not,
    // and nothing is written).
    FaultProgress(AppContext& app, Connection& db, Notifier& notifier, WorkstationOperator& author, QPlainTextEdit& history,
                  std::function<bool()> loaded)
        : app_(app), db_(db), notifier_(notifier), author_(author), history_(history), loaded_(std::move(loaded))
    {
    }

    // UPDATE FT with `note` on the fault `number` at `place`. Only the fault shown is
    // updated; beyond that nothing is checked and no failure is shown.
    void update(const QString& number, const QString& note, const Place& place);
    // CLOSE FT with `resolution`: keeps the down hours of the last update and tells
    // nobody. Failures are shown.
    void close(const QString& number, const QString& resolution);

private:
    // The history entry of an update or a closing (`by`: " UPDATE BY ", " CLOSED BY ").
    QString historyEntry(const QString& by, const QString& note);
    // Appends `entry` to the history of the fault that `select` gives, as the history is
    // stored at the moment of the write: `statement` builds the write on the stored fault
    // and its new history (quoted for the statement). Shows the new history and returns
    // the fault the write was built on (not found: nothing was written).
    fault::Stored appendToHistory(const QString& select, const QString& entry,
                                  const std::function<QString(const fault::Stored&, const QString& quotedHistory)>& statement);

    AppContext& app_;
    Connection& db_;
    Notifier& notifier_;
    WorkstationOperator& author_;
    QPlainTextEdit& history_;
    std::function<bool()> loaded_;
};

} // namespace k7t
