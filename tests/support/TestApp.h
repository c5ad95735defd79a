#pragma once
// A program context for tests: a fresh embedded database file in a temporary folder,
// scripted dialogs, a set clock and a pinned workstation identity.
#include "core/AppContext.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>

namespace k7t::test {

class TestApp {
public:
    TestApp();
    virtual ~TestApp() = default;
    AppContext& app() { return *app_; }
    ScriptedDialogs& dialogs() { return *dialogs_; }
    QString dir() const { return dir_.path(); }
    QString databaseFile() const { return dir_.filePath("k7t.sqlite"); }

    // Runs statements straight on the database (no gateway), failing the test on error.
    void exec(const QString& statement);
    // The rows of a query, each row's values joined by "|".
    QStringList rows(const QString& query);
    QString value(const QString& query) { const auto r = rows(query); return r.isEmpty() ? QString() : r.first(); }

    void addOperator(const QString& name, const QString& id, const QString& password, const QString& mac = "NA");

    // Another workstation writing at the moment this one acts: `statement` runs on a
    // connection of its own in a transaction, which holds the database while `meanwhile`
    // runs here and commits half a second later. Its failure, if it had one.
    std::optional<ActionError> whileAnotherWrites(const QString& statement, const std::function<void()>& meanwhile);

private:
    QTemporaryDir dir_;
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<AppContext> app_;
};

} // namespace k7t::test
