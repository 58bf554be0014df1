// SPDX-License-Identifier: MIT
// The canvas's choice between repainting the tiles under what moved and one full repaint, by what each
// would cost: a few discs, or hundreds of 1-pixel discs crowded in a corner, get their tiles; hundreds
// of discs spread over the field get one rectangle over all of it; discs that move within their
// pixels, nothing.
#include "ui/canvas.h"

#include "sim/shapes.h"
#include "sim/simulation.h"
#include "ui/scene_painter.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <qpa/qplatformbackingstore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace {

/// The region of the canvas's last paint.
class PaintRegion final : public QObject {
  public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region = static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
    QRegion region;
    int paints = 0;
};

int64_t area_of(const QRegion& region)
{
    int64_t area = 0;
    for (const QRect& rect : region) {
        area += static_cast<int64_t>(rect.width()) * rect.height();
    }
    return area;
}

struct RepaintCase {
    const char* name;
    int discs;
    float diameter;  ///< pixels, at the start scale
    QRect spread;    ///< where the discs lie, on a grid
    float step;      ///< how far each moves right, pixels
    enum { TILES, ALL, NOTHING } expected;
};

void PrintTo(const RepaintCase& c, std::ostream* out)
{
    *out << c.name;
}

class RepaintChoice : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(RepaintChoice, TilesUnlessOneFullRepaintIsCheaper)
{
    const RepaintCase& c = GetParam();
    QWidget window;
    window.setFixedSize(1000, 700);
    ShapePools shapes = laid_out_shapes();
    hide_bodies(shapes);
    const LogicalScale scale;
    Canvas canvas(shapes, scale, &window);
    canvas.setGeometry(0, 0, 1000, 700);
    PaintRegion painted;
    canvas.installEventFilter(&painted);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // On a grid over the spread, as square as it fits.
    const int columns =
        static_cast<int>(std::ceil(std::sqrt(c.discs * c.spread.width() / double(c.spread.height()))));
    const int rows = (c.discs + columns - 1) / columns;
    for (int a = 1; a <= c.discs; ++a) {
        ShapeRecord& disc = shapes.asteroid[a];
        disc.visible = true;
        disc.width = disc.height = c.diameter;
        const int column = (a - 1) % columns;
        const int row = (a - 1) / columns;
        const int x = c.spread.left() + column * c.spread.width() / columns;  // whole pixels
        const int y = c.spread.top() + row * c.spread.height() / rows;
        disc.left = static_cast<float>(x);
        disc.top = static_cast<float>(y);
    }
    canvas.refresh();
    // Every update waiting is painted as it is taken in: what the next paint covers is the next refresh's.
    const auto paint_now = [&] {
        const int before = painted.paints;
        QCoreApplication::sendPostedEvents();
        return painted.paints > before;
    };
    paint_now();
    ASSERT_GT(painted.paints, 0);

