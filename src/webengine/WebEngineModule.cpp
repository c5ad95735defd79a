// k7t-webengine: the browser behind WebView, on Qt WebEngine. Loaded by WebView at
// its first page; nothing else in the program links the web engine.
#include "widgets/WebEngine.h"

#include <QQuickWindow>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class EngineView : public QWebEngineView, public k7t::WebEngineView {
public:
    using QWebEngineView::QWebEngineView;

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    bool isLoading() const override { return page()->isLoading(); }
    void stop() override { QWebEngineView::stop(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        page()->runJavaScript(script, [done = std::move(done)](const QVariant& value) { done(value); });
    }
    void onLoad(std::function<void()> started, std::function<void(const k7t::LoadEnd&)> finished) override
    {
        // The engine ends an answer with an HTTP error status as failed; the status goes along.
        connect(page(), &QWebEnginePage::loadingChanged, this,
                [started = std::move(started), finished = std::move(finished)](const QWebEngineLoadingInfo& info) {
                    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                        started();
                        return;
                    }
                    const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage();
                    const bool http = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
                    finished({info.url(), ok, http ? info.errorCode() : 0});
                });
    }
    void onCertificateProblem(std::function<bool(const k7t::CertificateProblem&)> decide) override
    {
        connect(page(), &QWebEnginePage::certificateError, this, [this, decide = std::move(decide)](QWebEngineCertificateError error) {
            // The engine waits for the answer, which is asked outside its call.
            error.defer();
            QMetaObject::invokeMethod(this, [error, decide]() mutable {
                const bool proceed = decide({error.url(), error.description(), error.isOverridable()}) && error.isOverridable();
                if (proceed)
                    error.acceptCertificate();
                else
                    error.rejectCertificate();
            }, Qt::QueuedConnection);
        });
    }
};

} // namespace

extern "C" Q_DECL_EXPORT k7t::WebEngineView* k7t_create_web_engine_view(QWidget* parent)
{
    // The engine draws through OpenGL, as it asks for itself when it is linked in.
    static const bool once = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return true;
    }();
    Q_UNUSED(once);
    return new EngineView(parent);
}
