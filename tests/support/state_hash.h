// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"
#include "sim/world_state.h"

#include <cstdint>

namespace fixtures {

/// FNV-1a (64 bit) over every field of the record, tables whole (element 0 and entries above the counts
/// included), floats by their bit patterns. Equal hashes mean bit-identical states.
uint64_t hash_world(const WorldState& world);

/// FNV-1a over every shape record: box floats, visibility, colours, fill, border width.
uint64_t hash_shapes(const ShapePools& shapes);

/// Both of the above in one value.
uint64_t hash_state(const WorldState& world, const ShapePools& shapes);

}  // namespace fixtures
