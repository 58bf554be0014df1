#pragma once

#include "sim/shapes.h"
#include "sim/world_state.h"

/// Re-places star shapes 1..starCount (half-sizes read from the shapes) and the border for the view.
void display_pianeti(const WorldState& world, ShapePools& shapes);

/// Which arrows the panning timer found pressed on one tick.
struct PanKeys {
    bool right = false;
    bool left = false;
    bool down = false;
    bool up = false;
};

/// One tick of the panning timer: right, left, down, up, each followed by its own redisplay. The offsets
/// stop at the ends of the 32-bit range.
void pan_tick(WorldState& world, ShapePools& shapes, const PanKeys& keys);

enum class Zoom { Out, In };

/// "Zoom -" (Out) doubles the logical size, "Zoom +" (In) halves it; bodies keep their size in world
/// units, every asteroid moves one extra step and the stars and border are re-placed.
void zoom(WorldState& world, ShapePools& shapes, LogicalScale& scale, Zoom direction);
