// SPDX-License-Identifier: MIT
// A long session in the window: both zoom buttons clicked far past their bounds, ten thousand ticks of
// the panning timer with arrows held, and a full scenario of frames in between. Afterwards every number
// is still finite, the bodies keep their sizes in world units, and back at the start scale and place
// the picture shows the stars and asteroids where their shape records put them.
#include "sim/view.h"
#include "tests/support/finite.h"
#include "ui/main_window.h"
#include "ui/push_button.h"
#include "window_driver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// "Zoom -", "Zoom +", "Zoom -", "Zoom +", a hundred clicks each: most land on a disabled button.
constexpr int CLICKS_PER_SWEEP = 100;
constexpr int CLICKS = 4 * CLICKS_PER_SWEEP;
constexpr int TICKS_PER_CLICK = 25;   ///< 10,000 panning ticks in all, at every zoom level
constexpr int CLICKS_PER_PHASE = 25;  ///< the arrows held change every 625 ticks
/// Thirty-five stars capture most asteroids within a few dozen frames: a frame every 25 clicks leaves
/// some for the picture at the end.
constexpr int CLICKS_PER_FRAME = 25;

/// The arrows held in each phase, in turn. Every pair of keys and all four together come up, and the
/// pattern leads the view 125,000 units out and home again.
const PanKeys HELD[CLICKS / CLICKS_PER_PHASE] = {
    {.right = true},
    {.right = true, .down = true},
    {.right = true, .left = true},
    {.down = true},
    {.left = true},
    {.left = true, .up = true},
    {.right = true, .left = true, .down = true, .up = true},
    {.up = true},
    {.right = true},
    {.right = true, .down = true},
    {.down = true, .up = true},
    {.down = true},
    {.left = true},
    {.left = true, .up = true},
    {.right = true, .left = true},
    {.up = true},
};

/// A mouse click at the middle of the button, delivered to the window, so the button gets it only if
/// it is what lies there; at its bound the button takes the click and nothing happens.
void click_at(WindowDriver& driver, QPushButton* button)
{
    const QPoint where = button->mapTo(&driver.window(), button->rect().center());
    QTest::mouseClick(driver.window().windowHandle(), Qt::LeftButton, {}, where);
}

/// One click of "Zoom -" (`out`) or "Zoom +", checking before it that each button is available just
/// when its bound is not reached, and after it that the logical size is 2^level times the start's. `level`
/// counts the "Zoom -" clicks that took effect less the "Zoom +" ones. False after a failure.
bool zoom_click(WindowDriver& driver, bool out, int& level)
{
    auto* zoomOut = driver.control<PushButton>("Command1");
    auto* zoomIn = driver.control<PushButton>("Command2");
    if (zoomOut->is_available() != (level < MainWindow::MAX_ZOOM_STEPS) ||
        zoomIn->is_available() != (level > -MainWindow::MAX_ZOOM_STEPS)) {
        ADD_FAILURE() << "at level " << level << ": Zoom - "
                      << (zoomOut->is_available() ? "available" : "unavailable") << ", Zoom + "
                      << (zoomIn->is_available() ? "available" : "unavailable");
        return false;
    }
    click_at(driver, out ? zoomOut : zoomIn);
    level = std::clamp(level + (out ? 1 : -1), -MainWindow::MAX_ZOOM_STEPS, MainWindow::MAX_ZOOM_STEPS);
    const LogicalScale& scale = driver.window().scale();
    if (scale.width != std::ldexp(1000.0f, level) || scale.height != std::ldexp(700.0f, level)) {
        ADD_FAILURE() << "logical size " << scale.width << " x " << scale.height << ", expected 2^" << level
                      << " times 1000 x 700";
        return false;
    }
    return true;
}

/// A key event handed to the window as the platform hands it on. QTest's own key functions also run
/// the pending events, where a real tick of the panning timer could pan once more.
void send_key(WindowDriver& driver, QEvent::Type type, Qt::Key key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(driver.window().windowHandle(), &event);
}

/// Holds `keys` down, lets the panning timer tick `ticks` times and lets go. The ticks are the timer's
/// own signal, sent one after another with nothing dispatched in between, so no real tick can slip in
/// while the keys are down.
void pan_burst(WindowDriver& driver, const PanKeys& keys, int ticks)
{
    const std::pair<bool, Qt::Key> arrows[] = {{keys.right, Qt::Key_Right},
                                               {keys.left, Qt::Key_Left},
                                               {keys.down, Qt::Key_Down},
                                               {keys.up, Qt::Key_Up}};
    for (auto [held, key] : arrows) {
        if (held) {
            send_key(driver, QEvent::KeyPress, key);
        }
    }
    for (int tick = 0; tick < ticks; ++tick) {
        driver.pan_tick();
    }
    for (auto [held, key] : arrows) {
        if (held) {
            send_key(driver, QEvent::KeyRelease, key);
        }
    }
}

