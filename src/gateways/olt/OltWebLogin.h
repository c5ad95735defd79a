#pragma once
// An OLT's own web interface in a screen's web view, logged in as the administrator:
// the page "https://" + the OLT's address, then its first form with the OltWebUser
// and OltWebPassword settings, submitted. Each step waits for its page; nothing is
// reported, and a step that fails (no page in time, no form) ends the login there, the
// view showing whatever came. Requests the screen asks meanwhile wait until the login
// has ended, then go in order.
#include <QString>

namespace k7t {

class Settings;
class WebView;

namespace olt {

void openOltWebPage(WebView& view, const QString& oltAddress, const Settings& settings);

} // namespace olt
} // namespace k7t
