#pragma once
// The NOC wall: a window for a wall screen that shows the state of the network without
// anyone touching a key. Large tiles (figures of 24 points and more, light on dark or
// dark on light), each with its state in a word and a colour: complaints by status,
// open complaints by age, notices of this workstation's outbox, availability today and
// this month against the SLA target, open faults and APs down per circle, and the
// complaints opened and closed per day over 30 days.
//
// It refreshes itself every WallRefreshSeconds on a thread of its own (the window
// never waits for the database) and shows when it last did. A refresh that fails keeps
// the figures shown, marked old with the reason, and the next tick tries again. F11
// shows it full screen and back; Escape leaves full screen (and, in a window, closes
// it as every window of its own). At the logout it stops refreshing and says so; it
// goes on after the next login.
#include "screens/reports/WallFigures.h"

#include <QDateTime>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui { class NocWall; }

class QFrame;
class QLabel;

namespace k7t {

class AppContext;

class NocWall : public QWidget {
    Q_OBJECT
public:
    // The wall's states, each a word and a colour.
    enum class State { Ok, Attention, Alarm, Plain };
    static QString stateWord(State state); // "OK", "ATTENTION", ... (Alarm: the tile's own word)
    // Text and background of a state.
    static QColor textColour(State state);
    static QColor backgroundColour(State state);
    static constexpr int kFigurePoints = 24;

    // `session` is the window whose closing is the logout (the main window), or null.
    NocWall(AppContext& app, QObject* session, QWidget* parent = nullptr);
    ~NocWall() override;

    // What the timer does: a refresh started now, unless one is still running or
    // nobody is logged in (then the wall says it has stopped).
    void tick();
    bool refreshing() const { return busy_; }
    bool stopped() const { return stopped_; }
    // The figures shown and whether they are old (the last refresh failed).
    const std::optional<WallFigures>& figures() const { return shown_; }
    bool figuresOld() const { return old_; }
    QTimer& timer() { return timer_; }

signals:
    // A refresh ended: its figures are shown, or the old ones marked.
    void refreshEnded(bool succeeded);
    // Asks the refresher's thread for figures as of `now`.
    void refreshRequested(const QDateTime& now);

private:
    void showFigures(const WallFigures& figures);
    void markOld(const QDateTime& at, const QString& reason);
    void stopAtLogout();
    void toggleFullScreen();
    void leaveFullScreenOrClose();
    void paintTile(QFrame* tile, State state, QLabel* stateLabel, const QString& word);
    void paintBanner(State state, const QString& text);
    void fillCircles(QWidget* list, const QList<QPair<QString, int>>& counts);

    AppContext& app_;
    std::unique_ptr<Ui::NocWall> ui_;
    QTimer timer_;
    QThread thread_;
    bool busy_ = false;
    bool stopped_ = false;
    bool old_ = false;
    std::optional<WallFigures> shown_;
    QDateTime lastRefresh_;
};

} // namespace k7t
