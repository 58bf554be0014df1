#include "sim/world_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "sim/simulation.h"
#include "sim/view.h"
#include "tests/support/scene.h"
#include "tests/support/scripted_random.h"
#include "tests/support/state_hash.h"

namespace {

using fixtures::Scene;

TEST(LaidOutShapes, MatchTheWindowsLayout)
{
    const ShapePools shapes = laid_out_shapes();
    for (int s = 0; s <= STAR_SHAPES; ++s) {
        EXPECT_EQ(shapes.star[s].width, 25);
        EXPECT_EQ(shapes.star[s].height, 25);
        EXPECT_TRUE(shapes.star[s].opaque);
        EXPECT_EQ(shapes.star[s].backColor, YELLOW);
        EXPECT_EQ(shapes.star[s].borderColor, ORANGE);
        EXPECT_EQ(shapes.star[s].visible, s != 0);
    }
    for (int a = 0; a <= ASTEROID_SHAPES; ++a) {
        EXPECT_EQ(shapes.asteroid[a].width, 10);
        EXPECT_EQ(shapes.asteroid[a].height, 10);
        EXPECT_FALSE(shapes.asteroid[a].opaque);
        EXPECT_EQ(shapes.asteroid[a].borderColor, RED);
        EXPECT_EQ(shapes.asteroid[a].visible, a != 0 && a != 360) << a;
    }
    EXPECT_EQ(shapes.bordo.width, 1001);
    EXPECT_EQ(shapes.bordo.height, 705);
    EXPECT_EQ(shapes.bordo.borderColor, LIGHT_BLUE);
    EXPECT_EQ(shapes.bordo.borderWidth, 2);
}

TEST(HideBodies, HidesStarsAndAsteroidsUpTo359)
{
    ShapePools shapes = laid_out_shapes();
    shapes.asteroid[360].visible = true;
    hide_bodies(shapes);
    for (int s = 0; s <= STAR_SHAPES; ++s) {
        EXPECT_FALSE(shapes.star[s].visible) << s;
    }
    for (int a = 0; a < ASTEROID_SHAPES; ++a) {
        EXPECT_FALSE(shapes.asteroid[a].visible) << a;
    }
    EXPECT_TRUE(shapes.bordo.visible);
}

/// Marks element 0 of every table and both pools with values no pass would write.
void mark_element_zero(Scene& scene)
{
    WorldState& w = scene.world;
    w.starStrength[0] = -7;
    for (float* table : {w.starX, w.starY, w.starDiameter}) {
        table[0] = -7.25f;
    }
    for (float* table : {w.astDiameter, w.astStartX, w.astStartY, w.astStartHeading, w.astHeading, w.astSpeed,
                         w.astX, w.astY, w.astVx, w.astVy}) {
        table[0] = -7.25f;
    }
    w.astStartSpeed[0] = -7.25;
    scene.shapes.star[0].left = -7.25f;
    scene.shapes.star[0].visible = true;
    scene.shapes.asteroid[0].top = -7.25f;
    scene.shapes.asteroid[0].visible = true;
}

uint64_t element_zero_hash(const Scene& scene)
{
    // Copy element 0 into an otherwise empty scene and hash that.
    Scene probe;
    const WorldState& w = scene.world;
    WorldState& p = probe.world;
    p.starStrength[0] = w.starStrength[0];
    p.starX[0] = w.starX[0];
    p.starY[0] = w.starY[0];
    p.starDiameter[0] = w.starDiameter[0];
    p.astDiameter[0] = w.astDiameter[0];
    p.astStartX[0] = w.astStartX[0];
    p.astStartY[0] = w.astStartY[0];
    p.astStartSpeed[0] = w.astStartSpeed[0];
    p.astStartHeading[0] = w.astStartHeading[0];
    p.astHeading[0] = w.astHeading[0];
    p.astSpeed[0] = w.astSpeed[0];
    p.astX[0] = w.astX[0];
    p.astY[0] = w.astY[0];
    p.astVx[0] = w.astVx[0];
    p.astVy[0] = w.astVy[0];
    probe.shapes.star[0] = scene.shapes.star[0];
    probe.shapes.asteroid[0] = scene.shapes.asteroid[0];
    return fixtures::hash_state(probe.world, probe.shapes);
}

TEST(WorldState, ElementZeroIsNeverWritten)
{
    using Step = std::function<void(Scene&, platform::RandomSource&)>;
    struct Case {
        const char* name;
        Step step;
    };
    const Case cases[] = {
        {"start",
         [](Scene& s, platform::RandomSource& r) {
             start_scenario(s.world, s.shapes, fixtures::options_for(360, 35), 0, r);
         }},
        {"frames", [](Scene& s, platform::RandomSource&) { fixtures::run_frames(s, 50); }},
        {"respawning frames",
         [](Scene& s, platform::RandomSource& r) {
             fixtures::run_frames(s, 50, RespawnRule{true, 3, &r});
         }},
        {"pan",
         [](Scene& s, platform::RandomSource&) {
             pan_tick(s.world, s.shapes, PanKeys{true, true, true, true});
         }},
        {"display", [](Scene& s, platform::RandomSource&) { display_pianeti(s.world, s.shapes); }},
    };
    platform::Pcg32Random random;
    Scene scene = fixtures::fresh_scene();
    mark_element_zero(scene);
    const uint64_t marked = element_zero_hash(scene);
    for (const Case& c : cases) {
        c.step(scene, random);
        EXPECT_EQ(element_zero_hash(scene), marked) << c.name;
    }
    // The zoom re-expresses every shape the window has, element 0 too; the tables stay untouched.
    zoom(scene.world, scene.shapes, scene.scale, Zoom::Out);
    EXPECT_EQ(scene.world.astX[0], -7.25f);
    EXPECT_EQ(scene.world.astSpeed[0], -7.25f);
    EXPECT_EQ(scene.world.starX[0], -7.25f);
}

TEST(WorldState, EntriesAboveTheCountsKeepWhatAnEarlierScenarioLeft)
{
    platform::Pcg32Random random;
    Scene scene = fixtures::started_scene(100, 10, random);
    fixtures::run_frames(scene, 5);
    const WorldState before = scene.world;
    start_scenario(scene.world, scene.shapes, fixtures::options_for(40, 4), 0, random);
    fixtures::run_frames(scene, 5);
    for (int s = 5; s <= 10; ++s) {
        EXPECT_EQ(scene.world.starX[s], before.starX[s]);
        EXPECT_EQ(scene.world.starStrength[s], before.starStrength[s]);
    }
    for (int a = 41; a <= 100; ++a) {
        EXPECT_EQ(scene.world.astX[a], before.astX[a]);
        EXPECT_EQ(scene.world.astSpeed[a], before.astSpeed[a]);
    }
}

}  // namespace
