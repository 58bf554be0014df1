// SPDX-License-Identifier: MIT
#include "platform/random.h"
#include "sim/options.h"
#include "sim/simulation.h"
#include "tests/support/scene.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

/// The first scenario of a launch at the panel's defaults, run for `frames` frames.
uint64_t first_scenario_hash(int frames)
{
    platform::Pcg32Random random;
    fixtures::Scene scene = fixtures::fresh_scene();
    start_scenario(scene.world, scene.shapes, fixtures::default_options(), 0, random);
    fixtures::run_frames(scene, frames);
    return fixtures::hash_state(scene.world, scene.shapes);
}

TEST(Determinism, TwoRunsAgreeBitForBit)
{
    EXPECT_EQ(first_scenario_hash(300), first_scenario_hash(300));
    EXPECT_NE(first_scenario_hash(300), first_scenario_hash(299));
}

TEST(Determinism, FirstScenarioMatchesThePinnedRun)
{
    // 300 asteroids around one star, 300 frames. A change here means every launch now shows a different
    // first scenario: the generator, the draw order or the arithmetic of a pass has changed.
    EXPECT_EQ(first_scenario_hash(300), 0x0ac2585043f5169aull);
}

// The window stops its frames after a start with no asteroid. That is exact only while such frames change
// nothing at all: not the stars, not the carried pair bearing, which a later scenario's first pair
// reads where its offset is exactly 0. Over many random worlds, each after a busy scenario has left its
// state behind.
TEST(Determinism, FramesAfterAStartWithNoAsteroidChangeNothing)
{
    platform::Pcg32Random random;
    fixtures::Scene scene = fixtures::fresh_scene();
    for (int world = 0; world < 100; ++world) {
        Options options = fixtures::default_options();
        options.starCount = static_cast<int16_t>(random.next_u32() % 36);
        options.universeScale = static_cast<int16_t>(1 + random.next_u32() % 3);
        options.proportional = random.next_u32() % 2 == 0;
        options.asteroidCount = static_cast<int16_t>(1 + random.next_u32() % 360);
        start_scenario(scene.world, scene.shapes, options, 0, random);
        fixtures::run_frames(scene, 3);

        options.asteroidCount = 0;
        start_scenario(scene.world, scene.shapes, options, 0, random);
        const uint64_t started = fixtures::hash_state(scene.world, scene.shapes);
        fixtures::run_frames(scene, 40);
        ASSERT_EQ(fixtures::hash_state(scene.world, scene.shapes), started) << "world " << world;
    }
}

}  // namespace
