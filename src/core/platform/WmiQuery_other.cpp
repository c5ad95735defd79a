#include "core/platform/WmiQuery.h"

namespace k7t::wmi {

bool available() { return false; }

Answer query(const std::wstring&, const std::wstring&) { return {{}, "the management instrumentation service exists on Windows only"}; }

} // namespace k7t::wmi
