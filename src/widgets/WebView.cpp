#include "widgets/WebView.h"

#include "core/Dialogs.h"
#include "core/LineEnds.h"
#include "widgets/LocalWait.h"
#include "widgets/WebEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QAbstractScrollArea>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QLibrary>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

namespace k7t {

namespace {

int msLeft(const QDeadlineTimer& deadline) { return int(qMax<qint64>(0, deadline.remainingTime())); }

constexpr int kPollMs = 50;

// An address as its server reads it: the escapes of characters that separate nothing
// are decoded, so two encodings of one address compare equal (the browser escapes
// some characters that QUrl leaves alone, and the other way round).
QByteArray serverForm(const QUrl& url)
{
    static const QByteArray separators("%&=+#?/;");
    QUrl normal = url.adjusted(QUrl::NormalizePathSegments);
    // A web address without a path ("https://host") is the server's root: the browser
    // reports it as "https://host/".
    if (normal.path().isEmpty() && !normal.host().isEmpty()) normal.setPath(QStringLiteral("/"));
    const QByteArray text = normal.toEncoded();
    QByteArray out;
    const auto hexDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) && hexDigit(text[i + 2])) {
            const int byte = text.mid(i + 1, 2).toInt(nullptr, 16);
            out += separators.contains(char(byte)) ? text.mid(i, 3).toUpper() : QByteArray(1, char(byte));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool sameAddress(const QUrl& a, const QUrl& b) { return serverForm(a) == serverForm(b); }

// The hosts whose untrusted certificates the operator chose to go past, for this run.
QSet<QString>& trustedHosts()
{
    static QSet<QString> hosts;
    return hosts;
}

// The screen a view belongs to: its window, or the screen inside a scrolling frame.
QWidget* screenOf(QWidget* view)
{
    QWidget* screen = view;
    while (!screen->isWindow() && screen->parentWidget()) {
        // A screen in a scrolling frame: its parent is the frame's viewport.
        if (qobject_cast<QAbstractScrollArea*>(screen->parentWidget()->parentWidget())) break;
        screen = screen->parentWidget();
    }
    return screen;
}

// An address as the loading line names it: without its query, which may hold a password.
QString shownAddress(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toDisplayString();
}

// Why requests that waited for their turn were not sent.
const QString kClosedFirst = QStringLiteral("NOT SENT, THE WINDOW WAS CLOSED WHILE THEY WAITED THEIR TURN: %1");

// Several views of one screen may load at once; the cursor is busy while any does.
const char kBusyViews[] = "k7tBusyViews";

bool httpOk(int status) { return status == 0 || (status >= 200 && status < 300); }

// The web engine module: beside the program, where it is installed, or in the build tree.
WebEngineFactory loadEngine()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList places{QDir(appDir).filePath(QStringLiteral("k7t-webengine")),
                             QDir(appDir).filePath(QStringLiteral(K7T_WEBENGINE_INSTALLED)),
                             QStringLiteral(K7T_WEBENGINE_BUILT)};
    QStringList errors;
    for (const QString& place : places) {
        QLibrary module(place); // stays loaded: QLibrary unloads only when asked
        if (auto factory = reinterpret_cast<WebEngineFactory>(module.resolve(kWebEngineFactory))) return factory;
        errors << module.errorString();
    }
    qFatal("the web engine module k7t-webengine cannot be loaded: %s", qPrintable(errors.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

QString pageText(QString innerText)
{
    return crLfLineEnds(std::move(innerText));
}

WebView::WebView(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), notice_(new QLabel(this)), noAnswer_(new QTimer(this)), waitingLine_(new QLabel(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // Above the page, and over the loading line, which covers the whole view.
    waitingLine_->setObjectName(QStringLiteral("waitingRequests"));
    waitingLine_->setWordWrap(true);
    waitingLine_->setAutoFillBackground(true);
    waitingLine_->setBackgroundRole(QPalette::ToolTipBase);
    waitingLine_->setForegroundRole(QPalette::ToolTipText);
    waitingLine_->setMargin(4);
    waitingLine_->hide();
    layout_->addWidget(waitingLine_);
    notice_->setObjectName(QStringLiteral("pageNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->setAutoFillBackground(true);
    notice_->setBackgroundRole(QPalette::Base);
    notice_->setForegroundRole(QPalette::Text);
    notice_->hide();
    noAnswer_->setSingleShot(true);
    connect(noAnswer_, &QTimer::timeout, this, [this] {
        if (busy_) showNoAnswer();
    });
}

// The browser goes first, while the members its load callbacks reach still exist.
WebView::~WebView()
{
    setScreenBusy(false);
    // A view goes with its window, whose closing has refused what waited; one that goes
    // without being closed cannot tell the operator any more.
    if (!waiting_.isEmpty()) qWarning("%s", qPrintable(kClosedFirst.arg(waitingRequests().join(QStringLiteral(", ")))));
    if (engine_) delete engine_->widget();
}

void WebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    notice_->setGeometry(rect());
}

QString WebView::notice() const { return notice_->isVisible() ? notice_->text() : QString(); }

void WebView::showLoading(const QUrl& url)
{
    noticeUrl_ = url;
    notice_->setText(QStringLiteral("LOADING %1 …").arg(shownAddress(url)));
    notice_->setGeometry(rect());
    notice_->show();
    notice_->raise();
    if (!waiting_.isEmpty()) waitingLine_->raise();
    noAnswer_->start(waitSeconds_ * 1000);
    setScreenBusy(true);
}

// The view is free again: the requests waiting for their turn go.
void WebView::showNoAnswer()
{
    noAnswer_->stop();
    overdue_ = true;
    setScreenBusy(false);
    notice_->setText(QStringLiteral("NO ANSWER FROM %1 WITHIN %2 SECONDS").arg(shownAddress(noticeUrl_)).arg(waitSeconds_));
    notice_->show();
    notice_->raise();
    if (!waiting_.isEmpty()) waitingLine_->raise();
    sendWaiting();
}

void WebView::showPage()
{
    noAnswer_->stop();
    setScreenBusy(false);
    notice_->hide();
}

void WebView::setScreenBusy(bool busy)
{
    if (busy == !busyScreen_.isNull()) return;
    QWidget* screen = busy ? screenOf(this) : busyScreen_.data();
    busyScreen_ = busy ? screen : nullptr;
    const int views = screen->property(kBusyViews).toInt() + (busy ? 1 : -1);
    screen->setProperty(kBusyViews, views);
    if (busy && views == 1) screen->setCursor(Qt::BusyCursor);
    if (!busy && views == 0) screen->unsetCursor();
}

void WebView::setWaitSeconds(int seconds) { waitSeconds_ = qMax(1, seconds); }

WebEngineView* WebView::engine()
{
    if (!engine_) {
        static const WebEngineFactory create = loadEngine();
        engine_ = create(this);
        layout_->addWidget(engine_->widget());
        // The browser came in over the lines that name the page and the waiting requests.
        notice_->raise();
        waitingLine_->raise();
        engine_->onLoad([this] { started(); }, [this](const LoadEnd& end) { finished(end); });
        engine_->onCertificateProblem([this](const CertificateProblem& problem) { return certificateProblem(problem); });
    }
    return engine_;
}

QWidget* WebView::view() { return engine()->widget(); }

bool WebView::lastEndedWas(const QUrl& url) const { return loaded_ && sameAddress(lastEnd_.url, url); }

bool WebView::lastLoadAccepted() const { return lastEnd_.ok && lastEndAsked_ && httpOk(lastEnd_.httpStatus); }

void WebView::stop()
{
    if (engine_) engine_->stop();
}

void WebView::started()
{
    busy_ = true;
    ++loads_;
    // A load the page started itself (a form's answer, a redirect of its own).
    if (!notice_->isVisible() || noticeUrl_.isEmpty()) showLoading(requested_.isEmpty() ? engine_->url() : requested_);
}

void WebView::finished(const LoadEnd& end)
{
    const bool asked = requested_.isEmpty() || sameAddress(end.url, requested_);
    // The end of a load that a newer one replaced: the newer one is still under way.
    if (!asked && engine_->isLoading()) return;
    busy_ = false;
    overdue_ = false;
    lastEnd_ = end;
    lastEndAsked_ = asked;
    requested_.clear();
    noticeUrl_.clear();
    showPage();
    emit pageLoaded(end.ok);
    // The next request goes from the event loop, outside the engine's call.
    if (!waiting_.isEmpty()) QMetaObject::invokeMethod(this, &WebView::sendWaiting, Qt::QueuedConnection);
}

bool WebView::certificateProblem(const CertificateProblem& problem)
{
    const QString host = problem.url.host();
    if (problem.overridable && trustedHosts().contains(host)) return true;
    if (!dialogs_) return false;
    const QString fault = QStringLiteral("The certificate of %1 cannot be trusted: %2").arg(host, problem.description);
    if (!problem.overridable) {
        dialogs_->exclamation(fault + QStringLiteral("\n\nThe page cannot be shown."), QStringLiteral("CERTIFICATE WARNING"));
        return false;
    }
    const bool proceed = dialogs_->ask(fault + QStringLiteral("\n\nAnyone could be posing as %1. Go on to %1 anyway, for the rest "
                                                              "of this session?").arg(host),
                                       QStringLiteral("CERTIFICATE WARNING"));
    if (proceed) trustedHosts().insert(host);
    return proceed;
}

void WebView::start(const QUrl& url)
{
    requested_ = url;
    busy_ = true;
    overdue_ = false;
    loaded_ = true;
    showLoading(url);
    // A view's first page starts its browser (the program's first, the web engine: seconds).
    const bool first = !engine_;
    if (first) notice_->repaint();
    engine()->load(url);
    if (first) keepWindowState();
}

// The browser draws through OpenGL. Its first page puts a widget that draws so into the
// window, and Qt makes the window system's window anew for it, without the state of the
// one before (Qt 6.4): a maximised main window would come back as a plain one. It is
// given the state the window has.
void WebView::keepWindowState()
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (handle && top->isVisible() && handle->windowStates() != top->windowState()) handle->setWindowStates(top->windowState());
}

void WebView::load(const QUrl& url, const QString& request)
{
    waiting_.append({url, request.isEmpty() ? shownAddress(url) : request});
    if (requestsWait()) showWaiting();
    else sendWaiting();
}

QStringList WebView::waitingRequests() const
{
    QStringList names;
    for (const Request& r : waiting_) names << r.name;
    return names;
}

void WebView::sendWaiting()
{
    if (waiting_.isEmpty() || requestsWait()) return;
    if (LocalWait::closing(this)) {
        refuseWaiting(kClosedFirst);
        return;
    }
    startNextWaiting();
}

void WebView::startNextWaiting()
{
    const Request next = waiting_.takeFirst();
    showWaiting();
    start(next.url);
}

// Each refused request ends as a failed load of its address, so whoever waits for its
// page (a notification's outbox) knows it did not come.
void WebView::refuseWaiting(const QString& why)
{
    if (waiting_.isEmpty()) return;
    const QString text = why.arg(waitingRequests().join(QStringLiteral(", ")));
    const QList<Request> refused = std::exchange(waiting_, {});
    showWaiting();
    if (dialogs_) dialogs_->exclamation(text, title_);
    else qWarning("%s", qPrintable(text));
    for (const Request& r : refused) {
        lastEnd_ = {r.url, false, 0};
        lastEndAsked_ = true;
        emit pageLoaded(false);
    }
}

void WebView::showWaiting()
{
    const bool waiting = !waiting_.isEmpty();
    waitingLine_->setText(QStringLiteral("WAITING TO SEND: %1").arg(waitingRequests().join(QStringLiteral(", "))));
    waitingLine_->setVisible(waiting);
    if (waiting) waitingLine_->raise();
    watchWindows(waiting);
}

// While requests wait, the closing of any window the view is in refuses them.
void WebView::watchWindows(bool watch)
{
    if (watch == !watched_.isEmpty()) return;
    if (watch) {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            watched_ << w;
        }
        return;
    }
    for (const QPointer<QWidget>& w : std::exchange(watched_, {}))
        if (w) w->removeEventFilter(this);
}

bool WebView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched_.contains(qobject_cast<QWidget*>(watched))) refuseWaiting(kClosedFirst);
    return QWidget::eventFilter(watched, event);
}

LoadResult WebView::loadAndWait(const QUrl& url)
{
    if (held_) return {LoadOutcome::InUse, {}};
    held_ = true;
    const auto release = qScopeGuard([this] {
        held_ = false;
        sendWaiting();
    });
    const int limit = waitSeconds_ * 1000;
    // The pages asked before go first, in order: the one under way is let finish (a
    // notification's, say: replacing it could cancel its request), then each request
    // waiting for its turn, unless they wait for the action that holds the view. One
    // that gives no answer within the limit is replaced.
    for (;;) {
        if (LocalWait::closing(this)) return {LoadOutcome::Closing, {}};
        if (pageUnderWay()) {
            const LocalWait::End end = waitWhileBusy(limit);
            if (end == LocalWait::End::Closing) return {LoadOutcome::Closing, {}};
            if (end == LocalWait::End::TimeLimit) showNoAnswer();
            continue;
        }
        if (waiting_.isEmpty() || holds_ > 0) break;
        startNextWaiting();
    }
    const QDeadlineTimer deadline(limit);
    start(url);
    switch (waitWhileBusy(limit)) {
    case LocalWait::End::Closing:
        return {LoadOutcome::Closing, {}};
    case LocalWait::End::TimeLimit:
        showNoAnswer();
        return {LoadOutcome::TimedOut, {}};
    case LocalWait::End::Done:
        break;
    }
    LoadResult result;
    result.outcome = readPage(url, msLeft(deadline), &result.body);
    return result;
}

LocalWait::End WebView::waitWhileBusy(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (busy_) {
        LocalWait wait(this, msLeft(deadline));
        connect(this, &WebView::pageLoaded, &wait, &LocalWait::finish);
        if (const LocalWait::End end = wait.exec(); end != LocalWait::End::Done) return end;
    }
    return LocalWait::End::Done;
}

// The page of the load that has just ended, if it is the one asked for: complete, from
// that address, with an answer that is not an HTTP error, and not replaced meanwhile.
LoadOutcome WebView::readPage(const QUrl& url, int milliseconds, QString* body)
{
    if (!lastEnd_.ok || !lastEndAsked_ || !httpOk(lastEnd_.httpStatus)) return LoadOutcome::Failed;
    const QDeadlineTimer deadline(milliseconds);
    const quint64 loads = loads_;
    for (;;) {
        const QVariant read = evaluate(QStringLiteral("JSON.stringify({state: document.readyState,"
                                                      " body: document.body ? document.body.innerText : ''})"),
                                       msLeft(deadline));
        if (LocalWait::closing(this)) return LoadOutcome::Closing;
        if (busy_ || loads_ != loads || !sameAddress(engine()->url(), url)) return LoadOutcome::Failed;
        const QJsonObject page = QJsonDocument::fromJson(read.toString().toUtf8()).object();
        if (page.value("state").toString() == QLatin1String("complete")) {
            *body = pageText(page.value("body").toString());
            return LoadOutcome::Loaded;
        }
        if (deadline.hasExpired()) return LoadOutcome::TimedOut;
        if (!pauseServingEvents(this, qMin(kPollMs, msLeft(deadline)))) return LoadOutcome::Closing;
    }
}

QUrl WebView::url() const
{
    if (!requested_.isEmpty()) return requested_;
    return engine_ ? engine_->url() : QUrl();
}

bool WebView::waitForPage()
{
    if (!loaded_) return true; // nothing to wait for
    const QDeadlineTimer deadline(qint64(waitSeconds_) * 1000);
    for (;;) {
        if (const LocalWait::End end = waitWhileBusy(msLeft(deadline)); end != LocalWait::End::Done) {
            if (end == LocalWait::End::TimeLimit) showNoAnswer();
            return false;
        }
        // The load has ended; the document may still be finishing.
        if (documentState(msLeft(deadline)) == QLatin1String("complete") && !busy_) return lastEnd_.ok;
        if (deadline.hasExpired() || !pauseServingEvents(this, qMin(kPollMs, msLeft(deadline)))) return false;
    }
}

bool WebView::waitWhileBodyLength(int length)
{
    const QDeadlineTimer deadline(qint64(waitSeconds_) * 1000);
    while (bodyText().size() == length) {
        if (deadline.hasExpired() || !pauseServingEvents(this, qMin(kPollMs * 2, msLeft(deadline)))) return false;
    }
    return !LocalWait::closing(this);
}

QString WebView::bodyText()
{
    return pageText(evaluate(QStringLiteral("document.body ? document.body.innerText : ''"), waitSeconds_ * 1000).toString());
}

bool WebView::setFormField(const QString& name, const QString& value)
{
    // Name and value reach the script as one JSON object, a valid literal whatever they hold.
    const QByteArray wanted = QJsonDocument(QJsonObject{{"name", name}, {"value", value}}).toJson(QJsonDocument::Compact);
    const QString script = QStringLiteral(
        "(function(wanted) {"
        "  var form = document.forms[0];"
        "  if (!form) return false;"
        "  var field = form.elements.namedItem(wanted.name);"
        "  if (!field) return false;"
        "  if (!field.tagName && field.length) field = field[0];"
        "  field.value = wanted.value;"
        "  return true;"
        "})(%1)").arg(QString::fromUtf8(wanted));
    return evaluate(script, waitSeconds_ * 1000).toBool();
}

bool WebView::submitForm()
{
    // The answer's load may start and even end while the script still runs, so the
    // view counts as busy from before the submit.
    busy_ = true;
    const QVariant submitted = evaluate(QStringLiteral(
        "(function() {"
        "  var form = document.forms[0];"
        "  if (!form) return false;"
        "  HTMLFormElement.prototype.submit.call(form);" // a field named "submit" cannot hide it
        "  return true;"
        "})()"), waitSeconds_ * 1000);
    if (!submitted.toBool()) busy_ = engine()->isLoading();
    return submitted.toBool();
}

QString WebView::documentState(int milliseconds)
{
    return evaluate(QStringLiteral("document.readyState"), milliseconds).toString();
}

QVariant WebView::evaluate(const QString& script, int milliseconds)
{
    if (!loaded_) return {};
    auto result = std::make_shared<QVariant>();
    LocalWait wait(this, milliseconds);
    QPointer<LocalWait> waiting(&wait);
    engine()->runJavaScript(script, [result, waiting](const QVariant& value) {
        *result = value;
        if (waiting) waiting->finish();
    });
    if (wait.exec() != LocalWait::End::Done) return {};
    return *result;
}

} // namespace k7t
