// SPDX-License-Identifier: MIT
#include "sim/options.h"

#include "platform/text_number.h"
#include "sim/world_state.h"

namespace {

OptionError error(OptionField field, const char* accepted)
{
    return {field, std::string("\u00AB") + option_field(field).label + "\u00BB: " + accepted};
}

OptionError error(OptionField field)
{
    return error(field, option_field(field).accepted);
}

static_assert(
    [] {
        for (size_t i = 0; i < OPTION_FIELDS.size(); ++i) {
            if (OPTION_FIELDS[i].field != static_cast<OptionField>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "OPTION_FIELDS is indexed by OptionField");

template <typename T>
bool within_limits(OptionField field, T value)
{
    const OptionFieldInfo& info = option_field(field);
    return value >= info.min && value <= info.max;
}

}  // namespace

std::variant<Options, OptionError> validate_options(const OptionTexts& texts)
{
    using platform::text_to_double;
    using platform::text_to_int16;
    Options options;

    const auto universe = text_to_int16(texts.universe);
    if (!universe || !within_limits(OptionField::Text5, *universe)) {
        return error(OptionField::Text5);
    }
    options.universeScale = *universe;

    const auto asteroids = text_to_int16(texts.asteroids);
    if (!asteroids || !within_limits(OptionField::Text1, *asteroids)) {
        return error(OptionField::Text1);
    }
    options.asteroidCount = *asteroids;

    const auto stars = text_to_int16(texts.stars);
    if (!stars || !within_limits(OptionField::Text3, *stars)) {
        return error(OptionField::Text3);
    }
    options.starCount = *stars;

    options.proportional = texts.proportional;
    const auto strength = text_to_double(texts.strength);
    if (options.proportional) {
        // The largest star (diameter 99) must still round into 16 bits; the formula is linear in the
        // diameter and 0 fits, so every smaller star fits too.
        if (!strength || !platform::to_int16_half_even(99.0 * (*strength / 50.0))) {
            return error(OptionField::Text2, PROPORTIONAL_STRENGTH_ACCEPTED);
        }
        options.strengthValue = *strength;
    } else {
        const auto fixed = text_to_int16(texts.strength);
        // Any 16-bit value will do: the table's limits are the type's.
        if (!fixed || !strength) {
            return error(OptionField::Text2);
        }
        options.strengthValue = *strength;
        options.fixedStrength = *fixed;
    }

    const auto minSpeed = text_to_double(texts.minSpeed);
    if (!minSpeed || !within_limits(OptionField::Text4, *minSpeed)) {
        return error(OptionField::Text4);
    }
    options.minSpeed = *minSpeed;
    return options;
}
