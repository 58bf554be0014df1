// SPDX-License-Identifier: MIT
#include "sim/options.h"

#include "sim/simulation.h"
#include "tests/support/scene.h"
#include "tests/support/scripted_random.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <variant>

namespace {

const char* label(OptionField field)
{
    return option_field(field).label;
}

struct TextCase {
    OptionField field;
    const char* text;
    bool proportional;
};

void set_text(OptionTexts& texts, const TextCase& c)
{
    texts.proportional = c.proportional;
    texts.*option_field(c.field).text = c.text;
}

void PrintTo(const TextCase& c, std::ostream* out);

std::string describe(const TextCase& c)
{
    return std::string(label(c.field)) + " = \"" + c.text + "\"" + (c.proportional ? " (proporzionale)" : "");
}

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << describe(c);
}

/// What the window does with "INIZIO": validate every field first, start only if all pass.
std::variant<Options, OptionError> start_from_panel(fixtures::Scene& scene, const OptionTexts& texts,
                                                    platform::RandomSource& random)
{
    auto checked = validate_options(texts);
    if (const Options* options = std::get_if<Options>(&checked)) {
        start_scenario(scene.world, scene.shapes, *options, 0, random);
    }
    return checked;
}

TEST(ValidateOptions, DefaultsPass)
{
    const auto checked = validate_options(OptionTexts{});
    ASSERT_TRUE(std::holds_alternative<Options>(checked));
    const auto& o = std::get<Options>(checked);
    EXPECT_EQ(o.universeScale, 1);
    EXPECT_EQ(o.asteroidCount, 300);
    EXPECT_EQ(o.starCount, 1);
    EXPECT_TRUE(o.proportional);
    EXPECT_EQ(o.strengthValue, 3000);
    EXPECT_EQ(o.minSpeed, 3);
}

// Just inside each limit; the neighbouring rejected values are in the next table.
TEST(ValidateOptions, AcceptsBoundaryValues)
{
    const TextCase cases[] = {
        {OptionField::Text5, "32", true},       {OptionField::Text5, "-32", true},
        {OptionField::Text5, "32,5", true},     {OptionField::Text5, "-32.5", true},
        {OptionField::Text5, "0", true},        {OptionField::Text1, "0", true},
        {OptionField::Text1, "360", true},      {OptionField::Text1, "360.5", true},
        {OptionField::Text1, "-0.5", true},     {OptionField::Text3, "0", true},
        {OptionField::Text3, "35", true},       {OptionField::Text3, "34.5", true},
        {OptionField::Text2, "16549", true},    {OptionField::Text2, "16549.2", true},
        {OptionField::Text2, "-16549.5", true}, {OptionField::Text2, "0", true},
        {OptionField::Text2, "32767", false},   {OptionField::Text2, "-32768", false},
        {OptionField::Text2, "32766.5", false}, {OptionField::Text2, "20000", false},
        {OptionField::Text4, "0", true},        {OptionField::Text4, "2,5", true},
        {OptionField::Text4, "-5", true},       {OptionField::Text4, "100000", true},
        {OptionField::Text4, "-1e5", true},
    };
    for (const TextCase& c : cases) {
        OptionTexts texts;
        set_text(texts, c);
        const auto checked = validate_options(texts);
        EXPECT_TRUE(std::holds_alternative<Options>(checked)) << describe(c);
    }
}

TEST(ValidateOptions, ReadsRoundedValues)
{
    OptionTexts texts;
    texts.universe = "2,5";
    texts.asteroids = " 360.5 ";
    texts.stars = "3.5";
    texts.strength = "2,5";
    texts.proportional = false;
    texts.minSpeed = "1,25";
    const auto checked = validate_options(texts);
    ASSERT_TRUE(std::holds_alternative<Options>(checked));
    const auto& o = std::get<Options>(checked);
    EXPECT_EQ(o.universeScale, 2);
    EXPECT_EQ(o.asteroidCount, 360);
    EXPECT_EQ(o.starCount, 4);
    EXPECT_EQ(o.fixedStrength, 2);
    EXPECT_FALSE(o.proportional);
    EXPECT_EQ(o.minSpeed, 1.25);
}

