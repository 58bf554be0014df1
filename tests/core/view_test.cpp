// SPDX-License-Identifier: MIT
#include "sim/view.h"

#include "sim/simulation.h"
#include "tests/support/scene.h"
#include "tests/support/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using fixtures::add_asteroid;
using fixtures::add_star;
using fixtures::fresh_scene;
using fixtures::Scene;

Scene two_star_scene()
{
    Scene scene = fresh_scene();
    scene.world.universeScale = 1;
    add_star(scene, 200, 300, 40, 3000);
    add_star(scene, 700, 100, 31, 3000);
    return scene;
}

TEST(DisplayPianeti, CentresStarsOnTheirShapesHalfSizeAndAddsTheView)
{
    Scene scene = two_star_scene();
    scene.world.viewX = -100;
    scene.world.viewY = 250;
    scene.shapes.star[1].width = 20;  // half-sizes come from the shape, not the diameter table
    scene.shapes.star[1].height = 10;
    display_pianeti(scene.world, scene.shapes);
    EXPECT_EQ(scene.shapes.star[1].left, 200 - 10 - 100);
    EXPECT_EQ(scene.shapes.star[1].top, 300 - 5 + 250);
    EXPECT_EQ(scene.shapes.star[2].left, 700 - 15.5f - 100);
    EXPECT_EQ(scene.shapes.star[2].top, 100 - 15.5f + 250);
    EXPECT_EQ(scene.shapes.bordo.left, -100);
    EXPECT_EQ(scene.shapes.bordo.top, 250);
    EXPECT_EQ(scene.shapes.bordo.width, 1000);
    EXPECT_EQ(scene.shapes.bordo.height, 700);
}

TEST(PanTick, EachArrowMovesTheViewOneStep)
{
    struct Case {
        PanKeys keys;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {{.right = true}, -100, 0},
        {{.left = true}, 100, 0},
        {{.down = true}, 0, -100},
        {{.up = true}, 0, 100},
        {{.right = true, .down = true}, -100, -100},
        {{.left = true, .up = true}, 100, 100},
        // Opposite arrows both act and cancel, and the stars are still re-placed.
        {{.right = true, .left = true}, 0, 0},
        {{.right = true, .left = true, .down = true, .up = true}, 0, 0},
    };
    for (const Case& c : cases) {
        Scene scene = two_star_scene();
        scene.world.viewX = 30;
        scene.world.viewY = -40;
        scene.shapes.star[1].left = -999;  // stale: only a redisplay puts it back
        pan_tick(scene.world, scene.shapes, c.keys);
        EXPECT_EQ(scene.world.viewX, 30 + c.dx);
        EXPECT_EQ(scene.world.viewY, -40 + c.dy);
        EXPECT_EQ(scene.shapes.star[1].left, 200 - 20 + scene.world.viewX);
        EXPECT_EQ(scene.shapes.bordo.left, scene.world.viewX);
        EXPECT_EQ(scene.shapes.bordo.top, scene.world.viewY);
    }
}

TEST(PanTick, OffsetsStopAtTheEndsOfTheirRangeInsteadOfWrapping)
{
    constexpr int32_t LOW = INT32_MIN;
    constexpr int32_t HIGH = INT32_MAX;
    struct Case {
        int32_t viewX, viewY;
        PanKeys keys;
        int32_t wantX, wantY;
    };
    const Case cases[] = {
        {LOW + 50, HIGH - 50, {.right = true, .up = true}, LOW, HIGH},
        {HIGH - 50, LOW + 50, {.left = true, .down = true}, HIGH, LOW},
        {LOW + 100, HIGH - 100, {.right = true, .up = true}, LOW, HIGH},   // lands on the end exactly
        {LOW, HIGH, {.right = true, .up = true}, LOW, HIGH},               // held on at the end
        {LOW, HIGH, {.left = true, .down = true}, LOW + 100, HIGH - 100},  // and back a whole step
        // At the end, right then left in the same tick: stopped, then one step back.
        {LOW, 0, {.right = true, .left = true}, LOW + 100, 0},
    };
    for (const Case& c : cases) {
        Scene scene = two_star_scene();
        scene.world.viewX = c.viewX;
        scene.world.viewY = c.viewY;
        pan_tick(scene.world, scene.shapes, c.keys);
        EXPECT_EQ(scene.world.viewX, c.wantX) << "from " << c.viewX;
        EXPECT_EQ(scene.world.viewY, c.wantY) << "from " << c.viewY;
        EXPECT_EQ(scene.shapes.bordo.left, static_cast<float>(c.wantX));
        EXPECT_EQ(scene.shapes.bordo.top, static_cast<float>(c.wantY));
        EXPECT_EQ(scene.shapes.star[1].left, static_cast<float>(200 - 20 + static_cast<double>(c.wantX)));
    }
}

