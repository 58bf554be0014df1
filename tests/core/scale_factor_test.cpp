// SPDX-License-Identifier: MIT
#include "platform/scale_factor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::refused_scale_factors;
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
    EXPECT_EQ(sane_screen_scale_factors("DP-1=1.5;HDMI-1=2"), std::vector<double>({1.5, 2.0}));
    for (const Case& c : cases) {
        EXPECT_EQ(sane_screen_scale_factors(c.list).has_value(), c.sane) << '"' << c.list << '"';
    }
}

TEST(ScaleFactor, EachRefusedAloneAndTheGlobalOneByItsProducts)
{
    struct Case {
        const char* global;   // nullptr: unset
        const char* screens;  // nullptr: unset
        bool globalRefused;
        bool screensRefused;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, false},
        {"", "", false, false},  // set empty: unset, to Qt too
        {"2", nullptr, false, false},
        {"1000", nullptr, true, false},
        {nullptr, "1000", false, true},
        {"1000", "1000", true, true},
        {"2", "1.5;2", false, false},
        {"32", "32", true, false},      // 1024 in all: the global one goes
        {"0.25", "0.25", true, false},  // a sixteenth
        {"16", "1;2", false, false},    // 32 at most
        {"16", "1;4", true, false},     // 64 on the second screen
        {"0.5", "DP-1=0.5;HDMI-1=1", false, false},
        {"0.5", "DP-1=0.4;HDMI-1=1", true, false},  // 0.2 on the first
        {"-1", "2", true, false},
        {"2", "inf", false, true},  // the list refused: nothing to multiply
        {"abc", "1000", true, true},
    };
    for (const Case& c : cases) {
        const auto [global, screens] = refused_scale_factors(c.global, c.screens);
        const auto shown = [](const char* value) { return value == nullptr ? "unset" : value; };
        EXPECT_EQ(global, c.globalRefused) << shown(c.global) << " with " << shown(c.screens);
        EXPECT_EQ(screens, c.screensRefused) << shown(c.global) << " with " << shown(c.screens);
    }
}

}  // namespace