std::string case_name(const ::testing::TestParamInfo<TextCase>& info)
{
    return std::string(option_field(info.param.field).name) + "_" + std::to_string(info.index);
}

class Rejection : public ::testing::TestWithParam<TextCase> {};

TEST_P(Rejection, NamesTheFieldAndLeavesTheWorldAlone)
{
    const TextCase& c = GetParam();
    OptionTexts texts;
    set_text(texts, c);

    // A running scenario that a refused start must not disturb.
    platform::Pcg32Random random;
    fixtures::Scene scene = fixtures::started_scene(20, 2, random);
    fixtures::run_frames(scene, 3);
    const uint64_t before = fixtures::hash_state(scene.world, scene.shapes);
    platform::Pcg32Random twin;
    fixtures::started_scene(20, 2, twin);

    const auto result = start_from_panel(scene, texts, random);
    ASSERT_TRUE(std::holds_alternative<OptionError>(result)) << describe(c);
    const auto& error = std::get<OptionError>(result);
    EXPECT_EQ(error.field, c.field) << describe(c) << ": " << error.message;
    EXPECT_NE(error.message.find(label(c.field)), std::string::npos) << error.message;
    EXPECT_EQ(fixtures::hash_state(scene.world, scene.shapes), before);
    EXPECT_EQ(random.next_uniform(), twin.next_uniform()) << "the random sequence moved on";
}

INSTANTIATE_TEST_SUITE_P(
    ValidateOptions, Rejection,
    ::testing::Values(
        TextCase{OptionField::Text5, "33", true}, TextCase{OptionField::Text5, "-33", true},
        TextCase{OptionField::Text5, "32.6", true}, TextCase{OptionField::Text5, "-33.5", true},
        TextCase{OptionField::Text5, "", true}, TextCase{OptionField::Text5, "uno", true},
        TextCase{OptionField::Text1, "361", true}, TextCase{OptionField::Text1, "361.5", true},
        TextCase{OptionField::Text1, "-1", true}, TextCase{OptionField::Text1, "-0.6", true},
        TextCase{OptionField::Text1, "1.2.3", true}, TextCase{OptionField::Text1, "40000", true},
        TextCase{OptionField::Text3, "36", true}, TextCase{OptionField::Text3, "35.5", true},
        TextCase{OptionField::Text3, "-1", true}, TextCase{OptionField::Text3, " ", true},
        TextCase{OptionField::Text2, "16550", true}, TextCase{OptionField::Text2, "16549.25", true},
        TextCase{OptionField::Text2, "-16550", true}, TextCase{OptionField::Text2, "1e308", true},
        TextCase{OptionField::Text2, "1e309", true}, TextCase{OptionField::Text2, "inf", true},
        TextCase{OptionField::Text2, "tremila", true}, TextCase{OptionField::Text2, "32768", false},
        TextCase{OptionField::Text2, "-32769", false}, TextCase{OptionField::Text2, "32767.5", false},
        TextCase{OptionField::Text2, "nan", false}, TextCase{OptionField::Text2, "", false},
        TextCase{OptionField::Text4, "", true}, TextCase{OptionField::Text4, "veloce", true},
        TextCase{OptionField::Text4, "NaN", true}, TextCase{OptionField::Text4, "-inf", true},
        TextCase{OptionField::Text4, "100000,01", true}, TextCase{OptionField::Text4, "-3.4e38", true},
        TextCase{OptionField::Text4, "1e309", true}, TextCase{OptionField::Text4, "2..5", true}),
    case_name);

