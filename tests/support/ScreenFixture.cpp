#include "support/ScreenFixture.h"

#include "screens/ScreenCatalog.h"
#include "shell/MainWindow.h"

namespace k7t::test {

ScreenFixture::ScreenFixture()
{
    desktop().record();
    app().settings().set(Setting::ExportFolder, exportFolder());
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
