#pragma once
// The world of a screen test: a fresh program context (its own database file, scripted
// dialogs, a set clock and workstation), a desktop that records what it is asked to
// open or start instead of doing it, workbooks exported into the test's own folder,
// and the main window with the program's screens, made when first asked for.
// Made in a test class's init() and dropped in its cleanup(), so each test starts afresh.
#include "support/Controls.h"
#include "support/TestApp.h"

#include <QPointer>

namespace k7t {
class MainWindow;
}

namespace k7t::test {

class NocSim;

class ScreenFixture : public TestApp {
public:
    ScreenFixture();
    ~ScreenFixture() override; // closes nothing: drops the main window and every screen it opened

    Desktop& desktop() { return app().desktop(); }
    QString exportFolder() const { return dir() + "/exports"; }
    // Every outside web service the program reaches, and the page host, on `sim`.
    void useSimulator(const NocSim& sim);

    // The main window with programScreens(), shown (screens act on fields the operator can see).
    MainWindow& mainWindow();
    // A screen as its menu item opens it: the open one when it is open already; null
    // when the program has no such screen.
    QWidget* open(const QString& form);
    // The open screen of `form`, or null.
    QWidget* screen(const QString& form);

private:
    QPointer<MainWindow> main_;
};

} // namespace k7t::test
