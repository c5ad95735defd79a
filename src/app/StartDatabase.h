#pragma once
// The database the program starts on. An embedded file on a network share is refused
// and the program does not start; a new embedded file is made with its schema, and a
// failure to make it is shown (the login then finds no database).
#include "core/AppContext.h"
#include "core/NetworkShare.h"
#include "core/Schema.h"

namespace k7t {

// False when the program must not start.
inline bool startDatabase(AppContext& app)
{
    if (const QString refused = NetworkShare::refusal(app.database()); !refused.isEmpty()) {
        app.dialogs().exclamation(refused);
        return false;
    }
    const QString error = Schema::ensureEmbedded(app.database());
    if (!error.isEmpty())
        app.dialogs().exclamation(QStringLiteral("The database %1 could not be created: %2").arg(app.database().sqliteFile, error));
    return true;
}

} // namespace k7t
