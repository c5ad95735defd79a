#pragma once
// The outbox's retry loop: on a timer of the user-interface thread it claims the
// notices that are due and sends each again exactly as first formed, without waiting
// on any (the windows go on serving the operator). A notice accepted leaves the
// outbox; one refused waits for its next attempt or is given up.
//
// Several loops (of one program or of several programs of the workstation) may run
// on the same file: each notice is claimed by one of them at a time.
#include "core/ActionError.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace k7t {

class AppContext;
class Outbox;
struct Notice;

class OutboxPump : public QObject {
    Q_OBJECT
public:
    // `intervalMs`: how often the loop looks for notices that are due.
    explicit OutboxPump(AppContext& app, int intervalMs = 1000, QObject* parent = nullptr);
    ~OutboxPump() override;

    void start();
    void stop();
    // Looks for due notices now.
    void poke();
    int inFlight() const { return inFlight_; }

signals:
    // A notice's attempt ended (accepted or not).
    void attemptEnded();

private:
    void sendHttp(const Notice& notice);
    void sendMail(const Notice& notice);
    void settle(qint64 id, const std::optional<ActionError>& error);

    AppContext& app_;
    QTimer timer_;
    QString owner_;
    std::unique_ptr<Outbox> outbox_;
    int inFlight_ = 0;
};

} // namespace k7t
