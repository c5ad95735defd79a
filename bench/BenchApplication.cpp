#include "BenchApplication.h"

#include <QElapsedTimer>
#include <QEvent>

namespace k7t::bench {

namespace {
qint64 renderingNs = 0;

bool isRendering(QEvent::Type type)
{
    return type == QEvent::UpdateRequest || type == QEvent::LayoutRequest || type == QEvent::Paint;
}
} // namespace

namespace {
// The screens' web views share their OpenGL contexts with the windows, which Qt needs
// to know before the application object is made: said here, on the way to the base
// class's constructor.
int& sharingOpenGLContexts(int& argc)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return argc;
}
} // namespace

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(sharingOpenGLContexts(argc), argv) {}

bool BenchApplication::notify(QObject* receiver, QEvent* event)
{
    if (depth_ > 0 || !isRendering(event->type())) return QApplication::notify(receiver, event);
    QElapsedTimer t;
    t.start();
    ++depth_;
    const bool done = QApplication::notify(receiver, event);
    --depth_;
    renderingNs += t.nsecsElapsed();
    return done;
}

double BenchApplication::renderingMs() { return renderingNs / 1e6; }

} // namespace k7t::bench
