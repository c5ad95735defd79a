#pragma once
// The drill's conductor: a fresh database with demo data, the simulator with fault modes
// on a share of its requests, N workers on the one database file, workers killed at
// random moments and replaced, and the verdict.
#include <QString>

namespace drill {

struct DrillOptions {
    int workers = 8;
    int actions = 500;   // per worker, across the kills
    int kills = -1;      // at most; -1: as many as workers
    unsigned seed = 1;
    double faultShare = 0.1;
    int pageWaitSeconds = 5;
    QString folder;      // kept after the run; empty: a temporary folder
};

// Runs the drill and prints its one-line verdict; 0 when every count is zero, the
// integrity check says ok and the longest wait is within the limit.
int runDrill(const DrillOptions& options);

} // namespace drill
