// SPDX-License-Identifier: MIT
// libFuzzer target for the text-to-number conversions and the options check.
//
// Input: lines separated by '\n'. Line 0 is the "Gravita' proporzianale" box (checked when its first byte
// is odd, so "1" and "0" read naturally); lines 1..5 are Text1..Text5 in panel order. The last text takes
// the rest of the input, newlines included; missing texts are empty.

#include "platform/random.h"
#include "platform/text_number.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/simulation.h"
#include "sim/world_state.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

void require(bool ok, const char* what, std::string_view detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_options: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                     detail.data());
        std::abort();
    }
}

constexpr int FIELDS = 5;
constexpr OptionField FIELD_OF[FIELDS] = {OptionField::Text1, OptionField::Text2, OptionField::Text3,
                                          OptionField::Text4, OptionField::Text5};
constexpr const char* LABEL_OF[FIELDS] = {"Quanti asteroidi", "Gravita' stelle", "N\u00B0 stelle",
                                          "Velocita' minima asteroidi", "Grandezza universo"};

int index_of(OptionField field)
{
    for (int i = 0; i < FIELDS; ++i) {
        if (FIELD_OF[i] == field) {
            return i;
        }
    }
    require(false, "unknown OptionField");
    return 0;
}

struct Input {
    bool proportional = false;
    std::string text[FIELDS];  // Text1..Text5
};

