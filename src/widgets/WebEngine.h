#pragma once
// The browser behind WebView. It lives in a module of its own (k7t-webengine, built
// from src/webengine) that WebView loads when a screen first needs a browser, so the
// program starts, and works on screens without pages, without loading the web engine.
// The module exports one function, named by kWebEngineFactory, of type WebEngineFactory.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace k7t {

// How a load ended.
struct LoadEnd {
    QUrl url;            // the address that was loaded
    bool ok = false;     // the page arrived: not failed, stopped or replaced, and not an error page
    int httpStatus = 0;  // the HTTP status of the answer; 0 when none came
};

// A certificate a page's server presented that the engine does not trust.
struct CertificateProblem {
    QUrl url;                // the address being loaded
    QString description;     // the engine's words for what is wrong
    bool overridable = true; // false: the page cannot be let through at all
};

class WebEngineView {
public:
    virtual ~WebEngineView() = default;

    // The browser widget; it belongs to the parent it was made with, and this with it.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
    virtual void stop() = 0;
    // Runs a script in the page; `done` gets its result later, from the event loop.
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Called when a load starts, and when it ends (also when it is stopped or replaced).
    virtual void onLoad(std::function<void()> started, std::function<void(const LoadEnd&)> finished) = 0;
    // Called, from the event loop, when a load meets a certificate the engine does not
    // trust: true lets that load through, false refuses it (the load then fails).
    // Until this is set, every such load is refused.
    virtual void onCertificateProblem(std::function<bool(const CertificateProblem&)> decide) = 0;
};

using WebEngineFactory = WebEngineView* (*)(QWidget* parent);
inline constexpr char kWebEngineFactory[] = "k7t_create_web_engine_view";

} // namespace k7t
