// SPDX-License-Identifier: MIT
#include "sim/shapes.h"

ShapePools laid_out_shapes()
{
    ShapePools shapes;
    for (int s = 0; s <= STAR_SHAPES; ++s) {
        ShapeRecord& star = shapes.star[s];
        star.width = 25;
        star.height = 25;
        star.visible = s != 0;
        star.backColor = YELLOW;
        star.opaque = true;
        star.borderColor = ORANGE;
    }
    for (int a = 0; a <= ASTEROID_SHAPES; ++a) {
        ShapeRecord& asteroid = shapes.asteroid[a];
        asteroid.width = 10;
        asteroid.height = 10;
        asteroid.visible = a != 0 && a != ASTEROID_SHAPES;
        asteroid.borderColor = RED;
    }
    shapes.bordo.width = 1001;
    shapes.bordo.height = 705;
    shapes.bordo.visible = true;
    shapes.bordo.borderColor = LIGHT_BLUE;
    shapes.bordo.borderWidth = 2;
    return shapes;
}

void place_border(const WorldState& world, ShapePools& shapes)
{
    const int scale = world.universeScale;
    shapes.bordo.left = static_cast<float>(0 + world.viewX);
    shapes.bordo.top = static_cast<float>(0 + world.viewY);
    // 16-bit products: in range for the scales that the options accept (-32..32).
    shapes.bordo.width = static_cast<int16_t>(scale * UNIVERSE_WIDTH);
    shapes.bordo.height = static_cast<int16_t>(scale * UNIVERSE_HEIGHT);
}

void rescale_logical(LogicalScale& scale, ShapePools& shapes, float factor)
{
    scale.width *= factor;
    scale.height *= factor;
    auto reexpress = [factor](ShapeRecord& shape) {
        shape.left *= factor;
        shape.top *= factor;
        shape.width *= factor;
        shape.height *= factor;
    };
    for (ShapeRecord& star : shapes.star) {
        reexpress(star);
    }
    for (ShapeRecord& asteroid : shapes.asteroid) {
        reexpress(asteroid);
    }
    reexpress(shapes.bordo);
}
