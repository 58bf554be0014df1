// SPDX-License-Identifier: MIT
#pragma once

#include "sim/world_state.h"

#include <cstdint>

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb YELLOW{255, 255, 0};
inline constexpr Rgb ORANGE{255, 128, 0};
inline constexpr Rgb RED{255, 0, 0};
inline constexpr Rgb SILVER{192, 192, 192};
inline constexpr Rgb LIGHT_BLUE{128, 128, 255};

/// A drawable shape as the window keeps it: box in the window's logical units. Its width and visibility
/// are simulation state too (a star's width is its capture distance; a hidden asteroid may respawn).
struct ShapeRecord {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool visible = false;
    Rgb backColor;
    bool opaque = false;  ///< inside filled with backColor
    Rgb borderColor;
    int borderWidth = 1;  ///< screen pixels at any zoom
};

/// Circles for stars and asteroids (element 0 never used) and the rectangle outlining the universe.
struct ShapePools {
    ShapeRecord star[STAR_SHAPES + 1];
    ShapeRecord asteroid[ASTEROID_SHAPES + 1];
    ShapeRecord bordo;  ///< "border": the universe's outline
};

/// The shapes as the window lays them out: stars 25 x 25 yellow on orange, asteroids 10 x 10 red
/// outlines, border 1001 x 705 light blue 2 px; element 0 and asteroid 360 hidden.
ShapePools laid_out_shapes();

/// Puts the border at the view offsets, sized to the universe (16-bit products of universeScale).
void place_border(const WorldState& world, ShapePools& shapes);

/// The window's logical coordinate scale: the client area, from its top-left corner, maps onto this many
/// logical units. 1000 x 700 (pixels) until the first zoom.
struct LogicalScale {
    float width = UNIVERSE_WIDTH;
    float height = UNIVERSE_HEIGHT;
};

/// What the window does to every shape when its logical size becomes `factor` times larger: each shape
/// stays where it is on the screen, so left, top, width and height read `factor` times larger.
void rescale_logical(LogicalScale& scale, ShapePools& shapes, float factor);
