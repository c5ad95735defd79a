#include "core/platform/RemoteDrive.h"

namespace k7t::platform {

// Without drive letters a share is a mount, which its file system's type names.
bool isRemoteDrive(const std::wstring&) { return false; }

} // namespace k7t::platform
