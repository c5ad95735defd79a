/*
 * Runs bounded local event loops on the user-interface thread and holds back the closing of the
 * windows they belong to. Each LocalWait records its owner and that owner's ancestors. exec()
 * starts a precise single-shot timer, registers with the one CloseHold, runs the loop and then
 * unregisters. CloseHold filters Close events on each widget in a running wait's chain: it ignores
 * the close, queues the widget, and interrupts the waits on it so they return Closing. Queued
 * windows are closed once no wait runs and the loop level is back to where the first wait began.
 */
#include "widgets/LocalWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace k7t {

namespace {
// Shared by all waits and only ever raised, by the compare-exchange loop in exec().
std::atomic<qint64> longestWait{0};
}

// Holds back the close of windows that have waits running and closes them later.
class CloseHold : public QObject {
public:
    static CloseHold& instance()
    {
        static QPointer<CloseHold> hold;
        // Parented to the application, so it is deleted with it; the QPointer then lets a later
        // call make a new one.
        if (!hold) hold = new CloseHold(QCoreApplication::instance());
        return *hold;
    }

    void enter(LocalWait* wait)
    {
        // The level when the outermost of nested waits starts; closePending() waits for the thread
        // to come back down to it.
        if (waits_.isEmpty()) baseLevel_ = QThread::currentThread()->loopLevel();
        waits_.append(wait);
        for (const QPointer<QWidget>& w : wait->chain_) {
            if (!w) continue;
            // Counts the waits per widget, so a window shared by nested waits gets one filter,
            // removed by the last leave().
            if (held_[w]++ == 0) {
                w->installEventFilter(this);
                connect(w, &QObject::destroyed, this, &CloseHold::forget, Qt::UniqueConnection);
            }
        }
    }

    void leave(LocalWait* wait)
    {
        waits_.removeOne(wait);
        for (const QPointer<QWidget>& w : wait->chain_) {
            if (!w) continue;
            auto it = held_.find(w.data());
            if (it != held_.end() && --it.value() == 0) {
                held_.erase(it);
                w->removeEventFilter(this);
            }
        }
        // The zero delay closes the windows from the event loop, after the exec() that left has
        // returned.
        if (waits_.isEmpty() && !pending_.isEmpty()) QTimer::singleShot(0, this, &CloseHold::closePending);
    }

    bool closing(const QWidget* owner) const
    {
        for (const QPointer<QWidget>& p : pending_)
            if (p && (p == owner || p->isAncestorOf(owner))) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !held_.contains(watched)) return false;
        auto* widget = static_cast<QWidget*>(watched);
        event->ignore();
        // Queued once, however often the operator tries to close it.
        if (!closing(widget)) pending_.append(widget);
        for (LocalWait* wait : std::as_const(waits_))
            for (const QPointer<QWidget>& w : wait->chain_)
                if (w == widget) wait->interrupt();
        return true;
    }

private:
    explicit CloseHold(QObject* parent) : QObject(parent) {}

    void forget(QObject* object) { held_.remove(object); }

    // Closes the held windows once no wait runs and the actions that waited have
    // returned to the loop they were started from.
    void closePending()
    {
        if (!waits_.isEmpty()) return; // leave() schedules again
        // Still inside a nested loop that started during the wait, so it retries every 20 ms.
        if (QThread::currentThread()->loopLevel() > baseLevel_) {
            QTimer::singleShot(20, this, &CloseHold::closePending);
            return;
        }
        // Emptied before closing, so a close that queues again does not alter the list being
        // walked.
        const auto pending = std::exchange(pending_, {});
        for (const QPointer<QWidget>& w : pending)
            if (w) w->close();
    }

    QList<LocalWait*> waits_;
    QHash<QObject*, int> held_;
    QList<QPointer<QWidget>> pending_;
    int baseLevel_ = 0;
};

LocalWait::LocalWait(QWidget* owner, int milliseconds, QEventLoop::ProcessEventsFlags flags)
    : milliseconds_(qMax(0, milliseconds)), flags_(flags)
{
    // The pointers turn null if a widget is destroyed while the wait exists.
    for (QWidget* w = owner; w; w = w->parentWidget()) chain_.append(w);
}

LocalWait::~LocalWait() = default;

LocalWait::End LocalWait::exec()
{
    if (finished_) return End::Done;
    // A new wait in a window already closing ends at once, without running the loop.
    if (!chain_.isEmpty() && chain_.first() && closing(chain_.first())) return End::Closing;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer); // a coarse timer may end a wait 5% before its limit
    connect(&limit, &QTimer::timeout, &loop_, &QEventLoop::quit);
    limit.start(milliseconds_);
    CloseHold& hold = CloseHold::instance();
    QElapsedTimer waited;
    waited.start();
    hold.enter(this);
    loop_.exec(flags_);
    hold.leave(this);
    if (!pause_) {
        const qint64 ms = waited.elapsed();
        // On failure compare_exchange_weak reloads longest; the loop ends when ms is no longer
        // larger.
        for (qint64 longest = longestWait.load(); ms > longest && !longestWait.compare_exchange_weak(longest, ms);) {
        }
    }
    // finish() outranks an interrupt that came in the same loop run.
    if (finished_) return End::Done;
    return interrupted_ ? End::Closing : End::TimeLimit;
}

void LocalWait::finish()
{
    finished_ = true;
    loop_.quit();
}

void LocalWait::interrupt()
{
    interrupted_ = true;
    loop_.quit();
}

qint64 LocalWait::longestMs() { return longestWait.load(); }

bool LocalWait::closing(const QWidget* owner) { return owner && CloseHold::instance().closing(owner); }

bool pauseServingEvents(QWidget* owner, int milliseconds)
{
    LocalWait wait(owner, milliseconds);
    wait.pause_ = true;
    return wait.exec() != LocalWait::End::Closing;
}

} // namespace k7t
