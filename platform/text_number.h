// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

/// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double round_half_even(double value);

/// Parses a decimal number from text (UTF-8). Blanks around it are allowed; "." and "," both serve as the
/// decimal separator; an optional sign and exponent are accepted. Empty text, letters, two separators,
/// infinity, NaN and values beyond double precision give nullopt.
std::optional<double> text_to_double(std::string_view text);

/// text_to_double, then rounded halves-to-even; nullopt unless the rounded value fits 16 bits.
std::optional<int16_t> text_to_int16(std::string_view text);

/// round_half_even(value) if that fits 16 bits, else nullopt.
std::optional<int16_t> to_int16_half_even(double value);

}  // namespace platform
