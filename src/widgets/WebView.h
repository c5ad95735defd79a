#pragma once
// The embedded web view of the screens. The browser inside is
// created when first needed, from the web engine module (widgets/WebEngine.h), so the
// program loads the web engine only when a screen first shows a page.
//
// Every wait here serves the window's events meanwhile and ends by the page wait
// limit (the PageWaitSeconds setting), so the operator can go on working and no wait
// hangs. A wait also ends early when the screen's window is being closed.
//
// An action that reads a page uses loadAndWait(): while it waits, the view is its
// own; nothing else loads into it until the wait ends.
//
// No request is lost without a word. One asked while the view is busy with a page, or
// while an action waits for its own, waits for its turn: every such request is kept,
// in order, and each is sent when the view is free again; a line over the page names
// them ("WAITING TO SEND: ..."). A request that can no longer be sent (its window is
// closed first) is refused aloud, in a message that names it.
//
// A page whose certificate cannot be trusted (an OLT signs its own) is shown only when
// the operator, warned with the host and the fault, says to go on; the answer Yes holds
// for that host until the program ends. Without dialogs such a page is refused.
//
// While a page loads, a line over the view names it ("LOADING <address> …") and the
// screen shows a busy cursor; the page shown before is hidden, so an old error page is
// never taken for the answer to the new request. The line is drawn before the web
// engine starts for a view's first page (seconds, for the first of the program), and
// the browser never covers it. A load with no answer within the wait limit says so in
// the view, naming the address and the limit; the view is free again then.
#include "widgets/LocalWait.h"
#include "widgets/WebEngine.h"

#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace k7t {

class Dialogs;

// How loadAndWait() ended.
enum class LoadOutcome {
    Loaded,   // the page came, complete, from the address asked for
    TimedOut, // the wait limit passed first (the page may still arrive and be shown)
    Failed,   // refused, unreachable, an HTTP error, another address, or replaced
    Closing,  // the window is being closed
    InUse,    // another action is waiting for a page of this view; nothing was loaded
};

// A page body's text as the web tools' pages are laid out: every line break as CR LF,
// two characters. The browser reports a break as a bare LF, whether the page's source
// has CR LF or LF; the LDAP tool's and the gateway's layouts count a break as two.
QString pageText(QString innerText);

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Failed;
    QString body; // the loaded page's body text (pageText); empty unless Loaded
    bool loaded() const { return outcome == LoadOutcome::Loaded; }
};

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Where the certificate warnings are asked and requests that cannot be sent are
    // refused: the screen's dialogs, with the title of the screen's messages.
    void setDialogs(Dialogs* dialogs, const QString& title = {})
    {
        dialogs_ = dialogs;
        title_ = title;
    }
    void setWaitSeconds(int seconds);
    int waitSeconds() const { return waitSeconds_; }

    // Loads the address and waits for it, then reads its body's text: the body of
    // exactly this page, or nothing. Refused (InUse) while another action waits here.
    LoadResult loadAndWait(const QUrl& url);
    // True while an action waits in loadAndWait().
    bool isHeld() const { return held_; }
    // While an action works a page in several steps (loads it, fills and submits its
    // form, waits for the answer), the requests asked meanwhile wait until the guard
    // returned goes, so none comes between the steps.
    [[nodiscard]] auto holdRequests()
    {
        ++holds_;
        return qScopeGuard([view = QPointer<WebView>(this)] {
            if (!view) return;
            --view->holds_;
            view->sendWaiting();
        });
    }

    // Starts loading the address and returns at once; the view is busy from now on.
    // While the view is busy with a page (within the wait limit) or an action waits in
    // loadAndWait(), the request waits for its turn behind those asked before it. One
    // refused for its window's closing ends as a failed load of its address
    // (pageLoaded(false), lastEndedWas(url)). `request` names it in the waiting line
    // and in a refusal; the address without its query when empty.
    void load(const QUrl& url, const QString& request = {});
    bool isBusy() const { return busy_; }
    // The requests waiting for their turn, by name, the next first.
    QStringList waitingRequests() const;

    // Waits while the view is busy, then until its document is complete. False when
    // the limit passed first, the load failed, or the window is closing.
    bool waitForPage();
    // Then waits while the body text is exactly `length` characters long; false when
    // it still was at the limit.
    bool waitWhileBodyLength(int length);

    // The body's text (document.body.innerText, as pageText() lays it out); "" when
    // there is none or it cannot be read.
    QString bodyText();
    // Sets the value of the field `name` of the page's first form; false when there
    // is no such form or field.
    bool setFormField(const QString& name, const QString& value);
    // Submits the page's first form (the view is busy with its answer then); false
    // when the page has no form.
    bool submitForm();

    // True when the last load that ended was of `url`.
    bool lastEndedWas(const QUrl& url) const;
    // The last load that ended came complete, from the address asked for, with an
    // answer that is not an HTTP error.
    bool lastLoadAccepted() const;

    // Stops the page's load, if one runs.
    void stop();

    // The address shown, or the one being loaded.
    QUrl url() const;
    // The browser widget (created, with the web engine loaded, on the first call).
    QWidget* view();
    // The line shown over the view while a page loads or after it did not answer; ""
    // when the page itself is shown.
    QString notice() const;

