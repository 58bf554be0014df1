#include "sim/options.h"

#include <cmath>

#include "platform/text_number.h"
#include "sim/world_state.h"

namespace {

OptionError error(OptionField field, const char* label, const std::string& accepted)
{
    return {field, std::string("\u00AB") + label + "\u00BB: " + accepted};
}

}  // namespace

std::variant<Options, OptionError> validate_options(const OptionTexts& texts)
{
    using platform::text_to_double;
    using platform::text_to_int16;
    Options options;

    const auto universe = text_to_int16(texts.universe);
    if (!universe || *universe < -32 || *universe > 32) {
        return error(OptionField::Text5, "Grandezza universo", "inserire un numero intero da -32 a 32.");
    }
    options.universeScale = *universe;

    const auto asteroids = text_to_int16(texts.asteroids);
    if (!asteroids || *asteroids < 0 || *asteroids > ASTEROID_SHAPES) {
        return error(OptionField::Text1, "Quanti asteroidi", "inserire un numero intero da 0 a 360.");
    }
    options.asteroidCount = *asteroids;

    const auto stars = text_to_int16(texts.stars);
    if (!stars || *stars < 0 || *stars > STAR_SHAPES) {
        return error(OptionField::Text3, "N\u00B0 stelle", "inserire un numero intero da 0 a 35.");
    }
    options.starCount = *stars;

    options.proportional = texts.proportional;
    const auto strength = text_to_double(texts.strength);
    if (options.proportional) {
        // The largest star (diameter 99) must still round into 16 bits; the formula is linear in the
        // diameter and 0 fits, so every smaller star fits too.
        if (!strength || !platform::to_int16_half_even(99.0 * (*strength / 50.0))) {
            return error(OptionField::Text2, "Gravita' stelle",
                         "con la gravita' proporzionale alla massa inserire un numero da -16549 a 16549.");
        }
        options.strengthValue = *strength;
    } else {
        const auto fixed = text_to_int16(texts.strength);
        if (!fixed) {
            return error(OptionField::Text2, "Gravita' stelle",
                         "inserire un numero intero da -32768 a 32767.");
        }
        options.strengthValue = *strength;
        options.fixedStrength = *fixed;
    }

    const auto minSpeed = text_to_double(texts.minSpeed);
    if (!minSpeed || std::fabs(*minSpeed) > MAX_MIN_SPEED) {
        return error(OptionField::Text4, "Velocita' minima asteroidi",
                     "inserire un numero da -100000 a 100000, per esempio 3 o 2,5.");
    }
    options.minSpeed = *minSpeed;
    return options;
}
