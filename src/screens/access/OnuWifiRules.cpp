/*
 * Both rules act on the screen's Wi-Fi boxes themselves, so callers send or store the text exactly
 * as it was checked or changed.
 */
#include "screens/access/OnuWifiRules.h"

#include "core/AppContext.h"
#include "ui_OnuConfigScreen.h"

namespace k7t {

namespace {

const QString kShortWifiPassword = QStringLiteral("PASSWORD MUST BE MINIMUM 8 CHARACTER");
const QString kShortWifiPasswordTitle = QStringLiteral("KIRSO");
constexpr int kWifiPasswordMinimum = 8;

} // namespace

OnuWifiRules::OnuWifiRules(AppContext& app, Ui::OnuConfigScreen& ui) : app_(app), ui_(ui) {}

bool OnuWifiRules::passwordTooShort() const
{
    // The length counts every character, blanks included: "ab cd ef" has 8 and passes.
    if (ui_.wifiPasswordEdit->text().size() >= kWifiPasswordMinimum) return false;
    app_.dialogs().information(kShortWifiPassword, kShortWifiPasswordTitle);
    return true;
}

void OnuWifiRules::replaceBlanksInName() { ui_.wifiNameEdit->setText(ui_.wifiNameEdit->text().replace(QLatin1Char(' '), QLatin1Char('-'))); }

} // namespace k7t
