// SPDX-License-Identifier: MIT
#include "tests/support/scene.h"

#include <stdexcept>
#include <variant>

namespace fixtures {

Scene fresh_scene()
{
    Scene scene;
    scene.world.running = true;
    hide_bodies(scene.shapes);
    return scene;
}

Options default_options()
{
    const auto checked = validate_options(OptionTexts{});
    if (const auto* error = std::get_if<OptionError>(&checked)) {
        throw std::logic_error("default option texts rejected: " + error->message);
    }
    return std::get<Options>(checked);
}

Options options_for(int asteroids, int stars, int universeScale)
{
    Options options = default_options();
    options.asteroidCount = static_cast<int16_t>(asteroids);
    options.starCount = static_cast<int16_t>(stars);
    options.universeScale = static_cast<int16_t>(universeScale);
    return options;
}

Scene started_scene(int asteroids, int stars, platform::RandomSource& random)
{
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, options_for(asteroids, stars), 0, random);
    return scene;
}

void run_frames(Scene& scene, int frames, const RespawnRule& respawn)
{
    for (int f = 0; f < frames; ++f) {
        run_frame(scene.world, scene.shapes, respawn);
    }
}

int add_star(Scene& scene, float x, float y, float diameter, int16_t strength)
{
    WorldState& w = scene.world;
    const int s = ++w.starCount;
    w.starX[s] = x;
    w.starY[s] = y;
    w.starDiameter[s] = diameter;
    w.starStrength[s] = strength;
    ShapeRecord& shape = scene.shapes.star[s];
    shape.width = diameter;
    shape.height = diameter;
    shape.visible = true;
    w.simulating = true;
    return s;
}

int add_asteroid(Scene& scene, float x, float y, float speed, float heading, float diameter)
{
    WorldState& w = scene.world;
    const int a = ++w.asteroidCount;
    w.astX[a] = w.astStartX[a] = x;
    w.astY[a] = w.astStartY[a] = y;
    w.astSpeed[a] = speed;
    w.astStartSpeed[a] = speed;
    w.astHeading[a] = w.astStartHeading[a] = heading;
    w.astDiameter[a] = diameter;
    ShapeRecord& shape = scene.shapes.asteroid[a];
    shape.width = diameter;
    shape.height = diameter;
    shape.visible = true;
    w.simulating = true;
    return a;
}

}  // namespace fixtures
