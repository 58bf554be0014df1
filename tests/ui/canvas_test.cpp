// SPDX-License-Identifier: MIT
// The canvas's choice between repainting the tiles under what moved and one full repaint, by what each
// would cost: a few discs, or hundreds of 1-pixel discs crowded in a corner, get their tiles; hundreds
// of discs spread over the field get one full repaint.
#include "ui/canvas.h"

#include "sim/shapes.h"
#include "sim/simulation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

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
    bool full;       ///< one full repaint expected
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
    ASSERT_TRUE(paint_now());
    if (c.full) {
        EXPECT_EQ(painted.region, QRegion(canvas.rect()));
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
    ::testing::Values(RepaintCase{"ThreeDiscs", 3, 10, {100, 100, 300, 300}, 2, false},
                      // 360 asteroids three "Zoom -" clicks out: the universe's corner, 125 x 88 pixels.
                      RepaintCase{"TinyDiscsInACorner", 360, 1.25f, {0, 0, 125, 88}, 0.3f, false},
                      RepaintCase{"HundredsOverTheField", 320, 10, {0, 0, 990, 690}, 2, true}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

}  // namespace
