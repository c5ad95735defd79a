#include "core/Resources.h"

// The files are resources of a static library: register them explicitly, once.
static void initShareResources() { Q_INIT_RESOURCE(share); }

namespace k7t {

QIcon programIcon()
{
    static const bool registered = (initShareResources(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/share/k7t-crm.svg"));
}

} // namespace k7t
