// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

using platform::is_due;
using platform::ManualClock;
using platform::ticks_between;

constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN = std::numeric_limits<int32_t>::min();

TEST(TicksBetween, CountsTheShortWayRoundAcrossTheWrap)
{
    struct Case {
        int32_t earlier;
        int32_t later;
        int32_t ms;
    };
    const Case cases[] = {
        {0, 25, 25},
        {-5, 20, 25},
        {MAX, MIN, 1},
        {MAX - 10, MIN + 14, 25},
        {MIN + 14, MAX - 10, -25},
        {MAX - 24, MAX, 24},
        {1000, 990, -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticks_between(c.earlier, c.later), c.ms) << c.earlier << " -> " << c.later;
    }
}

TEST(IsDue, TwentyFiveMillisecondsAndNotOneLessEvenAcrossTheWrap)
{
    for (const int32_t last : {int32_t{0}, int32_t{-100}, MAX - 24, MAX - 10, MAX, MIN}) {
        ManualClock clock(last);
        clock.advance(24);
        EXPECT_FALSE(is_due(clock.tick_count(), last, 25)) << "last " << last;
        clock.advance(1);
        EXPECT_TRUE(is_due(clock.tick_count(), last, 25)) << "last " << last;
    }
    // A reading from before the last frame (a clock stepped back) is not due.
    EXPECT_FALSE(is_due(MAX - 30, MAX - 5, 25));
}

TEST(ManualClock, AdvanceWrapsLikeTheSystemCount)
{
    ManualClock clock(MAX);
    clock.advance(1);
    EXPECT_EQ(clock.tick_count(), MIN);
    clock.advance(-2);
    EXPECT_EQ(clock.tick_count(), MAX - 1);
    clock.set(42);
    EXPECT_EQ(clock.tick_count(), 42);
}

TEST(DueCheck, FortyFramesASecondRightThroughTheWrap)
{
    // The frame loop's test, polled every millisecond for one second that spans the wrap.
    ManualClock clock(MAX - 500);
    int32_t lastTick = clock.tick_count();
    int frames = 0;
    for (int ms = 0; ms < 1000; ++ms) {
        clock.advance(1);
        if (is_due(clock.tick_count(), lastTick, 25)) {
            lastTick = clock.tick_count();
            ++frames;
        }
    }
    EXPECT_EQ(frames, 40);
}

TEST(SystemClock, CountsMilliseconds)
{
    platform::SystemClock clock;
    const int32_t before = clock.tick_count();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int32_t elapsed = ticks_between(before, clock.tick_count());
    EXPECT_GE(elapsed, 30);
    EXPECT_LT(elapsed, 30'000);
}

}  // namespace
