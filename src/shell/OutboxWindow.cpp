#include "shell/OutboxWindow.h"

#include "core/AppContext.h"
#include "gateways/notify/Outbox.h"
#include "ui_OutboxWindow.h"

#include <QLocale>

namespace k7t {

namespace {
// Each row keeps its notice's id and whether it was given up.
constexpr int kIdRole = Qt::UserRole;
constexpr int kGivenUpRole = Qt::UserRole + 1;

QString shownTime(const QDateTime& t) { return QLocale::system().toString(t.toLocalTime(), QLocale::ShortFormat); }
} // namespace

OutboxWindow::OutboxWindow(AppContext& app, QWidget* parent)
    : QWidget(parent), app_(app), ui_(std::make_unique<Ui::OutboxWindow>()),
      outbox_(Outbox::open(app))
{
    ui_->setupUi(this);
    connect(ui_->RetryNow, &QPushButton::clicked, this, [this] { act(&Outbox::retryNow); });
    connect(ui_->SendAgain, &QPushButton::clicked, this, [this] { act(&Outbox::sendAgain); });
    connect(ui_->Discard, &QPushButton::clicked, this, [this] { act(&Outbox::discard); });
    connect(ui_->NoticeList, &QTableWidget::itemSelectionChanged, this, &OutboxWindow::enableButtons);
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &OutboxWindow::refresh);
    timer_.start();
    refresh();
}

OutboxWindow::~OutboxWindow() = default;

void OutboxWindow::refresh() { showNotices(outbox_->waiting()); }

// One row per notice; the chosen ones stay chosen.
void OutboxWindow::showNotices(const QList<Notice>& notices)
{
    QSet<qint64> chosen;
    for (const QTableWidgetItem* item : ui_->NoticeList->selectedItems()) chosen << item->data(kIdRole).toLongLong();
    QTableWidget* list = ui_->NoticeList;
    const QSignalBlocker quiet(list);
    list->clearContents();
    list->setRowCount(int(notices.size()));
    for (int row = 0; row < notices.size(); ++row) {
        const Notice& n = notices[row];
        const bool givenUp = n.state == Notice::State::GivenUp;
        const QStringList cells{Notice::kindName(n.kind), n.recipient, shownTime(n.created), n.lastError,
                                givenUp ? QStringLiteral("GIVEN UP") : shownTime(n.nextAttempt)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(kIdRole, n.id);
            item->setData(kGivenUpRole, givenUp);
            list->setItem(row, column, item);
        }
        if (chosen.contains(n.id)) list->selectRow(row);
    }
    enableButtons();
}

void OutboxWindow::enableButtons()
{
    bool queued = false, givenUp = false;
    for (const QTableWidgetItem* item : ui_->NoticeList->selectedItems())
        (item->data(kGivenUpRole).toBool() ? givenUp : queued) = true;
    ui_->RetryNow->setEnabled(queued);
    ui_->SendAgain->setEnabled(givenUp);
    ui_->Discard->setEnabled(givenUp);
}

void OutboxWindow::act(void (Outbox::*action)(qint64))
{
    QSet<qint64> ids;
    for (const QTableWidgetItem* item : ui_->NoticeList->selectedItems()) ids << item->data(kIdRole).toLongLong();
    try {
        for (const qint64 id : ids) (outbox_.get()->*action)(id);
    } catch (const ActionError& e) {
        app_.dialogs().exclamation(e.text, "K7T CRM");
    }
    refresh();
    emit changed();
}

} // namespace k7t
