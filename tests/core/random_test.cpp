// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int DRAWS = 1'000'000;

TEST(Pcg32Random, DrawsLieInHalfOpenUnitIntervalOnA24BitGrid)
{
    platform::Pcg32Random random;
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < DRAWS; ++i) {
        const float r = random.next_uniform();
        ASSERT_GE(r, 0.0f) << "draw " << i;
        ASSERT_LT(r, 1.0f) << "draw " << i;
        // k / 2^24 exactly, so floor(r x n) never rounds up to n.
        const double scaled = static_cast<double>(r) * 0x1p24;
        ASSERT_EQ(scaled, std::floor(scaled)) << "draw " << i;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1 - 1e-4f);
}

TEST(Pcg32Random, IsRoughlyUniform)
{
    platform::Pcg32Random random;
    constexpr int BUCKETS = 100;
    std::array<int, BUCKETS> counts{};
    double sum = 0;
    for (int i = 0; i < DRAWS; ++i) {
        const float r = random.next_uniform();
        sum += r;
        ++counts[static_cast<size_t>(r * BUCKETS)];
    }
    EXPECT_NEAR(sum / DRAWS, 0.5, 0.002);
    // Chi-square with 99 degrees of freedom: 99 +- 14; 160 is far out in the tail.
    const double expected = static_cast<double>(DRAWS) / BUCKETS;
    double chi2 = 0;
    for (int count : counts) {
        chi2 += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chi2, 160);
}

TEST(Pcg32Random, EveryInstanceRepeatsTheSameSequence)
{
    platform::Pcg32Random first;
    platform::Pcg32Random second;
    float previous = -1;
    int repeats = 0;
    for (int i = 0; i < 10'000; ++i) {
        const float r = first.next_uniform();
        ASSERT_EQ(r, second.next_uniform()) << "draw " << i;
        repeats += r == previous;
        previous = r;
    }
    EXPECT_LT(repeats, 5);
}

}  // namespace
