#pragma once
// The database the program starts on. An embedded file on a network share is refused
// and the program does not start. The program never makes a database: a file that is
// missing or no database is named with the reason at the login (k7t-admin makes new
// files; scripts/run makes the demo's).
#include "core/AppContext.h"
#include "core/NetworkShare.h"

namespace k7t {

// False when the program must not start.
inline bool startDatabase(AppContext& app)
{
    if (const QString refused = NetworkShare::refusal(app.database()); !refused.isEmpty()) {
        app.dialogs().exclamation(refused);
        return false;
    }
    return true;
}

} // namespace k7t
