#include "shell/OutboxWindow.h"

#include "core/AppContext.h"
#include "gateways/notify/Outbox.h"
#include "ui_OutboxWindow.h"

#include <QItemSelection>
#include <QLocale>
#include <QShortcut>

namespace k7t {

namespace {
// Each row keeps its notice's id and whether it waits for an operator.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAttentionRole = Qt::UserRole + 1;

QString shownTime(const QDateTime& t) { return QLocale::system().toString(t.toLocalTime(), QLocale::ShortFormat); }

QString stateText(const Notice& n)
{
    switch (n.state) {
    case Notice::State::Refused: return QStringLiteral("REFUSED");
    case Notice::State::GivenUp: return QStringLiteral("GIVEN UP");
    case Notice::State::Queued: break;
    }
    return n.sending ? QStringLiteral("SENDING") : QStringLiteral("WAITING");
}
} // namespace

OutboxWindow::OutboxWindow(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::OutboxWindow>()),
      outbox_(Outbox::open(app))
{
    ui_->setupUi(this);
    connect(ui_->retryNowButton, &QPushButton::clicked, this, [this] { act(&Outbox::retryNow); });
    connect(ui_->sendAgainButton, &QPushButton::clicked, this, [this] { act(&Outbox::sendAgain); });
    connect(ui_->discardButton, &QPushButton::clicked, this, [this] {
        const int chosen = int(ui_->noticesTable->selectionModel()->selectedRows().size());
        if (app_.dialogs().ask(QStringLiteral("DISCARD %1 CHOSEN NOTICE(S)? THEY WILL NEVER BE SENT.").arg(chosen), "K7T CRM"))
            act(&Outbox::discard);
    });
    // Escape closes the window, as it closes a message box.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(ui_->noticesTable, &QTableWidget::itemSelectionChanged, this, &OutboxWindow::enableButtons);
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &OutboxWindow::refresh);
    timer_.start();
    refresh();
}

OutboxWindow::~OutboxWindow() = default;

void OutboxWindow::refresh() { showNotices(outbox_->waiting()); }

// One row per notice, its last reply in full as every cell's tip; the chosen ones
// stay chosen, however many.
void OutboxWindow::showNotices(const QList<Notice>& notices)
{
    QSet<qint64> chosen;
    for (const QTableWidgetItem* item : ui_->noticesTable->selectedItems()) chosen << item->data(kIdRole).toLongLong();
    QTableWidget* list = ui_->noticesTable;
    const QSignalBlocker quiet(list);
    list->clearContents();
    list->setRowCount(int(notices.size()));
    QItemSelection stillChosen;
    for (int row = 0; row < notices.size(); ++row) {
        const Notice& n = notices[row];
        const QStringList cells{Notice::kindName(n.kind), n.recipient, shownTime(n.created), stateText(n),
                                n.needsAttention() ? QString() : shownTime(n.nextAttempt), n.lastError};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(kIdRole, n.id);
            item->setData(kAttentionRole, n.needsAttention());
            item->setToolTip(n.lastError);
            list->setItem(row, column, item);
        }
        if (chosen.contains(n.id)) stillChosen.select(list->model()->index(row, 0), list->model()->index(row, int(cells.size()) - 1));
    }
    list->selectionModel()->select(stillChosen, QItemSelectionModel::ClearAndSelect);
    enableButtons();
}

void OutboxWindow::enableButtons()
{
    bool queued = false, needsAttention = false;
    for (const QTableWidgetItem* item : ui_->noticesTable->selectedItems())
        (item->data(kAttentionRole).toBool() ? needsAttention : queued) = true;
    ui_->retryNowButton->setEnabled(queued);
    ui_->sendAgainButton->setEnabled(needsAttention);
    ui_->discardButton->setEnabled(needsAttention);
}

void OutboxWindow::act(void (Outbox::*action)(qint64))
{
    QSet<qint64> ids;
    for (const QTableWidgetItem* item : ui_->noticesTable->selectedItems()) ids << item->data(kIdRole).toLongLong();
    try {
        for (const qint64 id : ids) (outbox_.get()->*action)(id);
    } catch (const ActionError& e) {
        app_.dialogs().exclamation(e.text, "K7T CRM");
    }
    refresh();
    emit changed();
}

} // namespace k7t
