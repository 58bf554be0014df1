// SPDX-License-Identifier: MIT
#include "sim/simulation.h"
#include "tests/support/finite.h"
#include "tests/support/scene.h"
#include "tests/support/scripted_random.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fixtures::add_asteroid;
using fixtures::add_star;
using fixtures::fresh_scene;
using fixtures::Scene;

void attract(Scene& scene, const RespawnRule& respawn = {})
{
    calcola_attrazione(scene.world, scene.shapes, respawn);
}

TEST(CalcolaAttrazione, StarHundredUnitsAbovePullsPointThreeUp)
{
    for (const float startSpeed : {0.0f, 3.0f}) {
        Scene scene = fresh_scene();
        add_star(scene, 100, 0, 30, 3000);
        const int a = add_asteroid(scene, 100, 100, startSpeed, 0);
        attract(scene);
        const WorldState& w = scene.world;
        EXPECT_EQ(w.pairDx, 0.0f);
        EXPECT_EQ(w.pairDy, 100.0f);
        EXPECT_EQ(w.pairDistance, 100.0f);
        EXPECT_EQ(w.pairBearing, 0.0f);
        EXPECT_EQ(w.astVx[a], 0.0f);
        EXPECT_EQ(w.astVy[a], static_cast<float>(0.3 + startSpeed));
        EXPECT_EQ(w.astSpeed[a], static_cast<float>(0.3 + startSpeed));
        EXPECT_EQ(w.astHeading[a], 0.0f);
        EXPECT_TRUE(scene.shapes.asteroid[a].visible);
    }
}

TEST(CalcolaAttrazione, BearingPointsAtTheStarWithTheApproximatePi)
{
    struct Case {
        float starDx;  // star minus asteroid, world units
        float starDy;
        double bearing;
    };
    const Case cases[] = {
        {0, -100, 0},                           // above
        {100, -100, std::atan(1.0)},            // above right
        {100, 100, std::atan(-1.0) + 3.14159},  // below right
        {0, 100, 3.14159},                      // below: not full pi
        {-100, 100, std::atan(1.0) + 3.14159},  // below left
        {-100, -100, std::atan(-1.0)},          // above left
    };
    for (const Case& c : cases) {
        Scene scene = fresh_scene();
        add_star(scene, 500 + c.starDx, 500 + c.starDy, 30, 3000);
        const int a = add_asteroid(scene, 500, 500, 0, 0);
        attract(scene);
        const WorldState& w = scene.world;
        EXPECT_EQ(w.pairBearing, static_cast<float>(c.bearing)) << c.starDx << ", " << c.starDy;
        // At rest the asteroid takes the pull's direction, g = 3000 / distance^2.
        const double g = 3000 / (c.starDx * c.starDx + c.starDy * c.starDy);
        EXPECT_NEAR(w.astSpeed[a], g, 1e-7) << c.starDx << ", " << c.starDy;
        EXPECT_NEAR(w.astVx[a], g * std::sin(c.bearing), 1e-7);
        EXPECT_NEAR(w.astVy[a], g * std::cos(c.bearing), 1e-7);
    }
}

// A level pair (the asteroid level with the star, 100 units left of it, at rest: a pull of 0.3) has no
// bearing of its own: it keeps the one it finds, from the pair before in the same frame or from an
// earlier frame, and pulls along it.
struct LevelPair {
    const char* name;
    /// Lays the scene out and does what comes before the level pair; returns the asteroid.
    int (*before)(Scene&);
    double bearing;  ///< the bearing found, and kept
    double vx;       ///< the asteroid's velocity after the level pair's pull
    double vy;
    double velocityTolerance;
    double heading;  ///< the heading the velocity gives back, through atan and 3.14159
    double headingTolerance;
};

void PrintTo(const LevelPair& pair, std::ostream* out)
{
    *out << pair.name;
}