signals:
    void pageLoaded(bool ok);

private:
    // Runs a script in the page and waits for its result (bounded); invalid on failure.
    QVariant evaluate(const QString& script, int milliseconds);
    QString documentState(int milliseconds);
    WebEngineView* engine();
    void started();
    void finished(const LoadEnd& end);
    bool certificateProblem(const CertificateProblem& problem);
    void start(const QUrl& url);
    void keepWindowState();
    // Serves events while the view is busy; Done when it no longer is.
    LocalWait::End waitWhileBusy(int milliseconds);
    LoadOutcome readPage(const QUrl& url, int milliseconds, QString* body);
    // The line over the view and the busy cursor of the screen.
    void showLoading(const QUrl& url);
    void showNoAnswer();
    void showPage();
    void setScreenBusy(bool busy);
    // The requests waiting for their turn.
    struct Request {
        QUrl url;
        QString name;
    };
    // True while a load is under way that has not yet passed the wait limit.
    bool pageUnderWay() const { return busy_ && !overdue_; }
    // True while a request asked now has to wait for its turn.
    bool requestsWait() const { return held_ || holds_ > 0 || pageUnderWay(); }
    // Sends the next waiting request when the view is free; refuses them all when its
    // window is closing.
    void sendWaiting();
    void startNextWaiting();
    void refuseWaiting(const QString& why);
    void showWaiting();
    void watchWindows(bool watch);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Refuses the waiting requests when a window the view is in is closed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    QVBoxLayout* layout_ = nullptr;
    QLabel* notice_ = nullptr;   // over the browser while a page loads or did not answer
    QTimer* noAnswer_ = nullptr; // ends the loading line at the wait limit
    QPointer<QWidget> busyScreen_; // the screen whose cursor shows the load
    QUrl noticeUrl_;
    WebEngineView* engine_ = nullptr; // the browser: its widget is a child of this
    Dialogs* dialogs_ = nullptr;
    int waitSeconds_ = 30;
    bool busy_ = false;
    bool loaded_ = false; // a load was ever started: before that there is no document
    LoadEnd lastEnd_{{}, true, 0};
    bool lastEndAsked_ = true; // the last load ended on the address asked for
    QUrl requested_; // while its load has not finished
    bool held_ = false;   // an action waits in loadAndWait()
    int holds_ = 0;       // actions working a page in several steps (holdRequests)
    bool overdue_ = false; // the load under way did not answer within the wait limit
    QList<Request> waiting_; // asked by load() while a page was under way or the view held
    QLabel* waitingLine_ = nullptr; // names the waiting requests, over the page
    QList<QPointer<QWidget>> watched_; // the windows whose closing refuses the waiting requests
    QString title_; // of the refusals
    quint64 loads_ = 0;   // loads started, the page's own included
};

} // namespace k7t
