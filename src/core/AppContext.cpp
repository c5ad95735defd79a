#include "core/AppContext.h"

#include <QStandardPaths>

namespace k7t {

AppContext::AppContext(Settings settings, std::unique_ptr<Dialogs> dialogs)
    : settings_(std::move(settings)), dialogs_(std::move(dialogs)), workstation_(dialogs_.get()),
      localFolder_(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
{
    setDatabase(DatabaseConfig::fromSettings(settings_));
}

void AppContext::setDatabase(const DatabaseConfig& config)
{
    database_ = config;
    database_.clock = &clock_;
}

bool AppContext::requireLogin(const QString& title)
{
    if (currentUser_.loggedIn()) return true;
    dialogs_->exclamation(QStringLiteral("NO OPERATOR IS LOGGED IN. PLEASE LOG IN FIRST."), title);
    return false;
}

} // namespace k7t
