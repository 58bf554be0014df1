#pragma once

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

/// Why a start was refused: the field to correct and an Italian message naming it by its label.
struct OptionError {
    OptionField field;
    std::string message;
};

/// Checks all six inputs before anything is changed; the first failing field, in the order the start
/// reads them (Text5, Text1, Text3, Text2, Text4), is reported.
std::variant<Options, OptionError> validate_options(const OptionTexts& texts);
