#pragma once
// The simulator's HTTP routes. Every request is recorded in the log before it is answered.
#include "Faults.h"
#include "RequestLog.h"
#include "SimData.h"

#include <atomic>

namespace httplib {
class Server;
}

namespace nocsim {

struct World {
    SimData data;
    RequestLog log;
    Faults faults;
    std::atomic<int> nextMessageId{100001};
    explicit World(QString logFile) : log(std::move(logFile)) {}
};

// Registers every route of the simulated services on the server.
void installRoutes(httplib::Server& server, World& world);
// Registers an OLT's own web interface, as served over HTTPS: the login form at "/"
// (fields "User" and "pass"), its answer, and "not found" for the rest.
void installOltWebRoutes(httplib::Server& server, World& world);

} // namespace nocsim
