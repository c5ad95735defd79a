#include "shell/SessionFlow.h"

#include "core/AppContext.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"
#include "widgets/FieldKeys.h"
#include "widgets/FieldNames.h"
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>

namespace k7t {

namespace {
const QString kPasswordScreen = QStringLiteral("passwordScreen");

// A window shown before the main window: in the middle of the screen, its buttons
// pressed by Enter as well as Space, its inputs named by their labels.
void present(QWidget* w)
{
    FieldKeys::buttonsAnswerEnter(w);
    nameFieldsByLabels(w);
    w->adjustSize();
    centreOnScreen(w);
    w->show();
}

// Navigation for windows shown before the main window exists.
class NoNavigation : public Navigator {
public:
    QWidget* openScreen(const QString&) override { return nullptr; }
};
} // namespace

SessionFlow::SessionFlow(AppContext& app, ScreenCatalog screens, QObject* parent)
    : QObject(parent), app_(app), screens_(std::move(screens))
{
}

LoginScreen* SessionFlow::showLogin()
{
    login_ = new LoginScreen(app_);
    login_->setChangePasswordAvailable(screens_.contains(kPasswordScreen));
    connect(login_, &LoginScreen::loggedIn, this, &SessionFlow::showMainWindow);
    connect(login_, &LoginScreen::changePasswordRequested, this, &SessionFlow::showPasswordChange);
    present(login_);
    return login_;
}

void SessionFlow::showMainWindow()
{
    main_ = new MainWindow(app_, screens_);
    for (auto it = kept_.cbegin(); it != kept_.cend(); ++it)
        if (it.value()) main_->adopt(it.key(), it.value());
    kept_.clear();
    main_->installEventFilter(this); // its close is the logout
    // Maximised the first time on a workstation; after that, as the operator left it.
    if (restorePlace(main_, app_.localFolder())) main_->show();
    else main_->showMaximized();
    emit sessionStarted();
}

void SessionFlow::showPasswordChange()
{
    static NoNavigation none;
    const auto entry = screens_.constFind(kPasswordScreen);
    if (entry == screens_.constEnd()) return;
    password_ = entry->create(app_, none);
    password_->setAttribute(Qt::WA_DeleteOnClose);
    password_->installEventFilter(this); // its close brings the login screen back
    present(password_);
}

bool SessionFlow::eventFilter(QObject* watched, QEvent* event)
{
    // The new login screen is shown before the closing window goes, so the program
    // never runs out of windows in between.
    if (watched == password_ && event->type() == QEvent::Close) showLogin();
    if (watched == main_ && event->type() == QEvent::Close) {
        keepWindowsOfTheirOwn();
        // Once the close has run (the logout, the child screens closed).
        QMetaObject::invokeMethod(this, &SessionFlow::afterLogout, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void SessionFlow::keepWindowsOfTheirOwn()
{
    kept_.clear();
    for (const QString& form : screens_.keys())
        if (QWidget* screen = main_->screen(form); screen && screen->isWindow()) kept_.insert(form, screen);
}

// Windows still open after the logout wait for an operator: the login screen comes
// back for one. With none left the program ends, as it always has.
void SessionFlow::afterLogout()
{
    if (main_ && main_->isVisible()) return; // the close did not happen
    if (login_) return;
    for (const QPointer<QWidget>& window : std::as_const(kept_))
        if (window && window->isVisible()) {
            showLogin();
            return;
        }
}

} // namespace k7t
