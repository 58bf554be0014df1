// SPDX-License-Identifier: MIT
#include "sim/world_state.h"

#include "sim/simulation.h"
#include "sim/view.h"
#include "tests/support/finite.h"
#include "tests/support/scene.h"
#include "tests/support/scripted_random.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
        // Element 0 is laid out like the others but hidden, as no body uses it.
        EXPECT_EQ(shapes.star[s].visible, s != 0);
    }
    for (int a = 0; a <= ASTEROID_SHAPES; ++a) {
        EXPECT_EQ(shapes.asteroid[a].width, 10);
        EXPECT_EQ(shapes.asteroid[a].height, 10);
        EXPECT_FALSE(shapes.asteroid[a].opaque);
        EXPECT_EQ(shapes.asteroid[a].borderColor, RED);
        // Asteroid shape 360, the last of the pool, starts hidden along with element 0.
        EXPECT_EQ(shapes.asteroid[a].visible, a != 0 && a != 360) << a;
    }
    EXPECT_EQ(shapes.bordo.width, 1001);
    EXPECT_EQ(shapes.bordo.height, 705);
    EXPECT_EQ(shapes.bordo.borderColor, LIGHT_BLUE);
    EXPECT_EQ(shapes.bordo.borderWidth, 2);
}

// Every body shown first, as after a start with 360 asteroids and 35 stars: stars 1..35 and asteroids
// 1..359 go, asteroid 360 stays where the last start left it, and so does the border. Element 0 is no
// body: what it shows is not checked here.
TEST(HideBodies, HidesStarsAndAsteroidsUpTo359)
{
    ShapePools shapes = laid_out_shapes();
    for (ShapeRecord& star : shapes.star) {
        star.visible = true;
    }
    for (ShapeRecord& asteroid : shapes.asteroid) {
        asteroid.visible = true;
    }
    hide_bodies(shapes);
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        EXPECT_FALSE(shapes.star[s].visible) << s;
    }
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        EXPECT_EQ(shapes.asteroid[a].visible, a == ASTEROID_SHAPES) << a;
    }
    EXPECT_TRUE(shapes.bordo.visible);
}

/// Marks element 0 of every table and both pools with values no pass would write.
void mark_element_zero(Scene& scene)
{
    for_each_field(scene.world, [](const char* /*name*/, auto& field) {
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>) {
            // The cast adapts the mark to each table's element type: float tables get -7.25
            // exactly, integer ones the truncated -7. Scalar fields are skipped, as they have no
            // element 0.
            field[0] = static_cast<std::remove_reference_t<decltype(field[0])>>(-7.25);
        }
    });
    scene.shapes.star[0].left = -7.25f;
    scene.shapes.star[0].visible = true;
    scene.shapes.asteroid[0].top = -7.25f;
    scene.shapes.asteroid[0].visible = true;
}

/// Element 0 of every table, in field order, and a hash of the two element-0 shapes.
std::pair<std::vector<double>, uint64_t> element_zero(const Scene& scene)
{
    std::vector<double> tables;
    for_each_field(scene.world, [&tables](const char* /*name*/, const auto& field) {
        if constexpr (std::is_array_v<std::remove_cvref_t<decltype(field)>>) {
            tables.push_back(field[0]);
        }
    });
    // The probe is zeroed apart from the two copied shapes, so its hash changes only when one of
    // those two does.
    ShapePools probe{};
    probe.star[0] = scene.shapes.star[0];
    probe.asteroid[0] = scene.shapes.asteroid[0];
    return {tables, fixtures::hash_shapes(probe)};
}

