#include "BenchDesk.h"

#include "screens/ScreenCatalog.h"
#include "k7t-admin/Admin.h"

#include <QDir>
#include <QFileInfo>

namespace k7t::bench {

namespace {

Settings settingsFor(const QString& file)
{
    Settings settings = Settings::load(QDir(QFileInfo(file).absolutePath()).filePath("none.ini"));
    settings.set(Setting::DatabaseFile, file);
    settings.set(Setting::OutboxFile, QDir(QFileInfo(file).absolutePath()).filePath("outbox.sqlite")); // not the user's own
    return settings;
}

} // namespace

Desk::Desk(const QString& file, const QDateTime& now) : app(settingsFor(file), std::make_unique<ScriptedDialogs>()), raw(file, &app.clock())
{
    app.clock().set(now);
    app.desktop().record();
    app.workstation().pin(kWorkstationMac, "10.20.30.40");
    app.currentUser().set(QString::fromLatin1(admin::kDemoOperatorName));
    main = std::make_unique<MainWindow>(app, programScreens());
    main->resize(1600, 1000);
    main->show();
    settle();
}

Desk::~Desk() { main->hide(); }

} // namespace k7t::bench
