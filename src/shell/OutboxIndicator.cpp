#include "shell/OutboxIndicator.h"

#include "core/AppContext.h"
#include "gateways/notify/Outbox.h"
#include "shell/OutboxWindow.h"
#include "widgets/WindowPlacement.h"

namespace k7t {

OutboxIndicator::OutboxIndicator(AppContext& app, QWidget* parent)
    : QPushButton(parent), app_(app),
      outbox_(Outbox::open(app))
{
    setObjectName("OutboxIndicator");
    setFlat(true);
    connect(this, &QPushButton::clicked, this, &OutboxIndicator::openWindow);
    // Other programs of the workstation and the retry loop change the outbox: it is counted again every few seconds.
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &OutboxIndicator::refresh);
    timer_.start();
    refresh();
}

OutboxIndicator::~OutboxIndicator() = default;

void OutboxIndicator::refresh()
{
    const int waiting = outbox_->waitingCount();
    setText(QStringLiteral("NOTICES WAITING: %1").arg(waiting));
    setVisible(waiting > 0);
}

OutboxWindow* OutboxIndicator::window() const { return window_; }

void OutboxIndicator::openWindow()
{
    if (!window_) {
        window_ = new OutboxWindow(app_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(window_, &OutboxWindow::changed, this, &OutboxIndicator::refresh);
    }
    showOwnWindow(window_, QWidget::window(), app_.localFolder());
}

} // namespace k7t
