// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace platform {

int32_t SystemClock::tick_count()
{
#ifdef _WIN32
    // The system's own count: milliseconds since it started, wrapping at 2^32.
    return static_cast<int32_t>(GetTickCount());
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keep the low 32 bits and read them as signed, as the count of a 32-bit system clock would be.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
#endif
}

void ManualClock::advance(int32_t ms)
{
    m_now = static_cast<int32_t>(static_cast<uint32_t>(m_now) + static_cast<uint32_t>(ms));
}

int32_t ticks_between(int32_t earlier, int32_t later)
{
    // Unsigned subtraction is defined modulo 2^32; reading it back as signed gives the short way round.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

}  // namespace platform
