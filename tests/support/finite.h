// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"
#include "sim/world_state.h"

#include <string>
#include <vector>

namespace fixtures {

/// Every number of the state that is NaN or infinite, by name ("astX[12]", "star shape 3 left",
/// "bordo width", "scale height"): all the floating-point fields and tables of the world, slots beyond
/// the counts included (a value that goes bad stays in its slot until the next start), and, when given,
/// every shape record's box (element 0 too) and the logical scale. Empty when all are finite.
std::vector<std::string> non_finite_values(const WorldState& world, const ShapePools* shapes = nullptr,
                                           const LogicalScale* scale = nullptr);

}  // namespace fixtures