/// Every star where the view puts it: centred on its world place plus the offsets, and the border's
/// corner at the offsets.
void expect_placed_for_view(const MainWindow& window, int viewX, int viewY)
{
    const WorldState& world = window.world();
    const ShapePools& shapes = window.shapes();
    EXPECT_EQ(world.viewX, viewX);
    EXPECT_EQ(world.viewY, viewY);
    EXPECT_EQ(shapes.bordo.left, static_cast<float>(viewX));
    EXPECT_EQ(shapes.bordo.top, static_cast<float>(viewY));
    for (int s = 1; s <= world.starCount; ++s) {
        const ShapeRecord& star = shapes.star[s];
        if (star.left + star.width / 2.0 != world.starX[s] + static_cast<double>(viewX) ||
            star.top + star.height / 2.0 != world.starY[s] + static_cast<double>(viewY)) {
            ADD_FAILURE() << "star " << s << " at " << star.left << ", " << star.top << " for view " << viewX
                          << ", " << viewY;
            return;
        }
    }
}

/// Zooming keeps every body's width and height in world units: the table's diameter, exactly.
void expect_world_sizes(const MainWindow& window)
{
    const WorldState& world = window.world();
    const ShapePools& shapes = window.shapes();
    for (int s = 1; s <= world.starCount; ++s) {
        if (shapes.star[s].width != world.starDiameter[s] || shapes.star[s].height != world.starDiameter[s]) {
            ADD_FAILURE() << "star " << s << " is " << shapes.star[s].width << " x " << shapes.star[s].height
                          << ", its diameter " << world.starDiameter[s];
            return;
        }
    }
    for (int a = 1; a <= world.asteroidCount; ++a) {
        const ShapeRecord& shape = shapes.asteroid[a];
        if (shape.width != world.astDiameter[a] || shape.height != world.astDiameter[a]) {
            ADD_FAILURE() << "asteroid " << a << " is " << shape.width << " x " << shape.height;
            return;
        }
    }
}

/// Every number of the world, of every shape record and of the logical scale, used slots or not.
void expect_all_finite(const MainWindow& window)
{
    EXPECT_EQ(fixtures::non_finite_values(window.world(), &window.shapes(), &window.scale()),
              std::vector<std::string>{});
}

/// A shape's box in canvas pixels at the start scale.
QRectF box_of(const ShapeRecord& shape)
{
    return {shape.left, shape.top, shape.width, shape.height};
}

bool is(const QImage& picture, int x, int y, QRgb colour)
{
    return (picture.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu);
}

/// The picture at the start scale against the shape records. A star's inside, less what later stars
/// (drawn over it, rim and all) and visible asteroids cover, is yellow, and each visible asteroid on the
/// canvas is silver at its centre; there is no yellow outside the stars and no silver outside the
/// visible asteroids (a hidden one drawn, or one drawn where its record is not).
void expect_picture_matches_records(const MainWindow& window, const QImage& picture)
{
    const WorldState& world = window.world();
    const ShapePools& shapes = window.shapes();
    // Boxes with a margin for the antialiased edge and the snap to whole pixels.
    auto reach = [](const ShapeRecord& shape) { return box_of(shape).adjusted(-2, -2, 2, 2); };
    std::vector<QRectF> starBoxes;
    for (int s = 1; s <= world.starCount; ++s) {
        ASSERT_TRUE(shapes.star[s].visible) << "star " << s;
        starBoxes.push_back(reach(shapes.star[s]));
    }
    std::vector<QRectF> asteroidBoxes;
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        if (shapes.asteroid[a].visible) {
            asteroidBoxes.push_back(reach(shapes.asteroid[a]));
        }
    }
    auto within = [](const std::vector<QRectF>& boxes, QPointF pixel) {
        return std::ranges::any_of(boxes, [pixel](const QRectF& box) { return box.contains(pixel); });
    };

    int shownInside = 0;
    double insideArea = 0;
    for (int s = 1; s <= world.starCount; ++s) {
        const QRectF box = box_of(shapes.star[s]);
        const double inner = box.width() / 2 - 3;  // clear of the orange rim and its antialiasing
        insideArea += M_PI * inner * inner;
        const std::vector<QRectF> later(starBoxes.begin() + s, starBoxes.end());
        int wrong = 0;
        const QRect pixels = box.toAlignedRect() & picture.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QPointF pixel(x + 0.5, y + 0.5);
                const QPointF fromCentre = pixel - box.center();
                if (std::hypot(fromCentre.x(), fromCentre.y()) > inner || within(later, pixel) ||
                    within(asteroidBoxes, pixel)) {
                    continue;
                }
                ++shownInside;
                wrong += !is(picture, x, y, YELLOW_PIXEL);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels inside star " << s << " that are not yellow";
    }
    // Overlaps hide parts of the stars, but far from most of them.
    EXPECT_GT(shownInside, insideArea / 2);

    int strayYellow = 0;
    int straySilver = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPointF pixel(x + 0.5, y + 0.5);
            strayYellow += is(picture, x, y, YELLOW_PIXEL) && !within(starBoxes, pixel);
            straySilver += is(picture, x, y, SILVER_PIXEL) && !within(asteroidBoxes, pixel);
        }
    }
    EXPECT_EQ(strayYellow, 0);
    EXPECT_EQ(straySilver, 0);

    int onCanvas = 0;
    int silver = 0;
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        const ShapeRecord& shape = shapes.asteroid[a];
        const QRectF box = box_of(shape);
        if (!shape.visible || !QRectF(picture.rect()).contains(box)) {
            continue;
        }
        ++onCanvas;
        silver += is(picture, static_cast<int>(std::floor(box.center().x())),
                     static_cast<int>(std::floor(box.center().y())), SILVER_PIXEL);
    }
    // Most asteroids are captured by the end, but not all, and not every survivor has flown off.
    EXPECT_GT(onCanvas, 0);
    EXPECT_EQ(silver, onCanvas);
}

