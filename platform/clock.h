// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

/// The millisecond tick count: milliseconds since the system started, 32 bits, read as a signed value.
/// It wraps from 2^31 - 1 to -2^31 after about 24.8 days of uptime.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int32_t tick_count() = 0;
};

/// The system's millisecond count: GetTickCount on Windows, elsewhere the monotonic clock
/// (CLOCK_MONOTONIC) truncated to 32 bits.
class SystemClock final : public Clock {
  public:
    int32_t tick_count() override;
};

/// A clock that tests set by hand, for instance just before the 32-bit wrap.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int32_t start = 0) : m_now(start) {}
    int32_t tick_count() override { return m_now; }
    void set(int32_t now) { m_now = now; }
    /// Moves the clock on, wrapping past 2^31 - 1 as the real count does.
    void advance(int32_t ms);

  private:
    int32_t m_now;
};

/// Milliseconds from `earlier` to `later`, right across the wrap as long as they lie within 2^31 ms.
int32_t ticks_between(int32_t earlier, int32_t later);

/// True when at least `interval` ms have passed since `last`; stays right when the count wraps.
inline bool is_due(int32_t now, int32_t last, int32_t interval)
{
    return ticks_between(last, now) >= interval;
}

}  // namespace platform
