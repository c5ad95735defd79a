#pragma once
// The statements the program really sends, and how the embedded database runs them:
// index checks read what the screens send, so a changed statement text is checked too.
#include <QString>
#include <QStringList>

namespace k7t::test {

// Every statement the gateway is given while this lives, as written.
class SentStatements {
public:
    SentStatements();
    ~SentStatements();
    SentStatements(const SentStatements&) = delete;
    SentStatements& operator=(const SentStatements&) = delete;
    // Those matching `pattern` (a regular expression, any letter case).
    QStringList matching(const QString& pattern) const;

private:
    QStringList sent_;
};

// The steps of the plan the embedded database makes for `statement` (as the gateway
// hands it to the library), on a read-only handle of its own; empty when it cannot.
QStringList queryPlan(const QString& databaseFile, const QString& statement);

// For each (pattern, index): every statement sent that matches the pattern is planned
// with that index. What is wrong (no statement sent matches, or one that is planned
// without its index, with its plan), or empty when nothing is.
QString indexMisses(const SentStatements& sent, const QString& databaseFile, const QList<QPair<QString, QString>>& searches);

} // namespace k7t::test
