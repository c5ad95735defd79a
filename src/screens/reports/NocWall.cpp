/*
 * Builds and drives the wall window. The constructor sizes the labels, sets the slate palette,
 * moves a WallRefresher onto thread_ and starts timer_. Each tick asks for figures through
 * refreshRequested, and the refresher answers on this thread with refreshed, which goes to
 * showFigures, or failed, which goes to markOld. Both answers clear busy_, so tick keeps at most
 * one request outstanding and skips ticks while one runs. stopped_ records a logout seen by tick
 * or by the session's destruction, and the next tick with a user logged in clears it. shown_ and
 * lastRefresh_ keep the last good figures, so a failed refresh repaints only the banner and leaves
 * them on the tiles.
 */
#include "screens/reports/NocWall.h"

#include "core/AppContext.h"
#include "core/Settings.h"
#include "screens/faults/Availability.h"
#include "screens/reports/WallTrendChart.h"
#include "ui_NocWall.h"

#include <QGridLayout>
#include <QLabel>
#include <QShortcut>

namespace k7t {

namespace {

// A circle list shows this many lines; more circles make the last line their sum.
constexpr int kCircleLines = 3;
// Captions and the circle names use this size; figures use kFigurePoints.
constexpr int kCaptionPoints = 12;

const QColor kPlainBackground(0x10, 0x20, 0x27);

// Times from today show the time of day alone; times from another day also carry the date,
// uppercased so the month matches the wall's capitals.
QString timeText(const QDateTime& t, const QDateTime& now)
{
    return t.date() == now.date() ? t.toString(QStringLiteral("hh:mm:ss")) : t.toString(QStringLiteral("d-MMM-yy hh:mm:ss")).toUpper();
}

void setPoints(QWidget* w, int points, bool bold)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

QString NocWall::stateWord(State state)
{
    // Plain has no word and falls through to an empty string. Alarm's "ALARM" is replaced on
    // several tiles by their own words, such as "OVERDUE", "DOWN" and "BELOW TARGET".
    switch (state) {
    case State::Ok: return QStringLiteral("OK");
    case State::Attention: return QStringLiteral("ATTENTION");
    case State::Alarm: return QStringLiteral("ALARM");
    case State::Plain: break;
    }
    return {};
}

// Light text on dark green, red and slate; dark text on amber: each pair at least
// 4.5:1 apart.
QColor NocWall::textColour(State state) { return state == State::Attention ? QColor(0x10, 0x10, 0x10) : QColor(Qt::white); }

// Plain falls through to the wall's own slate background, the same colour the window and idle
// tiles use.
QColor NocWall::backgroundColour(State state)
{
    switch (state) {
    case State::Ok: return QColor(0x1B, 0x5E, 0x20);
    case State::Attention: return QColor(0xFF, 0xB3, 0x00);
    case State::Alarm: return QColor(0xB7, 0x1C, 0x1C);
    case State::Plain: break;
    }
    return kPlainBackground;
}

NocWall::NocWall(AppContext& app, QObject* session, QWidget* parent) : QWidget(parent), app_(app), ui_(std::make_unique<Ui::NocWall>())
{
    ui_->setupUi(this);
    // refreshed carries WallFigures across a queued, cross-thread connection, and Qt can only
    // queue a type registered this way.
    qRegisterMetaType<WallFigures>();

    // Type: figures large, captions smaller but bold.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Labels whose names end in "Figure" get kFigurePoints and all others kCaptionPoints, all
        // bold. The circle labels made later by fillCircles are not here yet, so they are sized
        // where they are created.
        const bool figure = label->objectName().endsWith(QLatin1String("Figure"));
        setPoints(label, figure ? kFigurePoints : kCaptionPoints, true);
    }
    setPoints(ui_->titleLabel, kFigurePoints, true);
    setPoints(ui_->refreshLabel, kFigurePoints, true);
    ui_->stateLabel->setWordWrap(true);
    ui_->stateLabel->setAutoFillBackground(true);
    ui_->stateLabel->setMargin(4);
    // Tiles painted later change only their own palette; this window palette is what the
    // banner-free areas and the trend tile keep.
    QPalette plain = palette();
    plain.setColor(QPalette::Window, kPlainBackground);
    plain.setColor(QPalette::WindowText, textColour(State::Plain));
    setPalette(plain);
    ui_->trendTile->setPalette(plain);
    ui_->trendChart->setColours(textColour(State::Plain), kPlainBackground, kFigurePoints);
    ui_->targetFigure->setText(QString::number(app_.settings().slaTargetPercent()) + " %");
    // Each circle list starts with an empty grid layout, which fillCircles empties and refills on
    // every refresh.
    for (QWidget* list : {ui_->faultsByCircle, ui_->apsByCircle}) {
        auto* layout = new QGridLayout(list);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setVerticalSpacing(0);
    }
    paintBanner(State::Plain, QStringLiteral("WAITING FOR THE FIRST REFRESH"));
    for (QFrame* tile : {ui_->complaintsTile, ui_->ageTile, ui_->noticesTile, ui_->availabilityTile, ui_->faultsTile, ui_->apsTile}) {
        tile->setPalette(plain);
        // Figures from the top; the room left stays below them.
        auto* grid = static_cast<QGridLayout*>(tile->layout());
        grid->setRowStretch(grid->rowCount(), 1);
    }

