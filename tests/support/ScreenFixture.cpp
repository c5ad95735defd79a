#include "support/ScreenFixture.h"

#include "screens/ScreenCatalog.h"
#include "shell/MainWindow.h"
#include "support/NocSim.h"

namespace k7t::test {

ScreenFixture::ScreenFixture()
{
    desktop().record();
    app().settings().set(Setting::ExportFolder, exportFolder());
}

void ScreenFixture::useSimulator(const NocSim& sim)
{
    Settings& s = app().settings();
    for (const Setting service : {Setting::OltGatewayBaseUrl, Setting::LdapToolBaseUrl, Setting::RegistrationPortalBaseUrl,
                                  Setting::WhatsAppApiBaseUrl, Setting::SmsGatewayBaseUrl, Setting::ComplaintHookBaseUrl})
        s.set(service, sim.baseUrl());
    s.set(Setting::PageHost, QStringLiteral("127.0.0.1:%1").arg(sim.port()));
}

ScreenFixture::~ScreenFixture()
{
    if (!main_) return;
    // Screens in windows of their own are no children of the main window.
    for (const QString& form : programScreens().keys())
        if (QWidget* s = main_->screen(form); s && s->isWindow()) delete s;
    delete main_.data();
}

MainWindow& ScreenFixture::mainWindow()
{
    if (!main_) {
        main_ = new MainWindow(app(), programScreens());
        main_->show();
    }
    return *main_;
}

QWidget* ScreenFixture::open(const QString& form) { return mainWindow().openScreen(form); }

QWidget* ScreenFixture::screen(const QString& form) { return main_ ? main_->screen(form) : nullptr; }

} // namespace k7t::test
