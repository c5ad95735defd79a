/*
 * Drains every worker's outbox file after the drill. Each outbox gets its own application context
 * and retry pump, configured from a side ini file pointed at that outbox, and its queued notices
 * are made due before the pump starts. The function then polls until no unsent notices remain or
 * limitMs passes. Afterwards the pumps stop, and it waits up to the page wait plus three seconds
 * for attempts in flight to end.
 */
#include "Drain.h"

#include "Verdict.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Settings.h"
#include "gateways/notify/Outbox.h"
#include "gateways/notify/OutboxPump.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <memory>
#include <vector>

namespace drill {

int drainOutboxes(const QString& folder, int pageWaitSeconds, int limitMs, int* waited)
{
    *waited = -1;
    struct Desk {
        std::unique_ptr<k7t::AppContext> app;
        std::unique_ptr<k7t::OutboxPump> pump;
        QString file;
    };
    std::vector<Desk> desks;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"outbox-w*.sqlite"}, QDir::Files, QDir::Name)) {
        k7t::Settings settings = k7t::Settings::load(f.filePath() + ".none.ini");
        settings.set(k7t::Setting::OutboxFile, f.filePath());
        settings.set(k7t::Setting::PageWaitSeconds, QString::number(pageWaitSeconds));
        Desk d{std::make_unique<k7t::AppContext>(settings, std::make_unique<k7t::ScriptedDialogs>()), nullptr, f.filePath()};
        // Every notice waiting is due now, as after an operator's RETRY NOW; one still
        // claimed by a killed worker waits for its claim to run out.
        const std::unique_ptr<k7t::Outbox> outbox = k7t::Outbox::open(*d.app);
        for (const k7t::Notice& n : outbox->waiting())
            if (n.state == k7t::Notice::State::Queued) outbox->retryNow(n.id);
        d.pump = std::make_unique<k7t::OutboxPump>(*d.app, 250);
        d.pump->start();
        desks.push_back(std::move(d));
    }
    const QDeadlineTimer deadline(limitMs);
    int left = 0;
    for (;;) {
        left = 0;
        for (const Desk& d : desks) left += int(unsentNotices(d.file).size());
        // The -1 set on entry marks the first pass, so waited holds the count found before any
        // waiting.
        if (*waited < 0) *waited = left;
        if (left == 0 || deadline.hasExpired()) break;
        QEventLoop wait;
        // A 250 ms local event loop lets the pumps' timers and replies run while this function
        // waits.
        QTimer::singleShot(250, &wait, &QEventLoop::quit);
        wait.exec();
    }
    for (Desk& d : desks) d.pump->stop();
    // Attempts still on the way end (and settle) before their loops go.
    const QDeadlineTimer settling(qint64(pageWaitSeconds) * 1000 + 3000);
    // One settling deadline covers all desks together, not each desk in turn.
    for (Desk& d : desks)
        while (d.pump->inFlight() > 0 && !settling.hasExpired()) {
            QEventLoop wait;
            QTimer::singleShot(50, &wait, &QEventLoop::quit);
            wait.exec();
        }
    return left;
}

} // namespace drill
