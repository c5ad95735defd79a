#pragma once
// The life of the program's windows: the login screen first, then the main window;
// the password change in place of the login screen and back. When the main window
// closes (the logout) and windows of their own stay open, the login screen comes back:
// a new login opens the main window again, with those windows as its own.
#include "shell/Navigator.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"

namespace k7t {

class AppContext;

class SessionFlow : public QObject {
    Q_OBJECT
public:
    SessionFlow(AppContext& app, ScreenCatalog screens, QObject* parent = nullptr);

    LoginScreen* showLogin();
    LoginScreen* loginScreen() const { return login_; }
    MainWindow* mainWindow() const { return main_; }
    QWidget* passwordScreen() const { return password_; }

signals:
    // An operator logged in and the main window is shown.
    void sessionStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMainWindow();
    void showPasswordChange();
    void keepWindowsOfTheirOwn();
    void afterLogout();

    AppContext& app_;
    ScreenCatalog screens_;
    QPointer<LoginScreen> login_;
    QPointer<MainWindow> main_;
    QPointer<QWidget> password_;
    // The windows of their own that the last main window opened, by form.
    QHash<QString, QPointer<QWidget>> kept_;
};

} // namespace k7t