TEST(ValidateOptions, ReportsTheFirstBadFieldInReadingOrder)
{
    // All five bad; mend them one by one in the order they are read.
    OptionTexts texts;
    texts.universe = "x";
    texts.asteroids = "x";
    texts.stars = "x";
    texts.strength = "x";
    texts.minSpeed = "x";
    struct Step {
        OptionField expected;
        std::string OptionTexts::*mend;
    };
    const Step steps[] = {
        {OptionField::Text5, &OptionTexts::universe}, {OptionField::Text1, &OptionTexts::asteroids},
        {OptionField::Text3, &OptionTexts::stars},    {OptionField::Text2, &OptionTexts::strength},
        {OptionField::Text4, &OptionTexts::minSpeed},
    };
    for (const Step& step : steps) {
        const auto checked = validate_options(texts);
        ASSERT_TRUE(std::holds_alternative<OptionError>(checked));
        EXPECT_EQ(std::get<OptionError>(checked).field, step.expected) << label(step.expected);
        texts.*step.mend = "1";
    }
    EXPECT_TRUE(std::holds_alternative<Options>(validate_options(texts)));
}

// The messages word for word, as the window shows them: the label in guillemets, then what to enter.
TEST(ValidateOptions, MessagesAreTheWindowsTexts)
{
    struct Case {
        TextCase bad;
        const char* message;
    };
    const Case cases[] = {
        {{OptionField::Text1, "361", true},
         "\u00ABQuanti asteroidi\u00BB: inserire un numero intero da 0 a 360."},
        {{OptionField::Text2, "16550", true},
         "\u00ABGravita' stelle\u00BB: con la gravita' proporzionale alla massa inserire un numero da -16549 "
         "a "
         "16549."},
        {{OptionField::Text2, "32768", false},
         "\u00ABGravita' stelle\u00BB: inserire un numero intero da -32768 a 32767."},
        {{OptionField::Text3, "36", true},
         "\u00ABN\u00B0 stelle\u00BB: inserire un numero intero da 0 a 35."},
        {{OptionField::Text4, "veloce", true},
         "\u00ABVelocita' minima asteroidi\u00BB: inserire un numero da -100000 a 100000, per esempio 3 o "
         "2,5."},
        {{OptionField::Text5, "33", true},
         "\u00ABGrandezza universo\u00BB: inserire un numero intero da -32 a 32."},
    };
    for (const Case& c : cases) {
        OptionTexts texts;
        set_text(texts, c.bad);
        const auto checked = validate_options(texts);
        ASSERT_TRUE(std::holds_alternative<OptionError>(checked)) << describe(c.bad);
        EXPECT_EQ(std::get<OptionError>(checked).message, c.message) << describe(c.bad);
    }
}

TEST(ValidateOptions, StrengthLimitDependsOnTheCheckBox)
{
    OptionTexts texts;
    texts.strength = "20000";
    texts.proportional = true;
    EXPECT_TRUE(std::holds_alternative<OptionError>(validate_options(texts)));
    texts.proportional = false;
    EXPECT_TRUE(std::holds_alternative<Options>(validate_options(texts)));
}

TEST(ValidateOptions, AcceptedOptionsStartWithoutOverflow)
{
    // The extremes the checks let through, started for real (the sanitizers watch the conversions).
    struct Case {
        const char* universe;
        const char* strength;
        bool proportional;
        const char* minSpeed;
    };
    const Case cases[] = {
        {"32", "16549.2", true, "100000"},
        {"-32", "-16549.5", true, "-100000"},
        {"32", "-32768", false, "0"},
    };
    for (const Case& c : cases) {
        OptionTexts texts;
        texts.universe = c.universe;
        texts.asteroids = "360";
        texts.stars = "35";
        texts.strength = c.strength;
        texts.proportional = c.proportional;
        texts.minSpeed = c.minSpeed;
        platform::Pcg32Random random;
        fixtures::Scene scene = fixtures::fresh_scene();
        const auto result = start_from_panel(scene, texts, random);
        ASSERT_TRUE(std::holds_alternative<Options>(result)) << c.universe << " " << c.strength;
        for (int a = 1; a <= 360; ++a) {
            ASSERT_TRUE(std::isfinite(scene.world.astSpeed[a]));
        }
        EXPECT_EQ(scene.shapes.bordo.width, std::stoi(c.universe) * 1000);
    }
}

}  // namespace
