#include "Worker.h"

#include "Actions.h"
#include "Journal.h"

#include "core/AppContext.h"
#include "widgets/LocalWait.h"
#include "gateways/notify/OutboxPump.h"
#include "screens/ScreenCatalog.h"
#include "shell/MainWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>
#include <random>

namespace drill {

QString workstationMac(int index)
{
    return QStringLiteral("D0:00:00:00:00:%1").arg(index, 2, 16, QLatin1Char('0')).toUpper();
}

int runWorker(const WorkerOptions& o)
{
    using namespace k7t;
    Settings settings = Settings::load(o.journal + ".none.ini");
    settings.set(Setting::DatabaseFile, o.database);
    settings.set(Setting::PageWaitSeconds, QString::number(o.pageWaitSeconds));
    for (const Setting service : {Setting::OltGatewayBaseUrl, Setting::LdapToolBaseUrl, Setting::RegistrationPortalBaseUrl,
                                  Setting::WhatsAppApiBaseUrl, Setting::SmsGatewayBaseUrl, Setting::ComplaintHookBaseUrl})
        settings.set(service, o.simulator);
    settings.set(Setting::PageHost, QUrl(o.simulator).authority());
    settings.set(Setting::SmtpUrl, o.mail);
    // Each worker is a workstation of its own, with its own outbox beside its journal.
    settings.set(Setting::OutboxFile, QFileInfo(o.journal).absoluteDir().filePath(QStringLiteral("outbox-w%1.sqlite").arg(o.index)));
    // Retries within the drill's minutes, so that they meet faults and kills too.
    settings.set(Setting::OutboxFirstRetrySeconds, "2");
    settings.set(Setting::OutboxLongestRetrySeconds, "8");
    auto owned = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *owned;
    AppContext app(settings, std::move(owned));
    // Bracketed, so that no operator's name is the start of another's ("drill-w1" of
    // "drill-w10") where the verdict looks for it in a history.
    const QString op = QStringLiteral("[drill-w%1]").arg(o.index);
    app.currentUser().set(op);
    app.workstation().pin(workstationMac(o.index), "10.99.0.1");

    Journal journal(o.journal);
    if (!journal.isOpen() || !noteNoticesWritten(app)) return 2;
    // The retry loop, as the program runs it once the operator is in.
    OutboxPump retries(app);
    retries.start();
    MainWindow main(app, programScreens());
    main.resize(1600, 1000);
    main.show();

    std::mt19937 random(o.seed * 7919u + unsigned(o.index) * 104729u + unsigned(o.generation) * 15485863u);
    Desk desk{app, main, dialogs, random, op, {}};
    const QList<Action> actions = allActions();
    int totalWeight = 0;
    for (const Action& a : actions) totalWeight += a.weight;

    for (int n = 0; n < o.actions; ++n) {
        int pick = std::uniform_int_distribution<int>(0, totalWeight - 1)(random);
        const Action* chosen = &actions.first();
        for (const Action& a : actions) {
            if (pick < a.weight) {
                chosen = &a;
                break;
            }
            pick -= a.weight;
        }
        dialogs.clear();
        for (int i = 0; i < 4; ++i) dialogs.answerNext(true);
        desk.tag = QStringLiteral("w%1g%2a%3").arg(o.index).arg(o.generation).arg(n);
        // Journaled before it starts, so a kill in the middle of it is known as such.
        journal.write({{"worker", o.index}, {"generation", o.generation}, {"n", n}, {"begun", chosen->name}});
        const QJsonArray facts = chosen->run(desk);
        QJsonArray shown;
        for (const QString& text : dialogs.texts()) shown.append(text);
        journal.write({{"worker", o.index},
                       {"generation", o.generation},
                       {"n", n},
                       {"action", chosen->name},
                       {"facts", facts},
                       {"shown", shown},
                       {"longest_wait_ms", LocalWait::longestMs()},
                       {"at", QDateTime::currentMSecsSinceEpoch()}});
    }
    return 0;
}

} // namespace drill
