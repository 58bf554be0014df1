// SPDX-License-Identifier: MIT
// A finger on the window: a drag across the picture pans in the arrows' steps, taps press and tick.
#include "sim/world_state.h"
#include "ui/announcer.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

QPointingDevice& touchscreen()
{
    static QPointingDevice* device = QTest::createTouchDevice();
    return *device;
}

/// One finger put down at the first point (window coordinates), moved through the others, lifted.
void drag(QWidget& window, const std::vector<QPoint>& points)
{
    QTest::touchEvent(&window, &touchscreen()).press(0, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        QTest::touchEvent(&window, &touchscreen()).move(0, points[i]);
    }
    QTest::touchEvent(&window, &touchscreen()).release(0, points.back());
}

void tap(QWidget& target)
{
    QWidget& window = *target.window();
    drag(window, {target.mapTo(&window, target.rect().center())});
}

struct DragCase {
    const char* name;
    int zoomOuts;  ///< "Zoom -" clicks before the drag
    std::vector<QPoint> points;
    int32_t viewX;  ///< after the drag, world units
    int32_t viewY;
    const char* line;  ///< said once the finger is lifted; empty where nothing is said
};

void PrintTo(const DragCase& c, std::ostream* out)
{
    *out << c.name;
}

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, PansInTheArrowsStepsAndSaysWhereTheViewIs)
{
    const DragCase& c = GetParam();
    WindowDriver driver;
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.next_frame();
    driver.then([&] {
        for (int i = 0; i < c.zoomOuts; ++i) {
            driver.click("Command1");
        }
    });
    // Past the announcer's gap since the start's and the zoom's lines, and those said: the drag's line,
    // if any, is said at once.
    driver.then([&] { driver.clock().advance(Announcer::GAP_MS); });
    driver.wait_until([&] { return !driver.control<Announcer>("announcer")->holding_back(); });
    QString before;
    driver.then([&] {
        driver.clock().advance(Announcer::GAP_MS);
        before = driver.control<Announcer>("announcer")->line();
        drag(driver.window(), c.points);
    });
    driver.wait_real_ms();
    driver.then([&] {
        const WorldState& world = driver.window().world();
        EXPECT_EQ(world.viewX, c.viewX);
        EXPECT_EQ(world.viewY, c.viewY);
        // The border where the arrows would have put it: the view's offsets, in world units.
        EXPECT_EQ(driver.window().shapes().bordo.left, static_cast<float>(c.viewX));
        EXPECT_EQ(driver.window().shapes().bordo.top, static_cast<float>(c.viewY));
        const QString said = driver.control<Announcer>("announcer")->line();
        EXPECT_EQ(said.toStdString(), *c.line ? c.line : before.toStdString());
        // On the screen: the border's corner moved by as many pixels as the zoom makes of the steps.
        const int pixels = c.viewX >> c.zoomOuts;
        const QImage picture = driver.grab_canvas();
        if (pixels > 0 && pixels < 990) {
            // The left side's two columns, whatever a star or an asteroid covers of them.
            const QRect side(pixels, 0, 2, 300);
            EXPECT_GE(count_colour(picture, BORDER_PIXEL, side), 400)
                << "the border's left side at " << pixels;
            EXPECT_LT(count_colour(picture, BORDER_PIXEL, side.translated(-2, 0)), 100);
        }
    });
    driver.run();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    ::testing::Values(
        // 250 pixels to the right: two steps of the left arrow, the half step left over.
        DragCase{"TwoAndAHalfStepsRight",
                 0,
                 {{300, 400}, {420, 400}, {550, 400}},
                 200,
                 0,
                 "Visuale 200 a sinistra"},
        // Up and to the left: the down arrow twice, the right arrow once, in one move.
        DragCase{"UpAndLeftInOneMove",
                 0,
                 {{500, 500}, {380, 290}},
                 -100,
                 -200,
                 "Visuale 100 a destra, 200 in basso"},
        DragCase{"ShortOfAStepPansNothing", 0, {{300, 300}, {399, 360}, {201, 202}}, 0, 0, ""},
        // A step out and back: the finger's way is counted from where the last step left it.
        DragCase{"OutAndBack", 0, {{300, 300}, {410, 300}, {300, 300}}, 0, 0, "Visuale al centro"},
        // After "Zoom -" a step is 50 pixels, as an arrow's: 110 pixels down are two.
        DragCase{
            "AfterZoomOutAStepIsFiftyPixels", 1, {{300, 300}, {300, 410}}, 0, 200, "Visuale 200 in alto"},
        DragCase{"AfterZoomOutAcross", 1, {{100, 300}, {260, 320}}, 300, 0, "Visuale 300 a sinistra"},
        // Begun on a button, a finger is no drag of the picture (nor a press, lifted off the button).
        DragCase{"BegunOnAButtonPansNothing", 0, {{936, 340}, {636, 340}}, 0, 0, ""}));

TEST(Tap, PressesButtonsAndTicksCheckBoxes)
{
    WindowDriver driver;
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        auto* proportional = driver.control<QCheckBox>("Check2");
        ASSERT_TRUE(proportional->isChecked());
        tap(*proportional);
        EXPECT_FALSE(proportional->isChecked());
        tap(*proportional);
        EXPECT_TRUE(proportional->isChecked());
        // Disabled, it stays clear.
        auto* respawn = driver.control<QCheckBox>("Check1");
        tap(*respawn);
        EXPECT_FALSE(respawn->isChecked());

        tap(*driver.control("cmdOrbit"));
        EXPECT_TRUE(driver.window().world().simulating);
        EXPECT_TRUE(driver.control("opz")->isVisible());
        tap(*driver.control("Command1"));
        EXPECT_EQ(driver.window().scale().width, 2 * UNIVERSE_WIDTH) << "Zoom - not pressed";
        tap(*driver.control("opz"));
        EXPECT_TRUE(driver.control("Frame1")->isVisible());
        // A tap on the picture is no drag: the view stays.
        drag(driver.window(), {{300, 300}});
        EXPECT_EQ(driver.window().world().viewX, 0);
        EXPECT_EQ(driver.window().world().viewY, 0);
    });
    driver.run();
}

}  // namespace
