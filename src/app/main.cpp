// k7t-crm: the NOC's desktop program. Starts at the login screen.
#include "screens/ScreenCatalog.h"
#include "core/AppContext.h"
#include "core/Resources.h"
#include "gateways/notify/OutboxPump.h"
#include "shell/SessionFlow.h"
#include "app/StartDatabase.h"
#include "app/StartupProbe.h"
#include "widgets/MessageBoxDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    // The web views (loaded when a screen first shows a page) share their OpenGL contexts
    // with the windows; Qt needs to know before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("k7t-crm"));
    QApplication::setOrganizationName(QStringLiteral("k7t"));
    QApplication::setWindowIcon(k7t::programIcon()); // every window shows it

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("K7T CRM"));
    options.addHelpOption();
    options.addOption({QStringLiteral("settings"), QStringLiteral("Settings file (INI)."), QStringLiteral("FILE")});
    options.process(application);

    k7t::AppContext app(k7t::Settings::load(options.value(QStringLiteral("settings"))),
                        std::make_unique<k7t::MessageBoxDialogs>());
    if (!k7t::startDatabase(app)) return 1;

    k7t::SessionFlow flow(app, k7t::programScreens());
    // Notices left in this workstation's outbox (by an earlier run too) go again once an operator is in.
    k7t::OutboxPump outbox(app);
    QObject::connect(&flow, &k7t::SessionFlow::sessionStarted, &outbox, &k7t::OutboxPump::start);
    k7t::StartupProbe::watch(flow.showLogin());
    return application.exec();
}
