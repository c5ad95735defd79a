#pragma once
// A worker's journal: one JSON object per line, appended and handed to the operating
// system at once, so a worker killed at any moment leaves every line it wrote. Before
// an action the worker writes a line naming it ("begun"); after the screen acknowledged
// it to the operator, the action's line with what it was told. An action cut off by a
// kill has its "begun" line only, and nothing is claimed for it.
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace k7t {
class AppContext;
}

namespace drill {

// An action's tag ("w1g0a7") as the texts the verdict looks for carry it: bracketed, so
// that no tag is the start of another ("[w1g0a1]" is not in "[w1g0a10]").
inline QString mark(const QString& tag) { return "[" + tag + "]"; }

class Journal {
public:
    explicit Journal(const QString& file);
    bool isOpen() const { return file_.isOpen(); }
    void write(const QJsonObject& line);

    // Every complete line of every journal in `folder` (a line cut by a kill is skipped).
    static QList<QJsonObject> readAll(const QString& folder);
    // Every complete line of one file of JSON lines (a journal, a service's log).
    static QList<QJsonObject> linesOf(const QString& file);
    // The number of actions one journal holds as done.
    static int lines(const QString& file);
    // A line written before its action, not the action's own.
    static bool isBegun(const QJsonObject& line) { return line.contains(QLatin1String("begun")); }

private:
    QFile file_;
};

// A worker notes the client reference of every notice its program writes to its outbox
// in the outbox file itself: a trigger adds it to the table "drill_written" in the same
// transaction as the notice, so a notice kept is a notice noted, whenever the worker is
// killed. Adds the table and the trigger to the outbox of `app` (created if need be).
bool noteNoticesWritten(k7t::AppContext& app);

} // namespace drill
