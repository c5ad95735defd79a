#include "PeakMemory.h"

#include <windows.h>
#include <psapi.h>

#include <vector>

namespace k7t::bench {

namespace {

long peakOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters {};
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return -1;
    return long(counters.PeakWorkingSetSize / (1024 * 1024));
}

// An open handle keeps an ended process's figures readable.
std::vector<HANDLE>& children()
{
    static std::vector<HANDLE> handles;
    return handles;
}

} // namespace

long peakMemoryMB() { return peakOf(GetCurrentProcess()); }

double currentMemoryMB()
{
    PROCESS_MEMORY_COUNTERS counters {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return double(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

void watchChildMemory(long long processId)
{
    if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId))) children().push_back(h);
}

long childrenPeakMemoryMB()
{
    long peak = 0;
    for (HANDLE h : children())
        if (long mb = peakOf(h); mb > peak) peak = mb;
    return peak;
}

} // namespace k7t::bench
