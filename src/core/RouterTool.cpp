#include "core/RouterTool.h"

#include "core/AppContext.h"

namespace k7t {

bool startRouterTool(AppContext& app, const QString& address)
{
    const QString tool = app.settings().winboxPath();
    if (app.desktop().startProgram(tool, {address, app.settings().winboxUser(), app.settings().winboxPassword()})) return true;
    app.dialogs().plain(ActionError{-1, "the router tool " + tool + " could not be started"}.shown());
    return false;
}

} // namespace k7t
