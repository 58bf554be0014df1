// SPDX-License-Identifier: MIT
#include "platform/text_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using platform::round_half_even;
using platform::text_to_double;
using platform::text_to_int16;
using platform::to_int16_half_even;

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-1.2, -1},
        {-1.7, -2},
        // floor(x + 0.5) gets this one wrong: x + 0.5 rounds up to 1.
        {0.49999999999999994, 0},
        // Above 2^52 every double is whole; an odd one must stay odd.
        {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
        {32767.5, 32768},
        {32766.5, 32766},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_half_even(c.in), c.out) << "round_half_even(" << c.in << ")";
    }
}

TEST(TextToDouble, AcceptsPlainDecimalsWithEitherSeparator)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"3", 3},
        {"  12 ", 12},
        {"\t7\n", 7},
        {"2.5", 2.5},
        {"2,5", 2.5},
        {"-3", -3},
        {"+4", 4},
        {".5", 0.5},
        {",25", 0.25},
        {"5.", 5},
        {"1e3", 1000},
        {"1,5E2", 150},
        {"-2.5e-1", -0.25},
        {"0003000", 3000},
        {"-0", 0},
        // Correctly rounded to the nearest double, as the compiler reads the same literal.
        {"0.1", 0.1},
        {"2,675", 2.675},
        {"123456789012345678901", 123456789012345678901.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9e-324", 4.9e-324},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_double(c.text), std::optional<double>(c.value)) << '"' << c.text << '"';
    }
}

TEST(TextToDouble, RejectsWhatIsNotOneFiniteNumber)
{
    const char* const cases[] = {
        "",        "   ",  "abc",      "3a",  "a3",  "1.2.3", "1,2,3", "1.2,3",  "1 2",
        ".",       ",",    "-",        "+",   "+-1", "--1",   "1e",    "1e+",    "e5",
        "inf",     "-inf", "Infinity", "nan", "NaN", "0x10",  "1e309", "-1e309",
        "\u00A01",  // a no-break space is not a blank
    };
    for (const char* text : cases) {
        EXPECT_FALSE(text_to_double(text).has_value()) << '"' << text << '"';
    }
}

TEST(TextToInt16, RoundsHalvesToEvenWithinSixteenBits)
{
    struct Case {
        const char* text;
        std::optional<int16_t> value;
    };
    const Case cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"0,5", 0},
        {"1,5", 2},
        {" 300 ", 300},
        {"1e4", 10000},
        {"32767", 32767},
        {"32767.4", 32767},
        {"32767.5", std::nullopt},
        {"32768", std::nullopt},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"-32768.6", std::nullopt},
        {"-32769", std::nullopt},
        {"1e5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"NaN", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_int16(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ToInt16HalfEven, RefusesNonFiniteAndOutOfRange)
{
    EXPECT_EQ(to_int16_half_even(-32768.5), -32768);
    EXPECT_EQ(to_int16_half_even(32767.49), 32767);
    EXPECT_FALSE(to_int16_half_even(32767.5).has_value());
    EXPECT_FALSE(to_int16_half_even(-32768.51).has_value());
    EXPECT_FALSE(to_int16_half_even(INFINITY).has_value());
    EXPECT_FALSE(to_int16_half_even(-INFINITY).has_value());
    EXPECT_FALSE(to_int16_half_even(NAN).has_value());
}

}  // namespace
