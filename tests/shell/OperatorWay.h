#pragma once
// Every screen of the program opened as the operator opens it, in a running main window
// with the program's screens: from the OPEN menu, or by the control of the screen that
// leads to it (the board from the complaint screen, the registers from the fault
// screen's captions, the NOC performance window from the SLA screen); the login screen
// and the password change from the start of a session.
#include "screens/ScreenCatalog.h"
#include "shell/LoginScreen.h"
#include "shell/MainWindow.h"
#include "shell/SessionFlow.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>

namespace k7t::test {

// The OPEN menu's caption of each screen it opens.
inline const QHash<QString, QString>& menuCaptions()
{
    static const QHash<QString, QString> captions = {
        {"complaintScreen", "COMPLAIN"}, {"customerScreen", "ADD CUSTOMER"}, {"engineerRegister", "Add Engineer"}, {"slaScreen", "SLA"}, {"faultScreen", "BTS FAULT"},
        {"userApStatus", "AP AND USER STATUS"}, {"onuConfigScreen", "ONU CONFIGURATION"}, {"innerVlanScreen", "OLT INNER VLAN"}, {"voiceIpScreen", "VOICE IP"},
    };
    return captions;
}

// The REPORTS menu's caption of each window it opens by itself.
inline const QHash<QString, QString>& reportCaptions()
{
    static const QHash<QString, QString> captions = {{"nocWall", "NOC WALL"}};
    return captions;
}

// Chooses `caption` in the main window's menu `menu` ("openMenu" is OPEN); false when it has no such item.
inline bool chooseMenuItem(MainWindow& main, const char* menu, const QString& caption)
{
    auto* found = main.findChild<QMenu*>(QString::fromLatin1(menu));
    if (!found) return false;
    emit found->aboutToShow();
    for (QAction* item : found->actions())
        if (item->text() == caption && item->isEnabled()) {
            item->trigger();
            return true;
        }
    return false;
}

// Every screen the program has, the login screen (loginScreen) with them, sorted.
inline QStringList everyForm()
{
    QStringList forms = programScreens().keys();
    forms << "loginScreen";
    forms.sort();
    return forms;
}

// The screens that no menu item opens: the screen that leads there and its control
// that the operator presses or clicks.
struct Way {
    QString from;
    QString control;
};
inline const QHash<QString, Way>& waysThere()
{
    static const QHash<QString, Way> ways = {
        {"openComplaintBoard", {"complaintScreen", "openComplaintsButton"}},  // OPEN COMPLAINTS of the complaint screen
        {"nocPerformanceReport", {"slaScreen", "repeatedOutagesButton"}},  // the SLA screen's repeated outages
        {"availabilityScreen", {"slaScreen", "availabilityButton"}},
        {"circleContactRegister", {"faultScreen", "circleRegisterLink"}},   // the fault screen's captions
        {"ssaContactRegister", {"faultScreen", "ssaRegisterLink"}},
        {"equipmentRegister", {"faultScreen", "equipmentRegisterLink"}},
    };
    return ways;
}

// Opens `form` the operator's way in `t`'s main window (`flow` holds the session of the
// login and password screens); the screen, or null (and a failed test) when no way
// leads there.
inline QWidget* openAsOperator(ScreenFixture& t, std::unique_ptr<SessionFlow>& flow, const QString& form)
{
    if (form == "loginScreen" || form == "passwordScreen") {
        flow = std::make_unique<SessionFlow>(t.app(), programScreens());
        LoginScreen* login = flow->showLogin();
        if (form == "loginScreen") return login;
        if (auto* change = login->findChild<QPushButton*>("changePasswordButton")) change->click();
        return flow->passwordScreen();
    }
    MainWindow& main = t.mainWindow();
    const auto via = [&](const QString& from) { return chooseMenuItem(main, "openMenu", menuCaptions().value(from)) ? t.screen(from) : nullptr; };
    if (menuCaptions().contains(form)) return via(form);
    if (reportCaptions().contains(form)) return chooseMenuItem(main, "reportsMenu", reportCaptions().value(form)) ? t.screen(form) : nullptr;
    if (!waysThere().contains(form)) {
        QTest::qFail(qPrintable("no way known to open " + form + " from the menu"), __FILE__, __LINE__);
        return nullptr;
    }
    const Way way = waysThere().value(form);
    QWidget* from = via(way.from);
    QWidget* control = from ? from->findChild<QWidget*>(way.control) : nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
    else if (control) QTest::mouseClick(control, Qt::LeftButton);
    return t.screen(form);
}

} // namespace k7t::test