    // The refresher lives on a thread of its own; each refresh opens its connection there.
    auto* refresher = new WallRefresher({app_.database(), Outbox::fileFor(app_.settings()), Outbox::Policy::from(app_.settings())});
    refresher->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, refresher, &QObject::deleteLater);
    // The signal crosses threads, so refresh runs on thread_ with the time of the tick, and its
    // answers come back queued to this thread.
    connect(this, &NocWall::refreshRequested, refresher, &WallRefresher::refresh);
    connect(refresher, &WallRefresher::refreshed, this, &NocWall::showFigures);
    connect(refresher, &WallRefresher::failed, this, &NocWall::markOld);
    thread_.setObjectName(QStringLiteral("nocWallRefresh"));
    thread_.start();

    timer_.setObjectName(QStringLiteral("refreshTimer"));
    // Clamped to at least one second, so a setting of 0 or less cannot make the timer fire without
    // pause; a setting of 30 gives 30000 ms.
    timer_.setInterval(qMax(1, app_.settings().wallRefreshSeconds()) * 1000);
    connect(&timer_, &QTimer::timeout, this, &NocWall::tick);
    timer_.start();

    // The logout closes the main window: the wall learns of it at once.
    if (session)
        connect(session, &QObject::destroyed, this, [this] {
            // The session window may close for reasons other than a logout, so the wall stops only
            // when no user is logged in.
            if (!app_.currentUser().loggedIn()) stopAtLogout();
        });

    // Its own Escape: full screen first, then the window (as every window of its own).
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &NocWall::leaveFullScreenOrClose);
    connect(new QShortcut(QKeySequence(Qt::Key_F11), this), &QShortcut::activated, this, &NocWall::toggleFullScreen);

    // The first refresh starts at once instead of one interval later.
    tick();
}

NocWall::~NocWall()
{
    // A refresh that is running ends first; the refresher goes with its thread.
    thread_.quit();
    // quit lets a running refresh slot return before the thread's event loop ends, and wait blocks
    // until then, so the thread is not still running when the wall goes.
    thread_.wait();
}

void NocWall::tick()
{
    // This is checked before busy_, so a logout is noticed even while a refresh is still running.
    if (!app_.currentUser().loggedIn()) {
        stopAtLogout();
        return;
    }
    if (stopped_) {
        // An operator has logged in again.
        stopped_ = false;
        paintBanner(State::Plain, QStringLiteral("REFRESH STARTED AGAIN AFTER THE LOGIN"));
    }
    if (busy_) return; // the last refresh is still running: this tick is left out
    busy_ = true;
    // busy_ stays set until the refresher answers with refreshed or failed.
    emit refreshRequested(app_.clock().now());
}

void NocWall::stopAtLogout()
{
    // Every tick after a logout, and the session signal, come back here; only the first call
    // paints the banner, so the stop time shown stays the first one.
    if (stopped_) return;
    stopped_ = true;
    const QDateTime now = app_.clock().now();
    const QString why = app_.currentUser().isSet() ? QStringLiteral("THE OPERATOR LOGGED OUT") : QStringLiteral("NO OPERATOR IS LOGGED IN");
    paintBanner(State::Plain, QStringLiteral("REFRESH STOPPED AT %1: %2. THE FIGURES SHOWN ARE FROM THE LAST REFRESH; "
                                             "THE WALL REFRESHES AGAIN AFTER THE NEXT LOGIN.")
                                  .arg(timeText(now, now), why));
}

