#pragma once
// The program as the screen benchmarks run it: the main window on the generated
// database, offscreen, its clock at the time the database was generated, the demo
// operator logged in at a known workstation (kWorkstationMac); and beside it the raw
// statements on connections of their own.
#include "core/AppContext.h"
#include "shell/MainWindow.h"
#include "BenchSupport.h"

#include <memory>

namespace k7t::bench {

struct Desk {
    static constexpr const char* kWorkstationMac = "AA:BB:CC:00:00:01";

    Desk(const QString& file, const QDateTime& now);
    ~Desk();
    ScriptedDialogs& dialogs() { return static_cast<ScriptedDialogs&>(app.dialogs()); }

    AppContext app;
    RawDb raw;
    std::unique_ptr<MainWindow> main;
};

} // namespace k7t::bench
