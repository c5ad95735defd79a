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
const QString kPasswordScreen = QStringLiteral("Form14");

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
    return QObject::eventFilter(watched, event);
}

} // namespace k7t
