#pragma once
// The router management tool, started for an AP's address with the tool path, user and
// password of the settings; the operator is told when it could not be started.
#include <QString>

namespace k7t {

class AppContext;

// Starts the tool without waiting for it; false (and the operator told why) when the
// tool could not be started, a missing program included.
bool startRouterTool(AppContext& app, const QString& address);

} // namespace k7t
