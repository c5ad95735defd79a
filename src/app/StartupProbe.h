#pragma once
// Start-up probe, for the start-up benchmark: with K7T_STARTUP_PROBE=1 in the
// environment the program prints "K7T_SHOWN" on standard output once its first window
// has been exposed by the window system and painted, and then quits. The benchmark
// times from launching the process to that line. Without the variable it does nothing.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace k7t {

class StartupProbe : public QObject {
public:
    static void watch(QWidget* window)
    {
        if (qEnvironmentVariableIntValue("K7T_STARTUP_PROBE") != 1) return;
        qApp->installEventFilter(new StartupProbe(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Widgets paint only once their window is exposed; the painted image reaches
        // the window system when the paint ends, so the line is printed just after.
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == parent()) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("K7T_SHOWN\n", stdout);
                std::fflush(stdout);
                QApplication::exit(0);
            });
        }
        return false;
    }

private:
    explicit StartupProbe(QWidget* window) : QObject(window) {}
    bool seen_ = false;
};

} // namespace k7t
