// k7t-webengine: the browser behind WebView, on Qt WebEngine. Loaded by WebView at
// its first page; nothing else in the program links the web engine.
#include "core/WebEngine.h"

#include <QQuickWindow>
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
    void onLoad(std::function<void()> started, std::function<void(bool)> finished) override
    {
        connect(this, &QWebEngineView::loadStarted, this, std::move(started));
        connect(this, &QWebEngineView::loadFinished, this, std::move(finished));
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