/// The fields that for_each_field visits tile the record: each begins where the one before ends, but for
/// the padding its alignment needs. A field missing from the list would leave a wider gap.
TEST(WorldState, ForEachFieldVisitsTheWholeRecordInOrder)
{
    WorldState world{};
    const auto base = reinterpret_cast<std::uintptr_t>(&world);
    std::size_t end = 0;
    auto aligned = [](std::size_t offset, std::size_t alignment) {
        // Rounds an offset up to the next multiple of the alignment: 6 with alignment 4 gives (6 +
        // 3) / 4 * 4 = 8, and 8 stays 8.
        return (offset + alignment - 1) / alignment * alignment;
    };
    for_each_field(world, [&](const char* name, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // The offset is measured from real addresses, so fields visited out of order fail here as
        // well as skipped ones.
        const std::size_t offset = reinterpret_cast<std::uintptr_t>(&field) - base;
        EXPECT_EQ(offset, aligned(end, alignof(Field))) << "before " << name;
        end = offset + sizeof(Field);
    });
    // Closes the check at the tail, where no following field could reveal a gap; only the record's
    // own end padding may remain.
    EXPECT_EQ(sizeof(WorldState), aligned(end, alignof(WorldState))) << "after the last field";
}

TEST(WorldState, ElementZeroIsNeverWritten)
{
    using Step = std::function<void(Scene&, platform::RandomSource&)>;
    struct Case {
        const char* name;
        Step step;
    };
    // The steps run in this order on one scene, and nothing is reset between them. The start comes
    // first and fills the world with 360 asteroids and 35 stars, so the later passes have bodies
    // to loop over. An index that starts at 0 instead of 1 would then overwrite a mark.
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
    const auto marked = element_zero(scene);
    // Proves that the marks were really written; otherwise the comparisons below could pass on
    // untouched zeros.
    ASSERT_EQ(marked.first.front(), -7);  // starStrength, a 16-bit table
    for (const Case& c : cases) {
        c.step(scene, random);
        EXPECT_EQ(element_zero(scene), marked) << c.name;
    }
    // The zoom re-expresses every shape the window has, element 0 too; the tables stay untouched.
    zoom(scene.world, scene.shapes, scene.scale, Zoom::Out);
    // The whole snapshot can't be compared here, because the zoom changes the element-0 shapes it
    // includes. Only tables are checked.
    EXPECT_EQ(scene.world.astX[0], -7.25f);
    EXPECT_EQ(scene.world.astSpeed[0], -7.25f);
    EXPECT_EQ(scene.world.starX[0], -7.25f);
}

TEST(WorldState, EntriesAboveTheCountsKeepWhatAnEarlierScenarioLeft)
{
    platform::Pcg32Random random;
    Scene scene = fixtures::started_scene(100, 10, random);
    fixtures::run_frames(scene, 5);
    // Taken after the frames, so it holds the positions the first scenario ended with, not those
    // it started with.
    const WorldState before = scene.world;
    // The counts drop from 100 asteroids and 10 stars to 40 and 4. Stars 5 to 10 and asteroids 41
    // to 100 are thus leftovers that neither the start nor the frames may write.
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

// The scan the overflow tests, the endurance test and the soak rely on: it must see a bad value in any
// slot of any table, in any shape record and in the scale, and nothing else.
TEST(WorldState, NonFiniteScanNamesEveryBadValueAndOnlyThose)
{
    fixtures::Scene scene = fixtures::fresh_scene();
    // A fresh scene must give an empty list, so every name reported later comes from a value
    // planted below.
    EXPECT_EQ(fixtures::non_finite_values(scene.world, &scene.shapes, &scene.scale),
              std::vector<std::string>{});
    // The bad values sit at the edges of what the scan covers: the last slot of a table, a scalar
    // field, the unused element 0 of a pool, the border and the scale. Both NaN and the two
    // infinities appear.
    scene.world.astX[ASTEROID_SLOTS - 1] = std::nanf("");
    scene.world.pairBearing = -INFINITY;
    scene.shapes.star[0].top = INFINITY;
    scene.shapes.bordo.width = std::nanf("");
    scene.scale.height = std::nanf("");
    // The order counts in this comparison: world fields come first, then the shapes, then the
    // scale.
    EXPECT_EQ(fixtures::non_finite_values(scene.world, &scene.shapes, &scene.scale),
              (std::vector<std::string>{"astX[900]", "pairBearing", "star shape 0 top", "bordo width",
                                        "scale height"}));
    // Without the shapes and the scale, the scan reports the world's values alone.
    EXPECT_EQ(fixtures::non_finite_values(scene.world),
              (std::vector<std::string>{"astX[900]", "pairBearing"}));
}

}  // namespace
