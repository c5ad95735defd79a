#pragma once
// Peak memory in megabytes: the most a process has held in RAM so far (peak resident
// set on POSIX, peak working set on Windows). One source file per platform.
namespace k7t::bench {

// This process.
long peakMemoryMB();

// What this process holds in RAM now (resident set; working set on Windows), in
// megabytes with a fraction; -1 where the system does not tell.
double currentMemoryMB();

// The largest peak among the child processes started so far that have ended and been
// waited for. Windows keeps no such figure, so each child is named once it runs.
void watchChildMemory(long long processId);
long childrenPeakMemoryMB();

} // namespace k7t::bench