TEST(PanTick, NoArrowNoRedisplay)
{
    Scene scene = two_star_scene();
    scene.shapes.star[1].left = -999;
    pan_tick(scene.world, scene.shapes, PanKeys{});
    EXPECT_EQ(scene.shapes.star[1].left, -999);
    EXPECT_EQ(scene.world.viewX, 0);
}

TEST(PanTick, HoldingRightForASecondMovesTwoThousandUnitsLeft)
{
    Scene scene = two_star_scene();
    display_pianeti(scene.world, scene.shapes);
    const float starLeft = scene.shapes.star[2].left;
    for (int tick = 0; tick < 1000 / 50; ++tick) {
        pan_tick(scene.world, scene.shapes, PanKeys{.right = true});
    }
    EXPECT_EQ(scene.shapes.star[2].left, starLeft - 2000);
    EXPECT_EQ(scene.shapes.bordo.left, -2000);
}

TEST(PanTick, BeforeAnyStartTheBorderShrinksToNothingAtTheOffsets)
{
    Scene scene = fresh_scene();
    const std::vector<ShapeRecord> stars(std::begin(scene.shapes.star), std::end(scene.shapes.star));
    pan_tick(scene.world, scene.shapes, PanKeys{.right = true, .up = true});
    EXPECT_EQ(scene.shapes.bordo.left, -100);
    EXPECT_EQ(scene.shapes.bordo.top, 100);
    EXPECT_EQ(scene.shapes.bordo.width, 0);
    EXPECT_EQ(scene.shapes.bordo.height, 0);
    for (int s = 0; s <= STAR_SHAPES; ++s) {
        EXPECT_EQ(scene.shapes.star[s].left, stars[s].left) << s;
        EXPECT_FALSE(scene.shapes.star[s].visible) << s;
    }
}

Scene zoom_scene()
{
    Scene scene = two_star_scene();
    add_asteroid(scene, 100, 100, 3, 0);
    add_asteroid(scene, 500, 400, 2, 1.25f, 10);
    // Shapes above the counts, somewhere on the screen.
    scene.shapes.star[3].left = 12;
    scene.shapes.star[3].top = 13;
    scene.shapes.asteroid[3].left = 7;
    return scene;
}

TEST(ZoomView, OutThenInRestoresScaleAndSizesButMovesAsteroidsTwice)
{
    for (const auto& [first, second] : {std::pair{Zoom::Out, Zoom::In}, std::pair{Zoom::In, Zoom::Out}}) {
        Scene zoomed = zoom_scene();
        Scene moved = zoom_scene();
        zoom(zoomed.world, zoomed.shapes, zoomed.scale, first);
        zoom(zoomed.world, zoomed.shapes, zoomed.scale, second);
        muovi_asteroidi(moved.world, moved.shapes);
        muovi_asteroidi(moved.world, moved.shapes);
        display_pianeti(moved.world, moved.shapes);

        EXPECT_EQ(zoomed.scale.width, 1000);
        EXPECT_EQ(zoomed.scale.height, 700);
        EXPECT_EQ(fixtures::hash_world(zoomed.world), fixtures::hash_world(moved.world));
        EXPECT_EQ(fixtures::hash_shapes(zoomed.shapes), fixtures::hash_shapes(moved.shapes));
    }
}

