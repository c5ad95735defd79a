#pragma once
// The outbox window: the notices of this workstation that their gateways have not
// taken yet, with kind, recipient, first attempt, state (WAITING, SENDING, REFUSED,
// GIVEN UP), next attempt and the last reply (also the tip of each row's cells).
// Several rows may be chosen at once: RETRY NOW makes the chosen waiting notices due
// at once; SEND AGAIN queues chosen refused and given-up ones anew; DISCARD drops
// chosen refused and given-up ones unsent, once the operator has said yes. Escape
// closes the window.
#include <QList>
#include <QWidget>
#include <QTimer>
#include <memory>

namespace Ui { class OutboxWindow; }

namespace k7t {

class AppContext;
class Outbox;
struct Notice;

class OutboxWindow : public QWidget {
    Q_OBJECT
public:
    explicit OutboxWindow(AppContext& app, QWidget* parent = nullptr);
    ~OutboxWindow() override;

    void refresh();

signals:
    // The operator acted on the outbox.
    void changed();

private:
    void showNotices(const QList<Notice>& notices);
    void enableButtons();
    // Runs `action` on each chosen notice.
    void act(void (Outbox::*action)(qint64));

    AppContext& app_;
    std::unique_ptr<Ui::OutboxWindow> ui_;
    std::unique_ptr<Outbox> outbox_;
    QTimer timer_;
};

} // namespace k7t
