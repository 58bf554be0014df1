// SPDX-License-Identifier: MIT
#include "platform/scale_factor.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::sane_scale_factor;
using platform::sane_screen_scale_factors;

TEST(ScaleFactor, APositiveFiniteNumberOfSaneSizeAsQtReadsIt)
{
    struct Case {
        const char* text;
        std::optional<double> factor;
    };
    const Case cases[] = {
        {"1", 1.0},
        {"1.5", 1.5},
        {" 2\t", 2.0},  // Qt reads blanks around it
        {"+2", 2.0},
        {"2e0", 2.0},
        {"0.25", 0.25},  // the smallest
        {"32", 32.0},    // the largest
        {"0.2499", std::nullopt},
        {"32.001", std::nullopt},
        {"1000", std::nullopt},  // a process of gigabytes
        {"0", std::nullopt},     // an int overflows placing the window
        {"-1", std::nullopt},    // a crash painting it
        {"-0", std::nullopt},
        {"1e-9", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e400", std::nullopt},  // out of a double's range
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},  // the C locale's decimal point only, as Qt
        {"2x", std::nullopt},
        {"0x2", std::nullopt},
        {"++2", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sane_scale_factor(c.text), c.factor) << '"' << c.text << '"';
    }
}

TEST(ScaleFactor, EveryFactorOfAScreenListIsSane)
{
    struct Case {
        const char* list;
        bool sane;
    };
    const Case cases[] = {
        {"2", true},
        {"1.5;2", true},
        {"DP-1=1.5;HDMI-1=2", true},
        {"odd=name=2", true},  // the factor is after the last '='
        {"1000", false},
        {"1.5;inf", false},
        {"DP-1=1000;HDMI-1=2", false},
        {"DP-1=;HDMI-1=2", false},
        {"DP-1", false},
        {"1.5;", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sane_screen_scale_factors(c.list), c.sane) << '"' << c.list << '"';
    }
}

}  // namespace
