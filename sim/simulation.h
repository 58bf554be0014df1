// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/world_state.h"

#include <cstdint>

/// What `rigenerazione` needs beyond the state: the "Rinascita asteroidi " box (laid out disabled and
/// clear, so by default the respawn does nothing), the minimum speed of the running scenario and the
/// random source.
struct RespawnRule {
    bool enabled = false;
    double minSpeed = 0;
    platform::RandomSource* random = nullptr;
};

/// Hides every star shape and asteroid shapes 1..359, as the window does once when it opens; the loop has
/// always stopped one short, so shape 360 keeps whatever it was (laid out hidden).
void hide_bodies(ShapePools& shapes);

/// A new random scenario from checked options: resets the view offsets, places the border, records
/// `tickNow` as the last frame, draws stars then asteroids (three draws per star, four per asteroid),
/// sizes and colours their shapes, loads the live asteroid state and sets `simulating`.
void start_scenario(WorldState& world, ShapePools& shapes, const Options& options, int32_t tickNow,
                    platform::RandomSource& random);

/// The attraction pass: every asteroid against every star, in order; captures hide the asteroid shape.
/// A pull that would take the velocity beyond single precision counts as none, as on a star's centre.
void calcola_attrazione(WorldState& world, ShapePools& shapes, const RespawnRule& respawn);

/// Gives hidden asteroid `a` new start values when the respawn is enabled; otherwise does nothing.
void rigenerazione(WorldState& world, ShapePools& shapes, int a, const RespawnRule& respawn);

/// The motion pass: every asteroid one step along its heading, its shape placed with the view offsets.
/// Positions stop at half the float range, where every distance to a star still fits single precision.
void muovi_asteroidi(WorldState& world, ShapePools& shapes);

/// One frame's passes: attraction, then motion, while a scenario is running.
void run_frame(WorldState& world, ShapePools& shapes, const RespawnRule& respawn);
