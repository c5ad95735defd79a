#pragma once
// The main window: the menu that opens the program's screens, the frame of
// the child screens, and the WINDOW menu that finds every open screen again. Closing
// it logs out every session of this workstation.
#include "shell/Navigator.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

namespace Ui { class MainWindow; }

namespace k7t {

class Connection;

class MainWindow : public QMainWindow, public Navigator {
    Q_OBJECT
public:
    MainWindow(AppContext& app, ScreenCatalog screens, QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* openScreen(const QString& form) override;
    QWidget* screen(const QString& form) const; // the open screen of `form`, or null
    // A window of its own that an earlier main window opened and that stayed open after
    // its logout: this main window brings it to the front instead of opening a second.
    void adopt(const QString& form, QWidget* screen);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void logout();
    void showWhereThisRuns();
    void listWindows();

    AppContext& app_;
    std::unique_ptr<Ui::MainWindow> ui_;
    ScreenCatalog screens_;
    QHash<QString, QPointer<QWidget>> open_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