const LevelPair LEVEL_PAIRS[] = {
    // Star 1 straight above sets bearing 0; star 2 is level to the right, so its pull goes up too.
    {"ThePairBefore",
     [](Scene& scene) {
         add_star(scene, 0, -100, 30, 3000);
         add_star(scene, 100, 0, 30, 3000);
         return add_asteroid(scene, 0, 0, 0, 0);
     },
     0.0, 0.0, static_cast<float>(static_cast<float>(0.3) + 0.3), 0.0, 0.0, 0.0},
    // Above right in one frame, bearing atan(1); level and at rest again in the next.
    {"AnEarlierFrame",
     [](Scene& scene) {
         add_star(scene, 100, 0, 30, 3000);
         const int a = add_asteroid(scene, 0, 100, 0, 0);
         attract(scene);
         EXPECT_EQ(scene.world.pairBearing, static_cast<float>(std::atan(1.0)));
         scene.world.astY[a] = 0;
         scene.world.astSpeed[a] = 0;
         scene.world.astHeading[a] = 0;
         return a;
     },
     static_cast<float>(std::atan(1.0)), 0.3 * std::sin(static_cast<float>(std::atan(1.0))),
     0.3 * std::cos(static_cast<float>(std::atan(1.0))), 1e-7, static_cast<float>(std::atan(1.0)), 1e-6},
    // A bearing pointing down-right: the heading comes back through atan + 3.14159, a hair under 2.
    {"AnEarlierBearingPointingDown",
     [](Scene& scene) {
         add_star(scene, 100, 0, 30, 3000);
         const int a = add_asteroid(scene, 0, 0, 0, 0);
         scene.world.pairBearing = 2.0f;
         return a;
     },
     2.0, 0.3 * std::sin(2.0), 0.3 * std::cos(2.0), 1e-7, 2.0 - (std::numbers::pi - 3.14159), 2e-7},
};

class LevelPairKeeps : public ::testing::TestWithParam<LevelPair> {};

TEST_P(LevelPairKeeps, TheBearingItFinds)
{
    const LevelPair& pair = GetParam();
    Scene scene = fresh_scene();
    const int a = pair.before(scene);
    attract(scene);
    const WorldState& w = scene.world;
    EXPECT_EQ(w.pairDy, 0.0f);
    EXPECT_EQ(w.pairBearing, static_cast<float>(pair.bearing));
    EXPECT_NEAR(w.astVx[a], pair.vx, pair.velocityTolerance);
    EXPECT_NEAR(w.astVy[a], pair.vy, pair.velocityTolerance);
    EXPECT_NEAR(w.astHeading[a], pair.heading, pair.headingTolerance);
}

INSTANTIATE_TEST_SUITE_P(CalcolaAttrazione, LevelPairKeeps, ::testing::ValuesIn(LEVEL_PAIRS),
                         [](const ::testing::TestParamInfo<LevelPair>& info) {
                             return std::string(info.param.name);
                         });

TEST(CalcolaAttrazione, ZeroNorthwardVelocityKeepsHeadingButUpdatesSpeed)
{
    // Carried bearing 1 rad, repulsive star with g = -0.25 and an asteroid of speed 0.25 at heading -1:
    // the northward parts cancel exactly, the eastward parts add up.
    Scene scene = fresh_scene();
    add_star(scene, 2, 0, 1, -1);
    const int a = add_asteroid(scene, 0, 0, 0.25f, -1.0f);
    scene.world.pairBearing = 1.0f;
    attract(scene);
    const WorldState& w = scene.world;
    EXPECT_EQ(w.pairDistance, 2.0f);
    EXPECT_EQ(w.astVy[a], 0.0f);
    EXPECT_FLOAT_EQ(w.astVx[a], static_cast<float>(-0.5 * std::sin(1.0)));
    EXPECT_FLOAT_EQ(w.astSpeed[a], static_cast<float>(0.5 * std::sin(1.0)));
    EXPECT_EQ(w.astHeading[a], -1.0f);
}

