// SPDX-License-Identifier: MIT
#pragma once

#include "sim/world_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

/// The texts of the options panel and the state of its check box, as the user left them.
struct OptionTexts {
    std::string asteroids = "300";  ///< Text1, "Quanti asteroidi"
    std::string strength = "3000";  ///< Text2, "Gravita' stelle"
    std::string stars = "1";        ///< Text3, "N° stelle"
    std::string minSpeed = "3";     ///< Text4, "Velocita' minima asteroidi"
    std::string universe = "1";     ///< Text5, "Grandezza universo"
    bool proportional = true;       ///< Check2, "Gravita' proporzianale alla massa delle stelle"
};

/// The fastest minimum speed accepted, world units per motion pass. Far beyond any useful universe, yet
/// low enough that positions stay finite in single precision for any realistic run (a speed near the
/// float limit would overflow a position within a few frames).
inline constexpr double MAX_MIN_SPEED = 100000;

/// Option values that a start can use without overflowing anything.
struct Options {
    int16_t universeScale = 1;     ///< -32..32: the border's 16-bit products stay in range
    int16_t asteroidCount = 300;   ///< 0..360, the asteroid shapes
    int16_t starCount = 1;         ///< 0..35, the star shapes
    bool proportional = true;      ///< strength = diameter x strengthValue / 50, else fixedStrength
    double strengthValue = 3000;   ///< Text2 as a double
    int16_t fixedStrength = 3000;  ///< Text2 as a 16-bit integer (used when not proportional)
    double minSpeed = 3;           ///< Text4 as a double, world units per motion pass, |x| <= MAX_MIN_SPEED
};

enum class OptionField { Text1, Text2, Text3, Text4, Text5 };

/// One text field of the options panel, as the checks, the window and the tests all know it.
struct OptionFieldInfo {
    OptionField field;
    const char* name;                ///< the field's object name in the window
    const char* label;               ///< its label on the panel (UTF-8), which the messages name
    std::string OptionTexts::*text;  ///< where its text goes
    double min;                      ///< the lowest value accepted, after rounding for whole numbers
    double max;                      ///< the highest (for Text2 without the check box: 16-bit limits)
    const char* accepted;            ///< the message's part after the label: what to enter
};

/// The five fields in panel order, so OPTION_FIELDS[i].field is OptionField(i).
inline constexpr std::array<OptionFieldInfo, 5> OPTION_FIELDS{{
    {OptionField::Text1, "Text1", "Quanti asteroidi", &OptionTexts::asteroids, 0, ASTEROID_SHAPES,
     "inserire un numero intero da 0 a 360."},
    {OptionField::Text2, "Text2", "Gravita' stelle", &OptionTexts::strength, INT16_MIN, INT16_MAX,
     "inserire un numero intero da -32768 a 32767."},
    {OptionField::Text3, "Text3", "N\u00B0 stelle", &OptionTexts::stars, 0, STAR_SHAPES,
     "inserire un numero intero da 0 a 35."},
    {OptionField::Text4, "Text4", "Velocita' minima asteroidi", &OptionTexts::minSpeed, -MAX_MIN_SPEED,
     MAX_MIN_SPEED, "inserire un numero da -100000 a 100000, per esempio 3 o 2,5."},
    {OptionField::Text5, "Text5", "Grandezza universo", &OptionTexts::universe, -32, 32,
     "inserire un numero intero da -32 a 32."},
}};

/// Text2 with the check box ticked: the strongest star, of diameter 99, must still round into 16 bits.
inline constexpr const char* PROPORTIONAL_STRENGTH_ACCEPTED =
    "con la gravita' proporzionale alla massa inserire un numero da -16549 a 16549.";

/// The row of OPTION_FIELDS for `field`.
constexpr const OptionFieldInfo& option_field(OptionField field)
{
    return OPTION_FIELDS[static_cast<size_t>(field)];
}

/// Why a start was refused: the field to correct and an Italian message naming it by its label.
struct OptionError {
    OptionField field;
    std::string message;
};

/// Checks all six inputs before anything is changed; the first failing field, in the order the start
/// reads them (Text5, Text1, Text3, Text2, Text4), is reported.
std::variant<Options, OptionError> validate_options(const OptionTexts& texts);
