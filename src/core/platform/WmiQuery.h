#pragma once
// Queries to Windows' management instrumentation service (root\cimv2), in plain C++ so
// the layer stays small and checkable on its own. WmiQuery_windows.cpp asks the service
// through COM; elsewhere (WmiQuery_other.cpp) there is no service to ask.
#include <string>
#include <vector>

namespace k7t::wmi {

// What a query returned: for each instance, in the service's order, the values of the
// one property asked for (none when it is null, each element when it is an array).
// `error` is empty when the service answered; otherwise it says which step failed.
struct Answer {
    std::vector<std::vector<std::wstring>> rows;
    std::string error;
    bool failed() const { return !error.empty(); }
};

// Whether this platform has the service at all.
bool available();

// Runs `wql` with the impersonation level "impersonate" and reads `property` of each
// instance returned.
Answer query(const std::wstring& wql, const std::wstring& property);

} // namespace k7t::wmi
