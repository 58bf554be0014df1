// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

// What the benchmarks, the soak and the end-to-end drivers read about their own process. Header only:
// they link different libraries, and nothing here needs one.
namespace fixtures {

/// CPU time this process has used so far, user and system together, in seconds.
inline double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The peak resident set so far as getrusage reports it (ru_maxrss), KiB.
inline long max_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The value of the line that starts with `key` ("VmHWM:", "Pss:") in a /proc file of this process
/// ("/proc/self/status", "/proc/self/smaps_rollup"), in KiB as the kernel writes it; -1 where the file
/// or the line is not there.
inline long proc_kib(const char* file, const char* key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
        }
    }
    return -1;
}

}  // namespace fixtures