void NocWall::paintBanner(State state, const QString& text)
{
    QPalette p = ui_->stateLabel->palette();
    p.setColor(QPalette::Window, backgroundColour(state));
    p.setColor(QPalette::WindowText, textColour(state));
    ui_->stateLabel->setPalette(p);
    ui_->stateLabel->setText(text);
}

void NocWall::paintTile(QFrame* tile, State state, QLabel* stateLabel, const QString& word)
{
    QPalette p = tile->palette();
    p.setColor(QPalette::Window, backgroundColour(state));
    p.setColor(QPalette::WindowText, textColour(state));
    tile->setPalette(p);
    stateLabel->setText(word);
}

void NocWall::fillCircles(QWidget* list, const QList<QPair<QString, int>>& counts)
{
    auto* layout = static_cast<QGridLayout*>(list->layout());
    // Taking item 0 until the layout is empty removes every earlier name and figure label, however
    // many the last refresh made.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Three circles or fewer show one line each. With five circles A to E, A and B show as they
    // stand and the third line reads "3 MORE CIRCLES" with the sum of C, D and E.
    QList<QPair<QString, int>> lines = counts.mid(0, kCircleLines);
    if (counts.size() > kCircleLines) {
        int rest = 0;
        for (qsizetype i = kCircleLines - 1; i < counts.size(); ++i) rest += counts[i].second;
        lines = counts.mid(0, kCircleLines - 1);
        lines.append({QStringLiteral("%1 MORE CIRCLES").arg(counts.size() - kCircleLines + 1), rest});
    }
    for (int row = 0; row < lines.size(); ++row) {
        auto* name = new QLabel(lines[row].first.isEmpty() ? QStringLiteral("NO CIRCLE") : lines[row].first, list);
        // The names are numbered from 1, for example faultsByCircleName1 and
        // faultsByCircleFigure1.
        name->setObjectName(list->objectName() + QStringLiteral("Name%1").arg(row + 1));
        setPoints(name, kCaptionPoints, true);
        auto* figure = new QLabel(QString::number(lines[row].second), list);
        figure->setObjectName(list->objectName() + QStringLiteral("Figure%1").arg(row + 1));
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setPoints(figure, kFigurePoints, true);
        layout->addWidget(name, row, 0);
        layout->addWidget(figure, row, 1);
        // Widgets added to a parent that is already visible are not shown by themselves, so each
        // new label is shown here.
        name->show();
        figure->show();
    }
}

