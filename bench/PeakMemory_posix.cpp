#include "PeakMemory.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace k7t::bench {

namespace {

long megabytes(const struct rusage& usage)
{
#ifdef __APPLE__
    return long(usage.ru_maxrss / (1024 * 1024)); // bytes there
#else
    return long(usage.ru_maxrss / 1024); // kilobytes
#endif
}

} // namespace

long peakMemoryMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return megabytes(usage);
}

double currentMemoryMB()
{
    // Linux tells it in /proc (pages: total, resident, ...); other systems do not.
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    if (!(statm >> total >> resident)) return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void watchChildMemory(long long) {} // the system keeps the figure of waited-for children

long childrenPeakMemoryMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return megabytes(usage);
}

} // namespace k7t::bench
