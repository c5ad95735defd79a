#pragma once
// The Wi-Fi name and password of the ONU screen as the ONU takes them, applied alike
// before storing and before sending: a password of at least 8 characters, and a name
// with "-" for every blank.
namespace Ui { class OnuConfigScreen; }

namespace k7t {

class AppContext;

class OnuWifiRules {
public:
    OnuWifiRules(AppContext& app, Ui::OnuConfigScreen& ui);

    // Tells the operator when the Wi-Fi password is shorter than the ONU takes.
    bool passwordTooShort() const;
    // A Wi-Fi name is stored and sent with "-" for every blank; the box shows it so.
    void replaceBlanksInName();

private:
    AppContext& app_;
    Ui::OnuConfigScreen& ui_;
};

} // namespace k7t
