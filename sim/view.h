// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"
#include "sim/world_state.h"

/// Places the stars and the border on the screen for the view: star shapes 1..starCount, centred by the
/// half-sizes the shapes hold, then the border. ("Pianeti", planets, is the original form's word for
/// the stars; the asteroids are placed by muovi_asteroidi.)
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
