#include "PeakMemory.h"

#include <sys/resource.h>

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

void watchChildMemory(long long) {} // the system keeps the figure of waited-for children

long childrenPeakMemoryMB()
{
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return megabytes(usage);
}

} // namespace k7t::bench
