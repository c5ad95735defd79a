#pragma once
// One drill worker: an operator's workstation in a process of its own. It runs the
// program's real screens offscreen on the shared database file and the simulator, for a
// number of actions chosen at random from a fixed seed, and journals each action the
// screens acknowledged.
#include <QString>

namespace drill {

struct WorkerOptions {
    int index = 0;       // the workstation: its operator is "drill-w<index>"
    int generation = 0;  // how many workers of this index were killed before this one
    QString database;    // the embedded database file
    QString journal;     // this worker's journal
    QString simulator;   // base URL of noc-sim
    QString mail;        // SMTP URL of the mail server
    unsigned seed = 1;
    int actions = 500;
    int pageWaitSeconds = 5;
};

// The MAC address of worker `index`'s workstation.
QString workstationMac(int index);

// Runs the worker in this process (a QApplication must exist); the exit code.
int runWorker(const WorkerOptions& options);

} // namespace drill
