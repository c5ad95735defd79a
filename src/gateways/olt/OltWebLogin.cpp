#include "gateways/olt/OltWebLogin.h"

#include "core/Settings.h"
#include "widgets/WebView.h"

#include <QUrl>

namespace k7t::olt {

void openOltWebPage(WebView& view, const QString& oltAddress, const Settings& settings)
{
    const auto steps = view.holdRequests();
    if (!view.loadAndWait(QUrl("https://" + oltAddress)).loaded()) return;
    if (!view.setFormField("User", settings.oltWebUser()) || !view.setFormField("pass", settings.oltWebPassword())) return;
    if (view.submitForm()) view.waitForPage();
}

} // namespace k7t::olt
