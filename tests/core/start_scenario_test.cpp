// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "sim/simulation.h"
#include "sim/view.h"
#include "tests/support/scene.h"
#include "tests/support/scripted_random.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using fixtures::draw_for;
using fixtures::fresh_scene;
using fixtures::options_for;
using fixtures::Scene;
using fixtures::ScriptedRandom;

TEST(StartScenario, DrawsThreePerStarThenFourPerAsteroid)
{
    Scene scene = fresh_scene();
    // Two stars, then two asteroids; every value can only have come from its own draw.
    ScriptedRandom random({
        draw_for(90, 900), draw_for(120, 600), draw_for(21, 70),                  // star 1: x, y, diameter
        draw_for(899, 900), draw_for(0, 600), draw_for(69, 70),                   // star 2
        draw_for(250, 1000), draw_for(350, 700), draw_for(1, 3), draw_for(2, 4),  // asteroid 1
        draw_for(999, 1000), draw_for(0, 700), draw_for(2, 3), draw_for(3, 4),    // asteroid 2
    });
    Options options = options_for(2, 2, 3);
    options.minSpeed = 2.5;
    start_scenario(scene.world, scene.shapes, options, 1234, random);
    EXPECT_EQ(random.draws(), 14u);

    const WorldState& w = scene.world;
    EXPECT_EQ(w.starX[1], 90 * 3 + 50);
    EXPECT_EQ(w.starY[1], 120 * 3 + 50);
    EXPECT_EQ(w.starDiameter[1], 51);
    EXPECT_EQ(w.starX[2], 899 * 3 + 50);
    EXPECT_EQ(w.starY[2], 50);
    EXPECT_EQ(w.starDiameter[2], 99);

    EXPECT_EQ(w.astStartX[1], 750);
    EXPECT_EQ(w.astStartY[1], 1050);
    EXPECT_EQ(w.astStartSpeed[1], 3.5);
    EXPECT_EQ(w.astStartHeading[1], 3);
    EXPECT_EQ(w.astStartX[2], 2997);
    EXPECT_EQ(w.astStartY[2], 0);
    EXPECT_EQ(w.astStartSpeed[2], 4.5);
    EXPECT_EQ(w.astStartHeading[2], 4);

    for (int a = 1; a <= 2; ++a) {
        EXPECT_EQ(w.astDiameter[a], 10);
        EXPECT_EQ(w.astX[a], w.astStartX[a]);
        EXPECT_EQ(w.astY[a], w.astStartY[a]);
        EXPECT_EQ(w.astSpeed[a], static_cast<float>(w.astStartSpeed[a]));
        EXPECT_EQ(w.astHeading[a], w.astStartHeading[a]);
    }
    EXPECT_EQ(w.lastTick, 1234);
    EXPECT_TRUE(w.simulating);
}

TEST(StartScenario, StrengthFollowsTheDiameterOnlyWhenProportional)
{
    struct Case {
        const char* strength;
        bool proportional;
        int diameter;
        int16_t expected;
    };
    const Case cases[] = {
        {"3000", true, 30, 1800},
        {"3000", true, 99, 5940},
        {"3000", false, 30, 3000},
        {"3000", false, 99, 3000},
        // 125 / 50 = 2.5: halves of the product go to the even neighbour.
        {"125", true, 31, 78},
        {"125", true, 33, 82},
        {"-125", true, 33, -82},
        {"2,5", false, 50, 2},
        {"3,5", false, 50, 4},
    };
    for (const Case& c : cases) {
        OptionTexts texts;
        texts.strength = c.strength;
        texts.proportional = c.proportional;
        texts.asteroids = "0";
        const auto checked = validate_options(texts);
        ASSERT_TRUE(std::holds_alternative<Options>(checked)) << c.strength;
        Scene scene = fresh_scene();
        ScriptedRandom random({draw_for(0, 900), draw_for(0, 600), draw_for(c.diameter - 30, 70)});
        start_scenario(scene.world, scene.shapes, std::get<Options>(checked), 0, random);
        ASSERT_EQ(scene.world.starDiameter[1], c.diameter);
        EXPECT_EQ(scene.world.starStrength[1], c.expected)
            << '"' << c.strength << "\" proportional " << c.proportional << " diameter " << c.diameter;
    }
}