void NocWall::showFigures(const WallFigures& f)
{
    // Clearing busy_ lets the next tick request again.
    busy_ = false;
    shown_ = f;
    old_ = false;
    lastRefresh_ = f.at;
    const QDateTime now = app_.clock().now();

    int fresh = 0, open = 0;
    // NEW matches in any letter case. With {NEW: 4, new: 1, OPEN: 7, HOLD: 2}, the new figure is 5
    // and the open figure is 9.
    for (const auto& [status, count] : f.complaintsByStatus) {
        if (status.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0) fresh += count;
        else open += count; // OPEN, and any other status that is not closed
    }
    ui_->newFigure->setText(QString::number(fresh));
    ui_->openFigure->setText(QString::number(open));
    ui_->closedTodayFigure->setText(QString::number(f.closedToday()));
    paintTile(ui_->complaintsTile, f.openOlderThan24h > 0 ? State::Attention : State::Ok, ui_->complaintsState,
              f.openOlderThan24h > 0 ? stateWord(State::Attention) : stateWord(State::Ok));

    ui_->olderThan24hFigure->setText(QString::number(f.openOlderThan24h));
    ui_->olderThan72hFigure->setText(QString::number(f.openOlderThan72h));
    // The 72-hour check comes first, so one complaint past 72 hours makes the tile OVERDUE even
    // when others are only past 24 hours.
    if (f.openOlderThan72h > 0) paintTile(ui_->ageTile, State::Alarm, ui_->ageState, QStringLiteral("OVERDUE"));
    else if (f.openOlderThan24h > 0) paintTile(ui_->ageTile, State::Attention, ui_->ageState, stateWord(State::Attention));
    else paintTile(ui_->ageTile, State::Ok, ui_->ageState, stateWord(State::Ok));

    ui_->noticesWaitingFigure->setText(QString::number(f.noticesWaiting));
    ui_->noticesAttentionFigure->setText(QString::number(f.noticesNeedingAttention));
    paintTile(ui_->noticesTile, f.noticesNeedingAttention > 0 ? State::Attention : State::Ok, ui_->noticesState,
              stateWord(f.noticesNeedingAttention > 0 ? State::Attention : State::Ok));

    // A figure below the target is marked by a sign as well as by the tile's colour.
    const double target = app_.settings().slaTargetPercent();
    // The fraction is compared in percent. With a target of 99.5, a fraction of 0.994 gives 99.4,
    // which is below target and gets the down-pointing triangle in front.
    const auto percent = [target](double fraction) {
        return (fraction * 100.0 < target ? QStringLiteral("\u25BC ") : QString()) + availability::percentText(fraction) + " %";
    };
    ui_->availabilityTodayFigure->setText(percent(f.availabilityToday));
    ui_->availabilityMonthFigure->setText(percent(f.availabilityMonth));
    // The target is read again on each refresh, so a changed setting shows without reopening the
    // wall.
    ui_->targetFigure->setText(QString::number(target) + " %");
    // Either period below target turns the whole tile to Alarm.
    const bool below = f.availabilityToday * 100.0 < target || f.availabilityMonth * 100.0 < target;
    paintTile(ui_->availabilityTile, below ? State::Alarm : State::Ok, ui_->availabilityState,
              below ? QStringLiteral("BELOW TARGET") : stateWord(State::Ok));

    ui_->faultsTotalFigure->setText(QString::number(f.openFaults()));
    fillCircles(ui_->faultsByCircle, f.openFaultsByCircle);
    paintTile(ui_->faultsTile, f.openFaults() > 0 ? State::Attention : State::Ok, ui_->faultsState,
              stateWord(f.openFaults() > 0 ? State::Attention : State::Ok));

    ui_->apsTotalFigure->setText(QString::number(f.apsDown()));
    fillCircles(ui_->apsByCircle, f.apsDownByCircle);
    // Any AP down is an Alarm, while open faults only raise Attention.
    paintTile(ui_->apsTile, f.apsDown() > 0 ? State::Alarm : State::Ok, ui_->apsState, f.apsDown() > 0 ? QStringLiteral("DOWN") : stateWord(State::Ok));

    // The trend is split into three parallel lists that share one index per day.
    QList<QDate> days;
    QList<int> opened, closed;
    for (const WallFigures::Day& d : f.trend) {
        days << d.date;
        opened << d.opened;
        closed << d.closed;
    }
    ui_->trendChart->showDays(days, opened, closed);

    ui_->refreshLabel->setText("LAST REFRESH: " + timeText(f.at, now));
    // After a logout the stop message stays on the banner while the figures still update.
    if (!stopped_)
        paintBanner(State::Ok, QStringLiteral("LIVE: REFRESHED EVERY %1 S").arg(timer_.interval() / 1000));
    emit refreshEnded(true);
}

void NocWall::markOld(const QDateTime& at, const QString& reason)
{
    busy_ = false;
    // Figures count as old only if some are shown; a failure before the first success leaves old_
    // false.
    old_ = shown_.has_value();
    const QString retry = QStringLiteral(" TRYING AGAIN EVERY %1 S.").arg(timer_.interval() / 1000);
    if (!stopped_) {
        // The failure time is formatted against itself, so it always shows only the time of day.
        const QString failed = QStringLiteral(" (THE REFRESH AT %1 FAILED.)").arg(timeText(at, at));
        // lastRefresh_ is formatted against the failure time, so figures from an earlier day show
        // their date.
        if (shown_) paintBanner(State::Attention, QStringLiteral("OLD FIGURES FROM %1: %2").arg(timeText(lastRefresh_, at), reason) + failed + retry);
        else paintBanner(State::Attention, QStringLiteral("NO FIGURES YET: %1").arg(reason) + failed + retry);
    }
    // The time of the last refresh stays that of the figures shown.
    if (shown_) ui_->refreshLabel->setText("LAST REFRESH: " + timeText(lastRefresh_, at));
    emit refreshEnded(false);
}

// XOR flips only the full-screen flag and keeps the maximized and minimized bits.
void NocWall::toggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

void NocWall::leaveFullScreenOrClose()
{
    // Only the full-screen bit is cleared, so a window that was maximized before going full screen
    // returns maximized.
    if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
    else close();
}

} // namespace k7t