TEST(ZoomView, OutHalvesThePictureAndKeepsBodiesInWorldUnits)
{
    Scene scene = zoom_scene();
    const Scene before = scene;
    zoom(scene.world, scene.shapes, scene.scale, Zoom::Out);
    EXPECT_EQ(scene.scale.width, 2000);
    EXPECT_EQ(scene.scale.height, 1400);
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(scene.shapes.star[s].width, before.shapes.star[s].width);
        EXPECT_EQ(scene.shapes.star[s].left, scene.world.starX[s] - scene.shapes.star[s].width / 2);
    }
    for (int a = 1; a <= 2; ++a) {
        EXPECT_EQ(scene.shapes.asteroid[a].width, 10);
        EXPECT_EQ(scene.shapes.asteroid[a].left, scene.world.astX[a] - 5);
    }
    EXPECT_EQ(scene.world.astY[1], 97);  // one motion pass, no attraction
    EXPECT_EQ(scene.world.astSpeed[1], 3);
    // Above the counts: re-expressed by the window, neither resized back nor re-placed.
    EXPECT_EQ(scene.shapes.star[3].width, 2 * before.shapes.star[3].width);
    EXPECT_EQ(scene.shapes.star[3].left, 2 * before.shapes.star[3].left);
    EXPECT_EQ(scene.shapes.asteroid[3].width, 2 * before.shapes.asteroid[3].width);
    EXPECT_EQ(scene.shapes.asteroid[3].left, 2 * before.shapes.asteroid[3].left);
    EXPECT_EQ(scene.shapes.bordo.width, 1000);
}

TEST(ZoomView, CaptureDistanceIsTheSameAtEveryZoom)
{
    const std::vector<std::vector<Zoom>> sequences = {
        {Zoom::Out},
        {Zoom::In},
        {Zoom::Out, Zoom::Out, Zoom::Out},
        {Zoom::In, Zoom::In, Zoom::Out},
    };
    for (const auto& sequence : sequences) {
        for (const bool nearer : {true, false}) {
            Scene scene = fresh_scene();
            add_star(scene, 0, 0, 40, 3000);
            const int a = add_asteroid(scene, 0, nearer ? std::nextafter(40.0f, 0.0f) : 40.0f, 0, 0);
            for (const Zoom z : sequence) {
                zoom(scene.world, scene.shapes, scene.scale, z);
            }
            ASSERT_EQ(scene.shapes.star[1].width, 40);
            calcola_attrazione(scene.world, scene.shapes, RespawnRule{});
            EXPECT_EQ(!scene.shapes.asteroid[a].visible, nearer) << sequence.size() << " clicks";
        }
    }
}

TEST(RescaleLogical, ReexpressesEveryShapeAndBackExactly)
{
    Scene scene = zoom_scene();
    display_pianeti(scene.world, scene.shapes);
    muovi_asteroidi(scene.world, scene.shapes);
    const Scene before = scene;
    rescale_logical(scene.scale, scene.shapes, 2);
    EXPECT_EQ(scene.scale.width, 2000);
    const ShapeRecord* pairs[][2] = {
        {&scene.shapes.star[0], &before.shapes.star[0]},
        {&scene.shapes.star[1], &before.shapes.star[1]},
        {&scene.shapes.star[35], &before.shapes.star[35]},
        {&scene.shapes.asteroid[2], &before.shapes.asteroid[2]},
        {&scene.shapes.asteroid[360], &before.shapes.asteroid[360]},
        {&scene.shapes.bordo, &before.shapes.bordo},
    };
    for (const auto& [after, was] : pairs) {
        EXPECT_EQ(after->left, 2 * was->left);
        EXPECT_EQ(after->top, 2 * was->top);
        EXPECT_EQ(after->width, 2 * was->width);
        EXPECT_EQ(after->height, 2 * was->height);
        EXPECT_EQ(after->borderWidth, was->borderWidth);
    }
    rescale_logical(scene.scale, scene.shapes, 0.5f);
    EXPECT_EQ(scene.scale.width, 1000);
    EXPECT_EQ(scene.scale.height, 700);
    EXPECT_EQ(fixtures::hash_shapes(scene.shapes), fixtures::hash_shapes(before.shapes));
}

}  // namespace
