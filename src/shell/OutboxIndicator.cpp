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
    setObjectName("outboxIndicator");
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
    // What the retry loop is still working on, apart from what waits for an operator.
    const Outbox::Counts counts = outbox_->counts();
    QStringList parts;
    if (counts.queued > 0) parts << QStringLiteral("NOTICES WAITING: %1").arg(counts.queued);
    if (counts.needAttention > 0) parts << QStringLiteral("NOTICES NEEDING ATTENTION: %1").arg(counts.needAttention);
    setText(parts.join(QStringLiteral("   ")));
    setVisible(!parts.isEmpty());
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
