#pragma once
// The status bar's "NOTICES WAITING: N" (notices of this workstation's outbox that the
// retry loop still sends) and "NOTICES NEEDING ATTENTION: M" (refused or given up:
// nothing more happens to them until an operator acts); nothing when there are none.
// A click opens the outbox window.
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace k7t {

class AppContext;
class Outbox;
class OutboxWindow;

class OutboxIndicator : public QPushButton {
    Q_OBJECT
public:
    explicit OutboxIndicator(AppContext& app, QWidget* parent = nullptr);
    ~OutboxIndicator() override;

    // Counts again now (it also does every few seconds).
    void refresh();
    OutboxWindow* window() const; // the open window, or null

private:
    void openWindow();

    AppContext& app_;
    std::unique_ptr<Outbox> outbox_;
    QTimer timer_;
    QPointer<OutboxWindow> window_;
};

} // namespace k7t
