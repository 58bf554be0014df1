// SPDX-License-Identifier: MIT
#include "platform/text_number.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace platform {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double round_half_even(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5) {
        return floor;
    }
    if (diff > 0.5) {
        return floor + 1.0;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<double> text_to_double(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }

    // Check the whole form by hand, so strtod never sees "inf", "nan", hex or a locale's quirks:
    // [sign] digits [sep digits] [e [sign] digits], with at least one digit in the mantissa.
    std::string normal;
    normal.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        normal += text[i++];
    }
    size_t mantissaDigits = 0;
    while (i < text.size() && is_digit(text[i])) {
        normal += text[i++];
        ++mantissaDigits;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        normal += '.';
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            normal += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            normal += text[i++];
        }
        size_t exponentDigits = 0;
        while (i < text.size() && is_digit(text[i])) {
            normal += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }

    // Read through a stream in the classic locale: the C locale is set from the environment by the GUI
    // toolkit (an Italian one would make strtod expect ","), and floating-point from_chars is missing
    // from some standard libraries (LLVM's libc++ 14, which the WebAssembly build uses). Overflow sets
    // failbit.
    std::istringstream in(normal);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int16_t> to_int16_half_even(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = round_half_even(value);
    if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(rounded);
}

std::optional<int16_t> text_to_int16(std::string_view text)
{
    const std::optional<double> value = text_to_double(text);
    if (!value) {
        return std::nullopt;
    }
    return to_int16_half_even(*value);
}

}  // namespace platform