Input split(std::string_view data)
{
    Input input;
    const size_t flagEnd = data.find('\n');
    const std::string_view flag = data.substr(0, flagEnd);
    input.proportional = !flag.empty() && (static_cast<unsigned char>(flag.front()) & 1u) != 0;
    if (flagEnd == std::string_view::npos) {
        return input;
    }
    data.remove_prefix(flagEnd + 1);
    for (int i = 0; i < FIELDS; ++i) {
        const size_t end = i + 1 < FIELDS ? data.find('\n') : std::string_view::npos;
        input.text[i] = std::string(data.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        data.remove_prefix(end + 1);
    }
    return input;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Every accepted text must mean what the C library reads in it, once the comma is a point.
void check_against_strtod(std::string_view text, double value)
{
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    std::string normal(text);
    for (char& c : normal) {
        require(c != 'x' && c != 'X' && c != 'n' && c != 'N' && c != 'i' && c != 'I',
                "accepted hex, inf or nan", text);
        if (c == ',') {
            c = '.';
        }
    }
    char* end = nullptr;
    const double expected = std::strtod(normal.c_str(), &end);
    require(end == normal.c_str() + normal.size(), "accepted text that strtod does not read whole", text);
    require(expected == value, "text_to_double disagrees with strtod", text);
}

/// text_to_double, text_to_int16 and round_half_even on one text.
void check_conversions(std::string_view text)
{
    const std::optional<double> value = platform::text_to_double(text);
    const std::optional<int16_t> whole = platform::text_to_int16(text);
    if (!value) {
        require(!whole, "text_to_int16 accepted what text_to_double refused", text);
        return;
    }
    require(std::isfinite(*value), "text_to_double gave a non-finite value", text);
    check_against_strtod(text, *value);

    const double rounded = platform::round_half_even(*value);
    require(rounded == std::floor(rounded), "round_half_even gave a fraction", text);
    const double off = std::fabs(rounded - *value);
    require(off <= 0.5, "round_half_even moved by more than a half", text);
    if (off == 0.5) {
        require(std::fmod(rounded, 2.0) == 0.0, "a half rounded to the odd neighbour", text);
    }
    if (rounded >= INT16_MIN && rounded <= INT16_MAX) {
        require(whole && *whole == rounded, "text_to_int16 disagrees with round_half_even", text);
    } else {
        require(!whole, "text_to_int16 accepted a value beyond 16 bits", text);
    }
}

/// Any finite double printed with 17 digits, with either separator and blanks round it, reads back exactly.
void check_round_trip(std::string_view data)
{
    if (data.size() < sizeof(double)) {
        return;
    }
    double value = 0;
    std::memcpy(&value, data.data() + data.size() - sizeof(double), sizeof(double));
    if (!std::isfinite(value)) {
        return;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %.17g\t", value);
    std::string text(buffer);
    const std::optional<double> point = platform::text_to_double(text);
    require(point && *point == value, "a printed double did not read back", text);
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    const std::optional<double> comma = platform::text_to_double(text);
    require(comma && *comma == value, "a printed double with a comma did not read back", text);
}

bool in_range(const std::optional<int16_t>& value, int low, int high)
{
    return value && *value >= low && *value <= high;
}

/// Whether a field's text is usable on its own, judged from the conversions and the limits the start
/// needs: every star strength and every start speed must fit its storage.
bool field_ok(const Input& input, int field)
{
    const std::string& text = input.text[field];
    switch (FIELD_OF[field]) {
        case OptionField::Text1:
            return in_range(platform::text_to_int16(text), 0, ASTEROID_SHAPES);
        case OptionField::Text3:
            return in_range(platform::text_to_int16(text), 0, STAR_SHAPES);
        case OptionField::Text5:
            return in_range(platform::text_to_int16(text), -32, 32);
        case OptionField::Text2: {
            if (!input.proportional) {
                return platform::text_to_int16(text).has_value();
            }
            const std::optional<double> value = platform::text_to_double(text);
            if (!value) {
                return false;
            }
            for (int diameter = 30; diameter <= 99; ++diameter) {
                if (!platform::to_int16_half_even(diameter * (*value / 50.0))) {
                    return false;
                }
            }
            return true;
        }
        case OptionField::Text4: {
            const std::optional<double> value = platform::text_to_double(text);
            if (!value) {
                return false;
            }
            if (std::fabs(*value) > MAX_MIN_SPEED) {
                return false;
            }
            return true;
        }
    }
    return false;
}

void check_rejection(const Input& input, const OptionError& error)
{
    // The start reads Text5, Text1, Text3, Text2, Text4; the first unusable one is the one reported.
    constexpr int READ_ORDER[FIELDS] = {4, 0, 2, 1, 3};
    int expected = -1;
    for (int field : READ_ORDER) {
        if (!field_ok(input, field)) {
            expected = field;
            break;
        }
    }
    require(expected >= 0, "refused options whose fields are all usable", error.message);
    const int reported = index_of(error.field);
    require(reported == expected, "reported a field other than the first unusable one", error.message);
    require(!error.message.empty(), "empty rejection message");
    for (int i = 0; i < FIELDS; ++i) {
        const bool named = error.message.find(LABEL_OF[i]) != std::string::npos;
        require(named == (i == reported), "the message does not name exactly its own field", error.message);
    }
}

void check_acceptance(const Input& input, const Options& options)
{
    for (int i = 0; i < FIELDS; ++i) {
        require(field_ok(input, i), "accepted an unusable field", input.text[i]);
    }
    require(options.starCount >= 0 && options.starCount <= 35, "starCount beyond 0..35");
    require(options.asteroidCount >= 0 && options.asteroidCount <= 360, "asteroidCount beyond 0..360");
    require(options.universeScale >= -32 && options.universeScale <= 32, "universeScale beyond -32..32");
    require(std::fabs(options.minSpeed) <= MAX_MIN_SPEED, "minSpeed beyond its limit");
    require(std::isfinite(options.strengthValue), "non-finite strengthValue");
    require(options.proportional == input.proportional, "proportional box not carried over");

    require(options.asteroidCount == *platform::text_to_int16(input.text[0]), "asteroidCount is not Text1");
    require(options.strengthValue == *platform::text_to_double(input.text[1]), "strengthValue is not Text2");
    if (!options.proportional) {
        require(options.fixedStrength == *platform::text_to_int16(input.text[1]),
                "fixedStrength is not Text2");
    }
    require(options.starCount == *platform::text_to_int16(input.text[2]), "starCount is not Text3");
    require(options.minSpeed == *platform::text_to_double(input.text[3]), "minSpeed is not Text4");
    require(options.universeScale == *platform::text_to_int16(input.text[4]), "universeScale is not Text5");

    // A start with what was accepted: every strength lands in 16 bits unwrapped, every speed is finite.
    static WorldState world;
    static ShapePools shapes;
    world = WorldState{};
    shapes = laid_out_shapes();
    platform::Pcg32Random random;
    start_scenario(world, shapes, options, 0, random);
    for (int s = 1; s <= world.starCount; ++s) {
        const double wanted =
            options.proportional
                ? platform::round_half_even(world.starDiameter[s] * (options.strengthValue / 50.0))
                : options.fixedStrength;
        require(world.starStrength[s] == wanted, "a star's strength wrapped");
    }
    for (int a = 1; a <= world.asteroidCount; ++a) {
        require(std::isfinite(world.astSpeed[a]), "a start speed is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const Input input = split(data);
    for (const std::string& text : input.text) {
        check_conversions(text);
    }
    check_conversions(data);
    check_round_trip(data);

    OptionTexts texts;
    texts.asteroids = input.text[0];
    texts.strength = input.text[1];
    texts.stars = input.text[2];
    texts.minSpeed = input.text[3];
    texts.universe = input.text[4];
    texts.proportional = input.proportional;
    const std::variant<Options, OptionError> result = validate_options(texts);
    if (const auto* error = std::get_if<OptionError>(&result)) {
        check_rejection(input, *error);
    } else {
        check_acceptance(input, std::get<Options>(result));
    }
    return 0;
}