    for (int a = 1; a <= c.discs; ++a) {
        shapes.asteroid[a].left += c.step;
    }
    canvas.refresh();
    if (c.expected == RepaintCase::NOTHING) {
        EXPECT_FALSE(paint_now());
        return;
    }
    ASSERT_TRUE(paint_now());
    if (c.expected == RepaintCase::ALL) {
        // The whole field, or the box around every disc where that is a little less.
        EXPECT_EQ(painted.region.rectCount(), 1);
        EXPECT_GT(area_of(painted.region), 1000 * 700 * 3 / 4);
    } else {
        // Within the tiles around the spread, which is far less than the field.
        const QRect around =
            c.spread.adjusted(-16, -16, 16 + static_cast<int>(std::ceil(c.step)) + 16, 16 + 16);
        EXPECT_TRUE(QRegion(around).contains(painted.region.boundingRect()))
            << painted.region.boundingRect().x();
        EXPECT_LT(area_of(painted.region), 1000 * 700 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, RepaintChoice,
    ::testing::Values(
        RepaintCase{"ThreeDiscs", 3, 10, {100, 100, 300, 300}, 2, RepaintCase::TILES},
        // 360 asteroids three "Zoom -" clicks out: the universe's corner, 125 x 88 pixels.
        // From whole pixels, 0.6 pixels on is the next pixel; 0.3 is still the same.
        RepaintCase{"TinyDiscsInACorner", 360, 1.25f, {0, 0, 125, 88}, 0.6f, RepaintCase::TILES},
        RepaintCase{"TinyDiscsWithinTheirPixels", 360, 1.25f, {0, 0, 125, 88}, 0.3f, RepaintCase::NOTHING},
        RepaintCase{"HundredsOverTheField", 320, 10, {0, 0, 990, 690}, 2, RepaintCase::ALL}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

// The saved work, proved against the plain version: random frames of discs of every size (below a
// pixel, a pixel or two as three "Zoom -" clicks out, ordinary ones, and some wider than the disc
// cache takes), moving mostly by fractions of a pixel, some appearing, vanishing, growing or changing
// colour, stars moving, zooms, with an opaque control above the canvas. After each frame the canvas's
// backing store, which holds only what its partial repaints painted, must be the picture painted from
// scratch, pixel for pixel, outside the control. Also run at pixel ratio 2 (ui_canvas_ratio2).
class PartialRepaints : public ::testing::TestWithParam<unsigned> {};

/// Device pixels of the backing store unlike `fresh`, outside `covered` (device pixels).
int unlike(const QImage& screen, const QImage& fresh, const QRect& covered)
{
    int count = 0;
    for (int y = 0; y < fresh.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        if (std::memcmp(a, b, static_cast<size_t>(fresh.width()) * sizeof(QRgb)) == 0) {
            continue;
        }
        for (int x = 0; x < fresh.width(); ++x) {
            count += a[x] != b[x] && !covered.contains(x, y);
        }
    }
    return count;
}

TEST_P(PartialRepaints, ShowWhatRepaintingEverythingShows)
{
    std::mt19937 random(GetParam());
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    QWidget window;
    window.setFixedSize(1000, 700);
    ShapePools shapes = laid_out_shapes();
    hide_bodies(shapes);
    LogicalScale scale;
    Canvas canvas(shapes, scale, &window);
    canvas.setGeometry(0, 0, 1000, 700);
    QWidget control(&window);  // above the canvas, as the panel's controls are
    control.setAutoFillBackground(true);
    control.setGeometry(700, 20, 200, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = window.devicePixelRatioF();
    const QRect covered(
        QPoint(static_cast<int>(std::floor(700 * ratio)) - 1, static_cast<int>(std::floor(20 * ratio)) - 1),
        QPoint(static_cast<int>(std::ceil(900 * ratio)), static_cast<int>(std::ceil(80 * ratio))));

    // The first four are the common sizes; the last is wider than the disc cache takes, slow to draw.
    const float sizes[] = {0.3f, 1.25f, 2.5f, 10, 40, 300};
    const Rgb colours[] = {RED, YELLOW, ORANGE, LIGHT_BLUE};
    const auto any_size = [&] {
        return sizes[std::uniform_int_distribution<size_t>(0, std::size(sizes) - 1)(random)];
    };
    const auto any_colour = [&] {
        return colours[std::uniform_int_distribution<size_t>(0, std::size(colours) - 1)(random)];
    };
    // Crowded in the corner as at three "Zoom -" clicks, or over the field and a little beyond it.
    const auto place = [&](ShapeRecord& body) {
        const double reach = chance(0.5) ? 150 : 1100;
        body.left = static_cast<float>(uniform(-30, reach) * scale.width / 1000);
        body.top = static_cast<float>(uniform(-30, reach * 0.7) * scale.height / 700);
    };
    const int asteroids = std::uniform_int_distribution<int>(1, ASTEROID_SHAPES)(random);
    // Most of one size, as a scenario's asteroids are; a few of any.
    const float size = sizes[std::uniform_int_distribution<size_t>(0, 3)(random)];
    for (int a = 1; a <= asteroids; ++a) {
        ShapeRecord& body = shapes.asteroid[a];
        body.visible = true;
        body.width = body.height = chance(0.95) ? size : any_size();
        place(body);
    }
    for (int s = 1; s <= 5; ++s) {
        shapes.star[s].visible = true;
        place(shapes.star[s]);
    }

    // The backing store against the picture painted from scratch.
    const auto unlike_from_scratch = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const QImage screen =
            window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != QSize(1000, 700) * ratio) {
            ADD_FAILURE() << "backing store " << screen.width() << "x" << screen.height();
            return -1;
        }
        QImage fresh(screen.size(), QImage::Format_RGB32);
        fresh.setDevicePixelRatio(ratio);
        {
            QPainter painter(&fresh);
            DiscCache cache;
            paint_scene(painter, QSizeF(1000, 700), shapes, scale, cache);
        }
        return unlike(screen, fresh.convertToFormat(QImage::Format_RGB32), covered);
    };
    std::ostringstream script;
    for (int frame = 0; frame < 40; ++frame) {
        if (chance(0.05)) {
            const float factor = chance(0.5) ? 2.0f : 0.5f;
            scale.width *= factor;
            scale.height *= factor;
            script << " zoom x" << factor;
        }
        if (chance(0.1)) {
            place(shapes.star[std::uniform_int_distribution<int>(1, 5)(random)]);
            script << " star";
        }
        for (int a = 1; a <= asteroids; ++a) {
            ShapeRecord& body = shapes.asteroid[a];
            if (chance(0.8)) {
                // Mostly within a pixel, at the scale of the moment.
                body.left += static_cast<float>(uniform(-1.5, 1.5) * scale.width / 1000);
                body.top += static_cast<float>(uniform(-1.5, 1.5) * scale.height / 700);
            }
            if (chance(0.01)) {
                body.visible = !body.visible;
            }
            if (chance(0.005)) {
                body.width = body.height = any_size();
            }
            if (chance(0.005)) {
                body.borderColor = any_colour();
            }
        }
        if (chance(0.1)) {
            // Painted before the refresh, as when the window is exposed then: from the records as they
            // are, not from where the last refresh placed them.
            canvas.repaint();
            script << " paint";
            ASSERT_EQ(unlike_from_scratch(), 0)
                << "seed " << GetParam() << ", " << asteroids << " asteroids:" << script.str();
        }
        canvas.refresh();
        QCoreApplication::sendPostedEvents();
        script << " frame " << frame;
        ASSERT_EQ(unlike_from_scratch(), 0)
            << "seed " << GetParam() << ", " << asteroids << " asteroids:" << script.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PartialRepaints, ::testing::Range(1u, 25u));

}  // namespace