TEST(CalcolaAttrazione, AsteroidOnTheStarsCentreGetsNoPullAndStaysFinite)
{
    Scene scene = fresh_scene();
    add_star(scene, 200, 300, 30, 3000);
    const int a = add_asteroid(scene, 200, 300, 2, 1);
    scene.world.pairBearing = 0.5f;
    attract(scene);
    const WorldState& w = scene.world;
    EXPECT_EQ(w.pairDistance, 0.0f);
    EXPECT_EQ(w.pairBearing, 0.5f);
    EXPECT_FALSE(scene.shapes.asteroid[a].visible);
    EXPECT_FLOAT_EQ(w.astSpeed[a], 2.0f);
    EXPECT_FLOAT_EQ(w.astHeading[a], 1.0f);
    // On from there: thrown out by the star, but every number stays finite.
    fixtures::run_frames(scene, 10);
    for (const float v : {w.astX[a], w.astY[a], w.astVx[a], w.astVy[a], w.astSpeed[a], w.astHeading[a],
                          w.pairDistance, w.pairBearing}) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

/// Runs `pass` with the floating-point flags cleared and returns those of overflow and invalid (a NaN
/// made) that it raised. No sanitizer sees a double overflowing into a float (GCC's and clang's
/// float-cast-overflow only check conversions to integers); the flag does, in every build.
int overflow_or_nan_raised(const std::function<void()>& pass)
{
#if defined(FE_OVERFLOW) && defined(FE_INVALID)
    constexpr int FLAGS = FE_OVERFLOW | FE_INVALID;
#else
    constexpr int FLAGS = 0;  // WebAssembly's C library names no flags, having none
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
    pass();
    return std::fetestexcept(FLAGS);
}

/// Whether this machine keeps the floating-point flags at all: WebAssembly has none, so there every
/// fetestexcept gives 0 and the checks above could not fail.
bool floating_point_flags_kept()
{
    volatile float big = std::numeric_limits<float>::max();
    return overflow_or_nan_raised([&] { big = big * 2.0f; }) != 0;
}

/// The first number of the state that is NaN or infinite, by field name; empty when all are finite.
std::string first_non_finite(const WorldState& world)
{
    const std::vector<std::string> found = fixtures::non_finite_values(world);
    return found.empty() ? std::string() : found.front();
}

TEST(CalcolaAttrazione, PullTooStrongForSinglePrecisionCountsAsNone)
{
    if (!floating_point_flags_kept()) {
        GTEST_SKIP() << "this machine keeps no floating-point exception flags (WebAssembly)";
    }
    struct Case {
        float x, y;  ///< the asteroid; the star sits at the origin
        int16_t strength;
        bool kept;  ///< the pull fits single precision and is taken
    };
    const Case cases[] = {
        {0, 1e-20f, 3000, false},              // g 3e43
        {1e-20f, 0, 3000, false},              // level: the bearing of the pair before
        {-3e-30f, 4e-30f, 1, false},           // g 4e58 from the weakest star
        {6.34e-18f, 6.34e-18f, 32767, false},  // each part fits, the speed (4.1e38) does not
        {0, 9e-18f, 32767, false},             // g 4.0e38, just beyond the float limit
        {0, 1e-17f, 32767, true},              // g 3.3e38, just within it
        {0, 1e-10f, 3000, true},               // g 3e23
    };
    for (const Case& c : cases) {
        // The twin's star pulls with strength 0, which is what no pull means.
        Scene scene = fresh_scene();
        add_star(scene, 0, 0, 30, c.strength);
        const int a = add_asteroid(scene, c.x, c.y, 2, 1);
        scene.world.pairBearing = 0.5f;
        Scene twin = scene;
        twin.world.starStrength[1] = 0;

        EXPECT_EQ(overflow_or_nan_raised([&] { attract(scene); }), 0) << c.x << ", " << c.y;
        attract(twin);
        twin.world.starStrength[1] = c.strength;
        const WorldState& w = scene.world;
        EXPECT_EQ(first_non_finite(w), "") << c.x << ", " << c.y;
        if (c.kept) {
            EXPECT_GT(w.astSpeed[a], 1e23f) << c.x << ", " << c.y;
        } else {
            EXPECT_EQ(fixtures::hash_state(w, scene.shapes), fixtures::hash_state(twin.world, twin.shapes))
                << c.x << ", " << c.y;
        }

        // Flung at up to 3.3e38 a frame, the asteroid stops at half the float range, everything finite.
        EXPECT_EQ(overflow_or_nan_raised([&] { fixtures::run_frames(scene, 20); }), 0) << c.x << ", " << c.y;
        EXPECT_EQ(first_non_finite(w), "") << c.x << ", " << c.y;
        EXPECT_LE(std::fabs(w.astX[a]), std::numeric_limits<float>::max() / 2);
        EXPECT_LE(std::fabs(w.astY[a]), std::numeric_limits<float>::max() / 2);
        for (const ShapeRecord& shape : {scene.shapes.asteroid[a], scene.shapes.star[1]}) {
            EXPECT_TRUE(std::isfinite(shape.left) && std::isfinite(shape.top));
        }
    }
}

TEST(CalcolaAttrazione, ANegativeUniversePutsAStarAtTheOriginAndANearAsteroidStaysFinite)
{
    if (!floating_point_flags_kept()) {
        GTEST_SKIP() << "this machine keeps no floating-point exception flags (WebAssembly)";
    }
    // Scale -1: floor(r x 900) = 50 and floor(r x 600) = 50 put the centre at 50 x -1 + 50 = 0.
    using fixtures::draw_for;
    fixtures::ScriptedRandom random({draw_for(50, 900), draw_for(50, 600), draw_for(0, 70), draw_for(0, 1000),
                                     draw_for(0, 700), draw_for(0, 3), draw_for(0, 4)});
    Scene scene = fresh_scene();
    start_scenario(scene.world, scene.shapes, fixtures::options_for(1, 1, -1), 0, random);
    WorldState& w = scene.world;
    ASSERT_EQ(w.starX[1], 0.0f);
    ASSERT_EQ(w.starY[1], 0.0f);
    // The asteroid starts on the centre; a hair beside it, the pull would be 1e44.
    w.astY[1] = 5e-21f;
    EXPECT_EQ(overflow_or_nan_raised([&] { fixtures::run_frames(scene, 50); }), 0);
    EXPECT_EQ(first_non_finite(w), "");
}

TEST(CalcolaAttrazione, CaptureIsStrictlyNearerThanTheStarShapesWidth)
{
    for (const float width : {40.0f, 30.0f, 99.0f, 12.5f, 1.0f}) {
        struct Case {
            float distance;
            bool captured;
        };
        const Case cases[] = {
            {width, false},
            {std::nextafter(width, 0.0f), true},
            {std::nextafter(width, 1000.0f), false},
        };
        for (const Case& c : cases) {
            // Star at the origin: the distance is computed exactly.
            Scene scene = fresh_scene();
            add_star(scene, 0, 0, width, 3000);
            const int a = add_asteroid(scene, 0, c.distance, 0, 0);
            attract(scene);
            ASSERT_EQ(scene.world.pairDistance, c.distance);
            EXPECT_EQ(!scene.shapes.asteroid[a].visible, c.captured)
                << "width " << width << ", distance " << c.distance;
        }
    }
}

TEST(CalcolaAttrazione, CaptureReadsTheShapeNotTheDiameterTable)
{
    struct Case {
        float tableDiameter;
        float shapeWidth;
        bool captured;  // asteroid 50 units away
    };
    const Case cases[] = {{30, 60, true}, {99, 10, false}};
    for (const Case& c : cases) {
        Scene scene = fresh_scene();
        const int s = add_star(scene, 0, 0, c.tableDiameter, 3000);
        scene.shapes.star[s].width = c.shapeWidth;
        const int a = add_asteroid(scene, 50, 0, 0, 0);
        attract(scene);
        EXPECT_EQ(!scene.shapes.asteroid[a].visible, c.captured) << "shape width " << c.shapeWidth;
    }
}

TEST(CalcolaAttrazione, CapturedAsteroidKeepsMovingAndBeingPulled)
{
    Scene scene = fresh_scene();
    add_star(scene, 0, 0, 60, 300);
    const int a = add_asteroid(scene, 0, 40, 1, 1.5f);
    fixtures::run_frames(scene, 1);
    ASSERT_FALSE(scene.shapes.asteroid[a].visible);
    for (int frame = 0; frame < 20; ++frame) {
        const WorldState before = scene.world;
        scene.shapes.asteroid[a].visible = true;  // shown by hand: the next capture hides it again
        fixtures::run_frames(scene, 1);
        const WorldState& w = scene.world;
        EXPECT_NE(w.astX[a], before.astX[a]) << "frame " << frame;
        EXPECT_NE(w.astSpeed[a], before.astSpeed[a]) << "frame " << frame;
        EXPECT_NE(w.astHeading[a], before.astHeading[a]) << "frame " << frame;
        EXPECT_EQ(scene.shapes.asteroid[a].visible, w.pairDistance >= 60) << "frame " << frame;
    }
}

TEST(CalcolaAttrazione, ZeroStarsLeaveSpeedAndHeadingAlone)
{
    platform::Pcg32Random random;
    Scene scene = fixtures::started_scene(50, 0, random);
    const WorldState start = scene.world;
    fixtures::run_frames(scene, 100);
    const WorldState& w = scene.world;
    for (int a = 1; a <= 50; ++a) {
        EXPECT_EQ(w.astSpeed[a], start.astSpeed[a]);
        EXPECT_EQ(w.astHeading[a], start.astHeading[a]);
        // Straight line: the displacement keeps its direction.
        const double dx = w.astX[a] - start.astX[a];
        const double dy = start.astY[a] - w.astY[a];
        EXPECT_NEAR(dx, 100 * start.astSpeed[a] * std::sin(start.astHeading[a]), 0.05);
        EXPECT_NEAR(dy, 100 * start.astSpeed[a] * std::cos(start.astHeading[a]), 0.05);
    }
    EXPECT_EQ(w.pairBearing, 0.0f);
    EXPECT_EQ(w.pairDistance, 0.0f);
}

TEST(CalcolaAttrazione, ZeroAsteroidsNothingChanges)
{
    platform::Pcg32Random random;
    Scene scene = fixtures::started_scene(0, 5, random);
    const uint64_t before = fixtures::hash_state(scene.world, scene.shapes);
    fixtures::run_frames(scene, 10);
    EXPECT_EQ(fixtures::hash_state(scene.world, scene.shapes), before);
}

TEST(CalcolaAttrazione, LaterStarsPullTheVelocityLeftByEarlierOnes)
{
    // Star 1 above and star 2 below, equally strong and far: the pulls nearly cancel, up to 3.14159.
    Scene scene = fresh_scene();
    add_star(scene, 0, -100, 30, 3000);
    add_star(scene, 0, 100, 30, 3000);
    const int a = add_asteroid(scene, 0, 0, 0, 0);
    attract(scene);
    EXPECT_NEAR(scene.world.astSpeed[a], 0, 1e-6);
    EXPECT_NEAR(scene.world.astVx[a], 0.3 * std::sin(static_cast<float>(3.14159)), 1e-12);
}

TEST(RunFrame, NothingMovesUntilAScenarioIsStarted)
{
    Scene scene = fresh_scene();
    add_star(scene, 0, 0, 30, 3000);
    add_asteroid(scene, 0, 100, 3, 1);
    scene.world.simulating = false;
    const uint64_t before = fixtures::hash_state(scene.world, scene.shapes);
    fixtures::run_frames(scene, 5);
    EXPECT_EQ(fixtures::hash_state(scene.world, scene.shapes), before);
    scene.world.simulating = true;
    fixtures::run_frames(scene, 1);
    EXPECT_NE(fixtures::hash_state(scene.world, scene.shapes), before);
}

// Respawn: idle as laid out, but built.

TEST(Rigenerazione, DoesNothingUnlessEnabledAndHidden)
{
    struct Case {
        bool enabled;
        bool hidden;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        Scene scene = fresh_scene();
        const int a = add_asteroid(scene, 10, 20, 1, 2);
        scene.shapes.asteroid[a].visible = !c.hidden;
        fixtures::ScriptedRandom random(std::vector<float>{});
        const uint64_t before = fixtures::hash_state(scene.world, scene.shapes);
        rigenerazione(scene.world, scene.shapes, a, RespawnRule{c.enabled, 3, &random});
        EXPECT_EQ(fixtures::hash_state(scene.world, scene.shapes), before);
        EXPECT_EQ(random.draws(), 0u);
    }
}

TEST(Rigenerazione, EnabledGivesFiveDrawsAndTakesThemUpAtOnce)
{
    Scene scene = fresh_scene();
    scene.world.universeScale = 2;
    add_star(scene, 0, 0, 60, 1);
    const int a = add_asteroid(scene, 0, 10, 1, 1);
    using fixtures::draw_for;
    fixtures::ScriptedRandom random(
        {draw_for(3, 5), draw_for(400, 1000), draw_for(300, 700), draw_for(2, 3), draw_for(0, 4)});
    attract(scene, RespawnRule{true, 2.5, &random});

    const WorldState& w = scene.world;
    const ShapeRecord& shape = scene.shapes.asteroid[a];
    EXPECT_EQ(random.draws(), 5u);
    EXPECT_EQ(w.astDiameter[a], 8.0f);
    EXPECT_EQ(w.astStartX[a], 800.0f);
    EXPECT_EQ(w.astStartY[a], 600.0f);
    EXPECT_EQ(w.astStartSpeed[a], 4.5);
    EXPECT_EQ(w.astStartHeading[a], 1.0f);
    EXPECT_TRUE(shape.visible);
    EXPECT_TRUE(shape.opaque);
    EXPECT_EQ(shape.backColor, SILVER);
    EXPECT_EQ(shape.borderColor, SILVER);
    EXPECT_EQ(shape.width, 8.0f);
    EXPECT_EQ(shape.height, 8.0f);
    EXPECT_EQ(w.astX[a], 800.0f);
    EXPECT_EQ(w.astY[a], 600.0f);
    // The rest of the pair's update works on the new live values: still heading about 1, pulled a little.
    EXPECT_NEAR(w.astSpeed[a], 4.5, 0.01);
    EXPECT_NEAR(w.astHeading[a], 1.0, 0.01);
}

}  // namespace
