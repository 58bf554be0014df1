// SPDX-License-Identifier: MIT
#include "sim/view.h"

#include "sim/simulation.h"

#include <algorithm>
#include <cstdint>

namespace {

/// Moves a view offset by `step`, stopping at the ends of its 32-bit range instead of wrapping round:
/// an arrow held for some 12 days would otherwise overflow it.
void pan(int32_t& offset, int step)
{
    const int64_t moved = int64_t{offset} + step;
    offset = static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

}  // namespace

void display_pianeti(const WorldState& world, ShapePools& shapes)
{
    for (int s = 1; s <= world.starCount; ++s) {
        ShapeRecord& star = shapes.star[s];
        star.left = static_cast<float>((world.starX[s] - star.width / 2.0) + world.viewX);
        star.top = static_cast<float>((world.starY[s] - star.height / 2.0) + world.viewY);
    }
    place_border(world, shapes);
}

void pan_tick(WorldState& world, ShapePools& shapes, const PanKeys& keys)
{
    // The right arrow moves the picture left, so the view travels right over the universe.
    if (keys.right) {
        pan(world.viewX, -PAN_STEP);
        display_pianeti(world, shapes);
    }
    if (keys.left) {
        pan(world.viewX, PAN_STEP);
        display_pianeti(world, shapes);
    }
    if (keys.down) {
        pan(world.viewY, -PAN_STEP);
        display_pianeti(world, shapes);
    }
    if (keys.up) {
        pan(world.viewY, PAN_STEP);
        display_pianeti(world, shapes);
    }
}

void zoom(WorldState& world, ShapePools& shapes, LogicalScale& scale, Zoom direction)
{
    const float factor = direction == Zoom::Out ? 2.0f : 0.5f;
    rescale_logical(scale, shapes, factor);
    // Undo the re-expression for the bodies in play, so they keep their size in world units.
    for (int a = 1; a <= world.asteroidCount; ++a) {
        shapes.asteroid[a].width /= factor;
        shapes.asteroid[a].height /= factor;
    }
    for (int s = 1; s <= world.starCount; ++s) {
        shapes.star[s].width /= factor;
        shapes.star[s].height /= factor;
    }
    muovi_asteroidi(world, shapes);
    display_pianeti(world, shapes);
}