TEST(StartScenario, EveryDrawnValueStaysInItsRange)
{
    for (const int scale : {1, 2, -3}) {
        platform::Pcg32Random random;
        std::set<float> diameters;
        std::set<float> headings;
        std::set<double> speeds;
        float minStartX = 1e9f;
        float maxStartX = -1e9f;
        Scene scene = fresh_scene();
        for (int run = 0; run < 100; ++run) {
            start_scenario(scene.world, scene.shapes, options_for(360, 35, scale), 0, random);
            const WorldState& w = scene.world;
            for (int s = 1; s <= 35; ++s) {
                const float cx = (w.starX[s] - 50) / scale;
                const float cy = (w.starY[s] - 50) / scale;
                ASSERT_EQ(cx, std::floor(cx));
                ASSERT_EQ(cy, std::floor(cy));
                ASSERT_GE(cx, 0);
                ASSERT_LE(cx, 899);
                ASSERT_GE(cy, 0);
                ASSERT_LE(cy, 599);
                ASSERT_EQ(w.starDiameter[s], std::floor(w.starDiameter[s]));
                ASSERT_GE(w.starDiameter[s], 30);
                ASSERT_LE(w.starDiameter[s], 99);
                ASSERT_EQ(w.starStrength[s], 60 * w.starDiameter[s]);
                diameters.insert(w.starDiameter[s]);
            }
            for (int a = 1; a <= 360; ++a) {
                const float cx = w.astStartX[a] / scale;
                const float cy = w.astStartY[a] / scale;
                ASSERT_EQ(cx, std::floor(cx));
                ASSERT_EQ(cy, std::floor(cy));
                ASSERT_GE(cx, 0);
                ASSERT_LE(cx, 999);
                ASSERT_GE(cy, 0);
                ASSERT_LE(cy, 699);
                minStartX = std::min(minStartX, cx);
                maxStartX = std::max(maxStartX, cx);
                speeds.insert(w.astStartSpeed[a]);
                headings.insert(w.astStartHeading[a]);
            }
        }
        EXPECT_EQ(diameters.size(), 70u) << "scale " << scale;
        EXPECT_EQ(speeds, (std::set<double>{3, 4, 5})) << "scale " << scale;
        EXPECT_EQ(headings, (std::set<float>{1, 2, 3, 4})) << "scale " << scale;
        EXPECT_EQ(minStartX, 0) << "scale " << scale;
        EXPECT_EQ(maxStartX, 999) << "scale " << scale;
    }
}

TEST(StartScenario, UniverseScaleZeroPutsEverythingAtTheCorner)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, options_for(20, 5, 0), 0, random);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(scene.world.starX[s], 50);
        EXPECT_EQ(scene.world.starY[s], 50);
    }
    for (int a = 1; a <= 20; ++a) {
        EXPECT_EQ(scene.world.astX[a], 0);
        EXPECT_EQ(scene.world.astY[a], 0);
    }
    EXPECT_EQ(scene.shapes.bordo.width, 0);
    EXPECT_EQ(scene.shapes.bordo.height, 0);
}

TEST(StartScenario, BorderIsTheUniverseAtTheOrigin)
{
    struct Case {
        int scale;
        float width;
        float height;
    };
    for (const Case c :
         {Case{1, 1000, 700}, Case{2, 2000, 1400}, Case{32, 32000, 22400}, Case{-32, -32000, -22400}}) {
        platform::Pcg32Random random;
        Scene scene = fresh_scene();
        scene.world.viewX = 300;
        scene.world.viewY = -200;
        start_scenario(scene.world, scene.shapes, options_for(1, 1, c.scale), 0, random);
        EXPECT_EQ(scene.world.viewX, 0);
        EXPECT_EQ(scene.world.viewY, 0);
        EXPECT_EQ(scene.shapes.bordo.left, 0);
        EXPECT_EQ(scene.shapes.bordo.top, 0);
        EXPECT_EQ(scene.shapes.bordo.width, c.width) << "scale " << c.scale;
        EXPECT_EQ(scene.shapes.bordo.height, c.height) << "scale " << c.scale;
    }
}

TEST(StartScenario, ShapesAreSizedColouredAndShownForTheCountsOnly)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    // Shapes left over from a larger scenario, moved and resized.
    start_scenario(scene.world, scene.shapes, options_for(360, 35), 0, random);
    fixtures::run_frames(scene, 5);
    scene.shapes.star[3].width = 7;
    scene.shapes.asteroid[4].width = 3;
    scene.world.viewX = 500;
    const ShapeRecord asteroidBefore = scene.shapes.asteroid[4];

    start_scenario(scene.world, scene.shapes, options_for(100, 10), 0, random);
    const WorldState& w = scene.world;
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        const ShapeRecord& star = scene.shapes.star[s];
        ASSERT_EQ(star.visible, s <= 10) << "star " << s;
        if (s <= 10) {
            EXPECT_EQ(star.width, w.starDiameter[s]);
            EXPECT_EQ(star.height, w.starDiameter[s]);
            EXPECT_EQ(star.left, w.starX[s] - w.starDiameter[s] / 2);
            EXPECT_EQ(star.top, w.starY[s] - w.starDiameter[s] / 2);
            EXPECT_EQ(star.backColor, YELLOW);
            EXPECT_EQ(star.borderColor, ORANGE);
        }
    }
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        const ShapeRecord& asteroid = scene.shapes.asteroid[a];
        ASSERT_EQ(asteroid.visible, a <= 100) << "asteroid " << a;
        if (a <= 100) {
            EXPECT_EQ(asteroid.width, 10);
            EXPECT_EQ(asteroid.height, 10);
            EXPECT_TRUE(asteroid.opaque);
            EXPECT_EQ(asteroid.backColor, SILVER);
            EXPECT_EQ(asteroid.borderColor, SILVER);
        }
    }
    // Not moved by the start: the next motion pass places it.
    EXPECT_EQ(scene.shapes.asteroid[4].left, asteroidBefore.left);
    EXPECT_EQ(scene.shapes.asteroid[4].top, asteroidBefore.top);
}

