// PeakMemory: the process's peak resident set so far, in megabytes (0 when
// the system does not say).
#pragma once
#include <sys/resource.h>

namespace bench {

inline double peakResidentMegabytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

}  // namespace bench
