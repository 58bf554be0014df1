#include "platform/random.h"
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

}  // namespace
