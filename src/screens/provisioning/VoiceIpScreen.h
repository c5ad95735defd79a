#pragma once
// The voice IP screen: gives a free address of the voice IP pool to a
// subscriber's number and finds the address a number holds.
#include "screens/provisioning/LookedUp.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui { class VoiceIpScreen; }

namespace k7t {

class AppContext;
class Connection;

class VoiceIpScreen : public QWidget {
    Q_OBJECT
public:
    explicit VoiceIpScreen(AppContext& app, QWidget* parent = nullptr);
    ~VoiceIpScreen() override;

private:
    // What SEARCH found for a number: the address it holds, trimmed; none: nothing found.
    struct Lookup {
        QString number;
        std::optional<QString> address;
    };
    void load();
    void circleChosen();
    void bngChosen();
    void addressChosen();
    void giveAddress();
    void search();
    void show(const Lookup& found);
    bool addressMayBeGiven();

    AppContext& app_;
    std::unique_ptr<Ui::VoiceIpScreen> ui_;
    std::unique_ptr<Connection> db_;
    LookedUp shown_; // whether the address box shows a SEARCH's address, and whose
};

} // namespace k7t
