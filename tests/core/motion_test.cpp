// SPDX-License-Identifier: MIT
#include "sim/simulation.h"
#include "tests/support/scene.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using fixtures::add_asteroid;
using fixtures::fresh_scene;
using fixtures::Scene;

TEST(MuoviAsteroidi, SpeedThreeHeadingZeroMovesThreeUnitsUp)
{
    Scene scene = fresh_scene();
    const int a = add_asteroid(scene, 100, 100, 3, 0);
    muovi_asteroidi(scene.world, scene.shapes);
    EXPECT_EQ(scene.world.astX[a], 100.0f);
    EXPECT_EQ(scene.world.astY[a], 97.0f);
    EXPECT_EQ(scene.shapes.asteroid[a].left, 95.0f);
    EXPECT_EQ(scene.shapes.asteroid[a].top, 92.0f);
}

TEST(MuoviAsteroidi, HeadingsAreClockwiseFromUp)
{
    struct Case {
        float heading;
        float speed;
        float dx;
        float dy;
    };
    const float pi = std::numbers::pi_v<float>;
    const Case cases[] = {
        {pi / 2, 2, 2, 0},    // right
        {pi, 1.5f, 0, 1.5f},  // down the screen
        {3 * pi / 2, 4, -4, 0},
        {pi / 4, std::numbers::sqrt2_v<float>, 1, -1},
    };
    for (const Case& c : cases) {
        Scene scene = fresh_scene();
        const int a = add_asteroid(scene, 100, 100, c.speed, c.heading);
        muovi_asteroidi(scene.world, scene.shapes);
        EXPECT_NEAR(scene.world.astX[a], 100 + c.dx, 2e-5) << "heading " << c.heading;
        EXPECT_NEAR(scene.world.astY[a], 100 + c.dy, 2e-5) << "heading " << c.heading;
    }
}

TEST(MuoviAsteroidi, ShapeIsPlacedWithTheViewOffsetsAndTheTableDiameter)
{
    Scene scene = fresh_scene();
    scene.world.viewX = -100;
    scene.world.viewY = 200;
    const int a = add_asteroid(scene, 300, 400, 0, 0, 7);
    // The shape's own width does not centre it.
    scene.shapes.asteroid[a].width = 40;
    muovi_asteroidi(scene.world, scene.shapes);
    EXPECT_EQ(scene.shapes.asteroid[a].left, 300 - 3.5f - 100);
    EXPECT_EQ(scene.shapes.asteroid[a].top, 400 - 3.5f + 200);
}

TEST(MuoviAsteroidi, ShapesArePlacedFromTheStoredSinglePrecisionPosition)
{
    // Over a real run, the box must come from the float the table holds, not from the wider value the
    // position was computed in (an optimiser that skips the rounding breaks this at -O2).
    platform::Pcg32Random random;
    Scene scene = fixtures::started_scene(300, 3, random);
    scene.world.viewX = -300;
    scene.world.viewY = 700;
    for (int frame = 0; frame < 20; ++frame) {
        fixtures::run_frames(scene, 1);
        const WorldState& w = scene.world;
        for (int a = 1; a <= w.asteroidCount; ++a) {
            const double half = w.astDiameter[a] / 2.0;
            ASSERT_EQ(scene.shapes.asteroid[a].left, static_cast<float>(w.viewX + (w.astX[a] - half)))
                << "asteroid " << a << ", frame " << frame;
            ASSERT_EQ(scene.shapes.asteroid[a].top, static_cast<float>(w.viewY + (w.astY[a] - half)))
                << "asteroid " << a << ", frame " << frame;
        }
    }
}

TEST(MuoviAsteroidi, HiddenAsteroidsMoveAndShapesAboveTheCountStay)
{
    Scene scene = fresh_scene();
    const int a = add_asteroid(scene, 10, 10, 1, 0);
    scene.shapes.asteroid[a].visible = false;
    const ShapeRecord above = scene.shapes.asteroid[a + 1];
    muovi_asteroidi(scene.world, scene.shapes);
    EXPECT_EQ(scene.world.astY[a], 9.0f);
    EXPECT_EQ(scene.shapes.asteroid[a].top, 4.0f);
    EXPECT_FALSE(scene.shapes.asteroid[a].visible);
    EXPECT_EQ(scene.shapes.asteroid[a + 1].left, above.left);
    EXPECT_EQ(scene.shapes.asteroid[a + 1].top, above.top);
}

TEST(MuoviAsteroidi, NoAsteroidsNoChange)
{
    Scene scene = fresh_scene();
    scene.world.astSpeed[1] = 5;  // left over above the count
    const uint64_t before = fixtures::hash_state(scene.world, scene.shapes);
    muovi_asteroidi(scene.world, scene.shapes);
    EXPECT_EQ(fixtures::hash_state(scene.world, scene.shapes), before);
}

}  // namespace