TEST(StartScenario, FirstStartTurnsLaidOutRedOutlinesIntoSilverDiscs)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    ASSERT_EQ(scene.shapes.asteroid[1].borderColor, RED);
    ASSERT_FALSE(scene.shapes.asteroid[1].opaque);
    start_scenario(scene.world, scene.shapes, options_for(1, 0), 0, random);
    EXPECT_EQ(scene.shapes.asteroid[1].borderColor, SILVER);
    EXPECT_TRUE(scene.shapes.asteroid[1].opaque);
    EXPECT_TRUE(scene.shapes.asteroid[1].visible);
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        EXPECT_FALSE(scene.shapes.star[s].visible);
    }
}

TEST(StartScenario, LastAsteroidShapeIsHiddenByALaterSmallerStart)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    ASSERT_FALSE(scene.shapes.asteroid[360].visible);
    start_scenario(scene.world, scene.shapes, options_for(360, 1), 0, random);
    EXPECT_TRUE(scene.shapes.asteroid[360].visible);
    fixtures::run_frames(scene, 1);
    start_scenario(scene.world, scene.shapes, options_for(359, 1), 0, random);
    EXPECT_FALSE(scene.shapes.asteroid[360].visible);
    EXPECT_TRUE(scene.shapes.asteroid[359].visible);
}

TEST(StartScenario, CapturedAsteroidsAreShownAgain)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, options_for(50, 3), 0, random);
    for (int a = 1; a <= 50; ++a) {
        scene.shapes.asteroid[a].visible = false;
    }
    start_scenario(scene.world, scene.shapes, options_for(50, 3), 0, random);
    for (int a = 1; a <= 50; ++a) {
        EXPECT_TRUE(scene.shapes.asteroid[a].visible) << a;
    }
}

TEST(StartScenario, RecordsTheTickItIsGiven)
{
    platform::ManualClock clock(std::numeric_limits<int32_t>::max() - 3);
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, options_for(1, 1), clock.tick_count(), random);
    EXPECT_EQ(scene.world.lastTick, std::numeric_limits<int32_t>::max() - 3);
    clock.advance(10);
    start_scenario(scene.world, scene.shapes, options_for(1, 1), clock.tick_count(), random);
    EXPECT_EQ(scene.world.lastTick, std::numeric_limits<int32_t>::min() + 6);
}

TEST(StartScenario, KeepsTheZoomButResetsSizesToTheTables)
{
    platform::Pcg32Random random;
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, options_for(5, 2), 0, random);
    zoom(scene.world, scene.shapes, scene.scale, Zoom::Out);
    // Star 3 was above the count: re-expressed to twice its laid-out size by the zoom.
    ASSERT_EQ(scene.shapes.star[3].width, 50);
    start_scenario(scene.world, scene.shapes, options_for(10, 4), 0, random);
    EXPECT_EQ(scene.scale.width, 2000);
    EXPECT_EQ(scene.scale.height, 1400);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(scene.shapes.star[s].width, scene.world.starDiameter[s]);
    }
    for (int a = 1; a <= 10; ++a) {
        EXPECT_EQ(scene.shapes.asteroid[a].width, 10);
    }
}

TEST(StartScenario, TwoStartsDifferAndAFreshGeneratorRepeatsTheFirst)
{
    platform::Pcg32Random random;
    Scene first = fixtures::started_scene(300, 1, random);
    Scene second = fixtures::started_scene(300, 1, random);
    EXPECT_NE(fixtures::hash_state(first.world, first.shapes),
              fixtures::hash_state(second.world, second.shapes));

    platform::Pcg32Random relaunched;
    Scene again = fixtures::started_scene(300, 1, relaunched);
    EXPECT_EQ(fixtures::hash_state(first.world, first.shapes),
              fixtures::hash_state(again.world, again.shapes));
}

}  // namespace