TEST(Endurance, ZoomPastTheBoundsAndLongPanningWithAFullScenarioRunning)
{
    WindowDriver driver;
    int level = 0;
    int viewX = 0;
    int viewY = 0;
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("360"));
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("35"));
        driver.click("cmdOrbit");
        ASSERT_EQ(driver.window().world().asteroidCount, 360);
        ASSERT_EQ(driver.window().world().starCount, 35);
        ASSERT_NE(driver.control<QPushButton>("Command1"), nullptr);
        ASSERT_NE(driver.control<QPushButton>("Command2"), nullptr);
    });
    driver.next_frame();

    // After the first fault the rest of the session is skipped: one report, not hundreds.
    bool stopped = false;
    for (int first = 0; first < CLICKS; first += CLICKS_PER_FRAME) {
        driver.then([&, first] {
            if (stopped) {
                return;
            }
            for (int click = first; click < first + CLICKS_PER_FRAME; ++click) {
                const bool out = (click / CLICKS_PER_SWEEP) % 2 == 0;
                const PanKeys keys = HELD[click / CLICKS_PER_PHASE];
                if (!zoom_click(driver, out, level)) {
                    break;
                }
                pan_burst(driver, keys, TICKS_PER_CLICK);
                viewX += TICKS_PER_CLICK * PAN_STEP * (int{keys.left} - int{keys.right});
                viewY += TICKS_PER_CLICK * PAN_STEP * (int{keys.up} - int{keys.down});
            }
            expect_world_sizes(driver.window());
            expect_placed_for_view(driver.window(), viewX, viewY);
            expect_all_finite(driver.window());
            stopped = ::testing::Test::HasFailure();
            if (stopped) {
                ADD_FAILURE() << "stopped in the clicks from " << first << " on, at zoom level " << level;
            }
        });
        driver.next_frame();
    }

    driver.then([&] {
        if (stopped) {
            return;
        }
        // The last sweep ends at the inner bound; the arrows have brought the view home.
        ASSERT_EQ(level, -MainWindow::MAX_ZOOM_STEPS);
        while (level < 0) {
            ASSERT_TRUE(zoom_click(driver, true, level));
        }
        EXPECT_EQ(viewX, 0);
        EXPECT_EQ(viewY, 0);
        EXPECT_TRUE(driver.control<PushButton>("Command1")->is_available());
        EXPECT_TRUE(driver.control<PushButton>("Command2")->is_available());
    });
    driver.next_frame();
    driver.then([&] {
        if (stopped) {
            return;
        }
        const MainWindow& window = driver.window();
        EXPECT_EQ(window.scale().width, 1000);
        EXPECT_EQ(window.scale().height, 700);
        expect_placed_for_view(window, 0, 0);
        expect_world_sizes(window);
        expect_all_finite(window);
        expect_picture_matches_records(window, driver.grab_canvas());
    });
    driver.run();
    EXPECT_FALSE(driver.window().world().running);
}

}  // namespace
