#pragma once
// The benchmarks' application object: it counts the time the program spends laying
// out and painting its windows (a window's update request, a layout request, a paint
// event outside those), so that an action's time splits into its own work and the
// layout and painting that Qt's widgets do for it.
#include <QApplication>

namespace k7t::bench {

class BenchApplication : public QApplication {
public:
    BenchApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Layout and painting since the start, in milliseconds.
    static double renderingMs();

private:
    int depth_ = 0; // inside a counted event: its own events are part of it
};

} // namespace k7t::bench
