#pragma once
// The voice IP screen (Form18): gives a free address of the voice IP pool to a
// subscriber's number and finds the address a number holds.
#include <QWidget>
#include <memory>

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
    void load();
    void circleChosen();
    void bngChosen();
    void giveAddress();
    void search();

    AppContext& app_;
    std::unique_ptr<Ui::VoiceIpScreen> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
