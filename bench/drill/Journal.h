#pragma once
// A worker's journal: one JSON object per line, appended and handed to the operating
// system after every action, so a worker killed at any moment leaves every line it
// wrote. An action's line is written after the screen acknowledged it to the operator;
// an action cut off by a kill has no line, and nothing is claimed for it.
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace drill {

class Journal {
public:
    explicit Journal(const QString& file);
    bool isOpen() const { return file_.isOpen(); }
    void write(const QJsonObject& line);

    // Every complete line of every journal in `folder` (a line cut by a kill is skipped).
    static QList<QJsonObject> readAll(const QString& folder);
    // The number of complete lines of one journal.
    static int lines(const QString& file);

private:
    QFile file_;
};

} // namespace drill
