// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/simulation.h"
#include "sim/world_state.h"

#include <cstdint>

namespace fixtures {

/// Everything the window owns for the simulation: the state record, the shapes and the logical scale.
struct Scene {
    WorldState world{};
    ShapePools shapes = laid_out_shapes();
    LogicalScale scale;
};

/// The window just opened: laid-out shapes, bodies hidden, loop running, nothing started.
Scene fresh_scene();

/// The panel's default texts, checked: 300 asteroids, 1 star, strength 3000 proportional, speed 3, scale 1.
/// Throws std::logic_error if the defaults do not pass validation.
Options default_options();

/// The defaults with other counts and universe size.
Options options_for(int asteroids, int stars, int universeScale = 1);

/// A fresh scene with a scenario of `asteroids` x `stars` started from the default options at tick 0.
Scene started_scene(int asteroids, int stars, platform::RandomSource& random);

/// `frames` frames: attraction then motion, as the frame loop runs them.
void run_frames(Scene& scene, int frames, const RespawnRule& respawn = {});

/// Hand-placed bodies for worked cases: the next star or asteroid number is taken, its tables and
/// shape set (shape width = diameter, shown) and the scenario marked as running. Returns the number.
int add_star(Scene& scene, float x, float y, float diameter, int16_t strength);
int add_asteroid(Scene& scene, float x, float y, float speed, float heading, float diameter = 10);

}  // namespace fixtures
