// SPDX-License-Identifier: MIT
// What the user does in the window: start, open and close the panel, zoom, pan, and mistype an option.
#include "platform/key_state.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/state_hash.h"
#include "ui/canvas.h"
#include "ui/downscaler.h"
#include "ui/main_window.h"
#include "ui/push_button.h"
#include "ui/scene_painter.h"
#include "window_driver.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformbackingstore.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <variant>

namespace {

bool visible(WindowDriver& driver, const char* name)
{
    return driver.control(name)->isVisible();
}

/// The columns (Qt::Vertical) or rows (Qt::Horizontal) that carry a border line: at least 100 border
/// pixels, so that an asteroid or the other lines crossing them do not count.
std::vector<int> border_lines(const QImage& image, Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    std::vector<int> found;
    for (int line = 0; line < lines; ++line) {
        int count = 0;
        for (int along = 0; along < length; ++along) {
            const QRgb pixel = vertical ? image.pixel(line, along) : image.pixel(along, line);
            count += (pixel & 0xffffffu) == (BORDER_PIXEL & 0xffffffu);
        }
        if (count >= 100) {
            found.push_back(line);
        }
    }
    return found;
}

using Lines = std::vector<int>;

/// Starts the default scenario and runs one frame, so that the asteroids stand at their places.
void start_default(WindowDriver& driver)
{
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.next_frame();
}

TEST(Start, ClosesThePanelAndShowsTheStarAndSilverAsteroids)
{
    WindowDriver driver;
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        // Before any start only the border is drawn.
        const QImage before = driver.grab_canvas();
        EXPECT_EQ(count_colour(before, YELLOW_PIXEL), 0);
        EXPECT_EQ(count_colour(before, SILVER_PIXEL), 0);
        EXPECT_GT(count_colour(before, BORDER_PIXEL), 0);
    });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.then([&] { expect_panel_closed(driver); });
    driver.next_frame();
    driver.then([&] {
        const WorldState& world = driver.window().world();
        const QImage picture = driver.grab_canvas();
        ASSERT_EQ(world.starCount, 1);
        ASSERT_EQ(world.asteroidCount, 300);

        // The star: a yellow disc of its diameter centred on its place (the orange rim aside).
        const double radius = world.starDiameter[1] / 2.0;
        const QRect starBox(static_cast<int>(world.starX[1] - radius),
                            static_cast<int>(world.starY[1] - radius), static_cast<int>(2 * radius) + 1,
                            static_cast<int>(2 * radius) + 1);
        const int yellow = count_colour(picture, YELLOW_PIXEL, starBox);
        const double innerArea = M_PI * (radius - 2) * (radius - 2);
        EXPECT_GT(yellow, 0.9 * innerArea);
        EXPECT_EQ(yellow, count_colour(picture, YELLOW_PIXEL)) << "yellow outside the star's box";
        EXPECT_EQ(
            picture.pixel(static_cast<int>(world.starX[1]), static_cast<int>(world.starY[1])) & 0xffffffu,
            YELLOW_PIXEL & 0xffffffu);

        // Each asteroid in the picture, clear of the star and not captured (hidden) is a silver disc
        // around its centre.
        int placed = 0;
        int silver = 0;
        for (int a = 1; a <= world.asteroidCount; ++a) {
            const int x = static_cast<int>(std::floor(world.astX[a]));
            const int y = static_cast<int>(std::floor(world.astY[a]));
            const bool clearOfStar =
                std::hypot(world.astX[a] - world.starX[1], world.astY[a] - world.starY[1]) > radius + 10;
            if (x < 5 || y < 5 || x > 990 || y > 690 || !clearOfStar ||
                !driver.window().shapes().asteroid[a].visible) {
                continue;
            }
            ++placed;
            silver += (picture.pixel(x, y) & 0xffffffu) == (SILVER_PIXEL & 0xffffffu);
        }
        EXPECT_GT(placed, 200);
        EXPECT_EQ(silver, placed);
    });
    driver.run();
}

TEST(Panel, OptionsThenCloseChangesOnlyTheFourControls)
{
    WindowDriver driver;
    start_default(driver);
    uint64_t before = 0;
    driver.then([&] {
        before = fixtures::hash_state(driver.window().world(), driver.window().shapes());
        driver.click("opz");
    });
    driver.then([&] {
        expect_panel_open(driver);
        driver.click("Command3");
    });
    driver.then([&] {
        expect_panel_closed(driver);
        // No frame ran in between: the state is exactly as it was.
        EXPECT_EQ(fixtures::hash_state(driver.window().world(), driver.window().shapes()), before);
    });
    driver.run();
}

TEST(Panel, SimulationRunsOnWhileThePanelIsOpen)
{
    WindowDriver driver;
    start_default(driver);
    auto x = std::make_shared<float>();
    driver.then([&] {
        driver.click("opz");
        *x = driver.window().world().astX[1];
    });
    driver.next_frame();
    driver.then([&] {
        EXPECT_TRUE(driver.window().world().simulating);
        EXPECT_NE(driver.window().world().astX[1], *x);
    });
    driver.run();
}

TEST(Zoom, ZoomOutHalvesTheBorderOnScreenAndKeepsBodySizesInWorldUnits)
{
    WindowDriver driver;
    start_default(driver);
    driver.then([&] {
        const QImage picture = driver.grab_canvas();
        EXPECT_EQ(border_lines(picture, Qt::Vertical), (Lines{0, 1, 998, 999}));
        EXPECT_EQ(border_lines(picture, Qt::Horizontal), (Lines{0, 1, 698, 699}));
        driver.click("Command1");
    });
    driver.then([&] {
        const MainWindow& window = driver.window();
        EXPECT_EQ(window.scale().width, 2000);
        EXPECT_EQ(window.scale().height, 1400);
        EXPECT_EQ(window.shapes().star[1].width, window.world().starDiameter[1]);
        EXPECT_EQ(window.shapes().asteroid[1].width, 10);

        const QImage picture = driver.grab_canvas();
        EXPECT_EQ(border_lines(picture, Qt::Vertical), (Lines{0, 1, 498, 499}));
        EXPECT_EQ(border_lines(picture, Qt::Horizontal), (Lines{0, 1, 348, 349}));
        // The star is drawn at half its diameter, at half its distance from the corner.
        const double radius = window.world().starDiameter[1] / 4.0;
        const QPoint centre(static_cast<int>(window.world().starX[1] / 2),
                            static_cast<int>(window.world().starY[1] / 2));
        EXPECT_EQ(picture.pixel(centre) & 0xffffffu, YELLOW_PIXEL & 0xffffffu);
        const int yellow = count_colour(picture, YELLOW_PIXEL);
        EXPECT_GT(yellow, 0.8 * M_PI * (radius - 1) * (radius - 1));
        EXPECT_LT(yellow, M_PI * radius * radius);
    });
    driver.run();
}

TEST(Zoom, StopsTenStepsEachWayAndTheOtherButtonReenables)
{
    WindowDriver driver;
    start_default(driver);
    driver.then([&] {
        auto* zoomOut = driver.control<PushButton>("Command1");
        auto* zoomIn = driver.control<PushButton>("Command2");
        for (int click = 1; click <= 12; ++click) {
            QTest::mouseClick(zoomOut, Qt::LeftButton);
        }
        EXPECT_EQ(driver.window().scale().width, 1000.0f * 1024);
        EXPECT_FALSE(zoomOut->is_available());
        EXPECT_TRUE(zoomIn->is_available());

        // Zoomed out as far as it goes the border is still there, a dot's width across.
        QImage picture = driver.grab_canvas();
        EXPECT_GT(count_colour(picture, BORDER_PIXEL, QRect(0, 0, 4, 4)), 0);

        QTest::mouseClick(zoomIn, Qt::LeftButton);
        EXPECT_TRUE(zoomOut->is_available());
        for (int click = 1; click <= 25; ++click) {
            QTest::mouseClick(zoomIn, Qt::LeftButton);
        }
        EXPECT_EQ(driver.window().scale().width, 1000.0f / 1024);
        EXPECT_FALSE(zoomIn->is_available());
        EXPECT_TRUE(zoomOut->is_available());

        // Zoomed in as far as it goes the border's corner fills the top-left and the star's width in
        // world units is unchanged.
        picture = driver.grab_canvas();
        EXPECT_EQ(picture.pixel(0, 350) & 0xffffffu, BORDER_PIXEL & 0xffffffu);
        EXPECT_EQ(picture.pixel(500, 0) & 0xffffffu, BORDER_PIXEL & 0xffffffu);
        EXPECT_EQ(driver.window().shapes().star[1].width, driver.window().world().starDiameter[1]);

        QTest::mouseClick(zoomOut, Qt::LeftButton);
        EXPECT_TRUE(zoomIn->is_available());
    });
    driver.run();
}

/// Records the border's left and top after every tick of the panning timer.
struct PanRecorder {
    explicit PanRecorder(WindowDriver& driver) : driver(driver)
    {
        auto* tastiera = driver.window().findChild<QTimer*>(QStringLiteral("tastiera"));
        // Connected after the window's own handler, so it sees the tick's result.
        QObject::connect(tastiera, &QTimer::timeout, &driver, [this] {
            lefts.push_back(this->driver.window().shapes().bordo.left);
            tops.push_back(this->driver.window().shapes().bordo.top);
        });
    }
    WindowDriver& driver;
    std::vector<float> lefts;
    std::vector<float> tops;
};

void press(WindowDriver& driver, Qt::Key key)
{
    QTest::keyPress(driver.window().windowHandle(), key);
}

void release(WindowDriver& driver, Qt::Key key)
{
    QTest::keyRelease(driver.window().windowHandle(), key);
}

TEST(Pan, HeldArrowMovesTheBorderAHundredUnitsATick)
{
    WindowDriver driver;
    PanRecorder recorder(driver);
    start_default(driver);
    size_t pressedAt = 0;
    driver.then([&] {
        pressedAt = recorder.lefts.size();
        press(driver, Qt::Key_Left);
    });
    driver.wait_until([&] {
        if (recorder.lefts.size() < pressedAt + 3) {
            return false;
        }
        release(driver, Qt::Key_Left);
        return true;
    });
    driver.wait_until([&] { return recorder.lefts.size() >= pressedAt + 6; });
    driver.then([&] {
        const std::vector<float> held(recorder.lefts.begin() + pressedAt,
                                      recorder.lefts.begin() + pressedAt + 3);
        EXPECT_EQ(held, (std::vector<float>{100, 200, 300}));
        EXPECT_EQ(recorder.lefts.back(), 300) << "moved on after the release";
        EXPECT_EQ(driver.window().world().viewX, 300);
        EXPECT_EQ(driver.window().world().viewY, 0);

        // On the screen the border's left edge has moved 300 pixels right, and the star with it.
        // The right edge (1300) is off the canvas.
        const QImage picture = driver.grab_canvas();
        EXPECT_EQ(border_lines(picture, Qt::Vertical), (Lines{300, 301}));
        const WorldState& world = driver.window().world();
        EXPECT_EQ(driver.window().shapes().star[1].left, world.starX[1] - world.starDiameter[1] / 2 + 300);
    });
    driver.run();
}

// The pan tick read from a key state the test holds, as frames are driven by the manual clock: no key
// events at all.
TEST(Pan, TheTickReadsTheKeyStateItIsGiven)
{
    fixtures::ScriptedKeys keys;
    WindowDriver driver(keys);
    PanRecorder recorder(driver);
    start_default(driver);
    size_t heldAt = 0;
    long queriesAtRelease = 0;
    int32_t viewXAtRelease = 0;
    driver.then([&] {
        heldAt = recorder.lefts.size();
        keys.hold(platform::VK_DOWN);
        keys.hold(platform::VK_RIGHT);
    });
    driver.wait_until([&] {
        if (recorder.lefts.size() < heldAt + 2) {
            return false;
        }
        keys.release(platform::VK_DOWN);
        keys.release(platform::VK_RIGHT);
        queriesAtRelease = keys.queries(platform::VK_RIGHT);
        viewXAtRelease = driver.window().world().viewX;
        return true;
    });
    // Two more ticks, each asking for the arrow again, with nothing held.
    driver.wait_until([&] { return keys.queries(platform::VK_RIGHT) >= queriesAtRelease + 2; });
    driver.then([&] {
        // Right moves the picture left, down moves it up: a hundred units a tick each.
        EXPECT_EQ(recorder.lefts[heldAt], -100);
        EXPECT_EQ(recorder.tops[heldAt], -100);
        EXPECT_EQ(recorder.lefts[heldAt + 1], -200);
        EXPECT_EQ(recorder.tops[heldAt + 1], -200);
        EXPECT_EQ(driver.window().world().viewX, viewXAtRelease) << "moved on after the release";
        EXPECT_EQ(driver.window().world().viewY, driver.window().world().viewX);
        EXPECT_EQ(recorder.lefts.back(), static_cast<float>(viewXAtRelease));
        EXPECT_EQ(keys.queries(platform::VK_LEFT), keys.queries(platform::VK_RIGHT));
        EXPECT_EQ(keys.queries(platform::VK_UP), keys.queries(platform::VK_RIGHT));
    });
    driver.run();
}

TEST(Pan, AfterZoomOutOneStepIsFiftyPixels)
{
    WindowDriver driver;
    start_default(driver);
    driver.then([&] {
        driver.click("Command1");
        press(driver, Qt::Key_Down);
        release(driver, Qt::Key_Down);
    });
    driver.wait_until([&] { return driver.window().world().viewY != 0; });
    driver.then([&] {
        EXPECT_EQ(driver.window().shapes().bordo.top, -100);
        // Moved up by 50 pixels: the top edge is off the canvas, the bottom edge at 299, not 349.
        EXPECT_EQ(border_lines(driver.grab_canvas(), Qt::Horizontal), (Lines{298, 299}));
    });
    driver.run();
}

struct KeyCase {
    const char* name;
    std::function<void(WindowDriver&)> events;
    int viewX;  ///< after the events and a few ticks
    int viewY;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ArrowKeyEvents : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ArrowKeyEvents, BecomePanSteps)
{
    WindowDriver driver;
    PanRecorder recorder(driver);
    driver.wait_until([&] { return driver.frames() >= 1; });
    size_t at = 0;
    driver.then([&] {
        at = recorder.lefts.size();
        GetParam().events(driver);
    });
    // The ticks the events woke, until the pan tick is asleep again.
    driver.wait_real_ms();
    driver.wait_until([&] { return !driver.control<QTimer>("tastiera")->isActive(); });
    driver.then([&] {
        EXPECT_EQ(driver.window().world().viewX, GetParam().viewX);
        EXPECT_EQ(driver.window().world().viewY, GetParam().viewY);
    });
    driver.run();
}

void send_key(WindowDriver& driver, QEvent::Type type, Qt::Key key, bool autoRepeat)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(driver.window().windowHandle(), &event);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ArrowKeyEvents,
    ::testing::Values(
        // A tap shorter than a tick still pans once.
        KeyCase{"TapBetweenTicks",
                [](WindowDriver& d) {
                    press(d, Qt::Key_Right);
                    release(d, Qt::Key_Right);
                },
                -100, 0},
        KeyCase{"TapUpAndLeft",
                [](WindowDriver& d) {
                    press(d, Qt::Key_Up);
                    press(d, Qt::Key_Left);
                    release(d, Qt::Key_Up);
                    release(d, Qt::Key_Left);
                },
                100, 100},
        // Both held for the same ticks: they cancel out.
        KeyCase{"LeftAndRightTogether",
                [](WindowDriver& d) {
                    press(d, Qt::Key_Left);
                    press(d, Qt::Key_Right);
                    release(d, Qt::Key_Left);
                    release(d, Qt::Key_Right);
                },
                0, 0},
        // Auto-repeat presses without a first press are not a key going down.
        KeyCase{"AutoRepeatAlone",
                [](WindowDriver& d) {
                    send_key(d, QEvent::KeyPress, Qt::Key_Down, true);
                    send_key(d, QEvent::KeyPress, Qt::Key_Down, true);
                },
                0, 0},
        // Held, then the window loses the focus: the release will never come, so it is forgotten.
        KeyCase{"HeldWhenTheFocusGoes",
                [](WindowDriver& d) {
                    press(d, Qt::Key_Down);
                    QEvent deactivate(QEvent::WindowDeactivate);
                    QCoreApplication::sendEvent(&d.window(), &deactivate);
                },
                0, -100},
        // Other keys do nothing.
        KeyCase{"OtherKeys",
                [](WindowDriver& d) {
                    press(d, Qt::Key_A);
                    press(d, Qt::Key_Space);
                },
                0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

/// What the window shows, as its backing store holds it after the partial repaints of every frame.
QImage on_screen(WindowDriver& driver)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QWindow* window = driver.window().windowHandle();
    return window->screen()
        ->grabWindow(driver.window().winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

/// Pixels where the picture on the screen differs from one painted afresh.
int stale_pixels(WindowDriver& driver)
{
    const QImage screen = on_screen(driver);
    const QImage fresh = driver.window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != fresh.size()) {
        ADD_FAILURE() << "screen " << screen.width() << "x" << screen.height();
        return -1;
    }
    int stale = 0;
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            stale += screen.pixel(x, y) != fresh.pixel(x, y);
        }
    }
    return stale;
}

/// Counts the paints of a widget that cover only part of it.
class PartialPaints final : public QObject {
  public:
    explicit PartialPaints(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->region() != QRegion(m_widget.rect())) {
            ++count;
        }
        return false;
    }
    int count = 0;

  private:
    QWidget& m_widget;
};

TEST(Canvas, RepaintingOnlyWhatMovedLeavesNoTrails)
{
    struct Change {
        const char* name;
        const char* button;  ///< clicked, and visible just before; or nullptr for the up arrow
        std::function<bool(WindowDriver&)> shown;  ///< true once the change has happened
    };
    const Change changes[] = {
        {"a pan", nullptr, [](WindowDriver& d) { return d.window().world().viewY == PAN_STEP; }},
        {"a zoom", "Command1", [](WindowDriver& d) { return d.window().scale().width == 2000; }},
        {"opening the panel", "opz", [](WindowDriver& d) { return visible(d, "Frame1"); }},
        {"closing the panel", "Command3", [](WindowDriver& d) { return !visible(d, "Frame1"); }},
    };
    WindowDriver driver;
    // Few asteroids, so that a frame repaints only the tiles under them (hundreds cost more than one
    // full repaint, which would hide a tile left out); the paints that cover less than the canvas say
    // it did.
    PartialPaints partial(*driver.control("canvas"));
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("20"));
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("3"));
        driver.click("cmdOrbit");
    });
    driver.next_frame();
    // Frames move the asteroids and capture some (hidden, so erased); then one change, and frames again.
    auto frames_then_compare = [&driver, &partial](const char* after) {
        const int before = partial.count;
        for (int frame = 0; frame < 8; ++frame) {
            driver.next_frame();
        }
        driver.then([&driver, &partial, before, after] {
            EXPECT_GE(partial.count - before, 4) << "the frames after " << after << " repainted everything";
            EXPECT_EQ(stale_pixels(driver), 0) << "after the frames that follow " << after;
        });
    };
    frames_then_compare("the start");
    for (const Change& change : changes) {
        driver.then([&driver, &change] {
            if (change.button == nullptr) {
                press(driver, Qt::Key_Up);
                release(driver, Qt::Key_Up);
            } else {
                EXPECT_TRUE(visible(driver, change.button)) << change.name;
                driver.click(change.button);
            }
        });
        driver.wait_until([&driver, &change] { return change.shown(driver); });
        driver.next_frame();
        driver.then([&driver, &change] { EXPECT_EQ(stale_pixels(driver), 0) << "after " << change.name; });
        frames_then_compare(change.name);
    }
    driver.run();
}

/// The window's pixels, from its backing store, against the picture painted from scratch into an image
/// at the window's pixel ratio: how many differ where no control covers the canvas.
int pixels_unlike_from_scratch(WindowDriver& driver)
{
    // Read from the backing store itself: the offscreen screen's grab leaves out all but a quarter of it
    // at pixel ratio 2.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QImage screen =
        driver.window().backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.size() != driver.window().size() * driver.window().devicePixelRatio()) {
        ADD_FAILURE() << "backing store " << screen.width() << "x" << screen.height();
        return -1;
    }
    const qreal ratio = driver.window().devicePixelRatioF();
    QImage fresh(screen.size(), QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    {
        QPainter painter(&fresh);
        DiscCache cache;
        paint_scene(painter, QSizeF(driver.window().size()), driver.window().shapes(),
                    driver.window().scale(), cache);
    }
    QRegion covered;
    for (QObject* child : driver.window().children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->isVisible() && widget->objectName() != QLatin1String("canvas")) {
            const QRect box = widget->geometry();
            covered += QRect(QPoint(static_cast<int>(std::floor(box.left() * ratio)) - 1,
                                    static_cast<int>(std::floor(box.top() * ratio)) - 1),
                             QPoint(static_cast<int>(std::ceil((box.right() + 1) * ratio)),
                                    static_cast<int>(std::ceil((box.bottom() + 1) * ratio))));
        }
    }
    int unlike = 0;
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            unlike += screen.pixel(x, y) != fresh.pixel(x, y) && !covered.contains(QPoint(x, y));
        }
    }
    return unlike;
}

TEST(Canvas, FramesDrawnThroughTheStaticLayerAreTheFramesDrawnFromScratch)
{
    WindowDriver driver;
    auto* canvas = driver.control<Canvas>("canvas");
    int rendersBefore = 0;
    auto frames_then_compare = [&](const char* after, bool layerChanged) {
        driver.next_frame();
        driver.then([&, after, layerChanged] {
            EXPECT_EQ(pixels_unlike_from_scratch(driver), 0) << "the frame after " << after;
            if (layerChanged) {
                EXPECT_GT(canvas->static_renders(), rendersBefore) << after;
            }
            rendersBefore = canvas->static_renders();
        });
        // Captures hide asteroids over the stars; the static layer stays as it is.
        for (int frame = 0; frame < 6; ++frame) {
            driver.next_frame();
        }
        driver.then([&, after] {
            EXPECT_EQ(pixels_unlike_from_scratch(driver), 0) << "frames after " << after;
            EXPECT_EQ(canvas->static_renders(), rendersBefore) << "frames after " << after;
        });
    };
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("360"));
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("35"));
        driver.click("cmdOrbit");
    });
    frames_then_compare("a start of 360 x 35", true);
    driver.then([&] { EXPECT_GT(driver.window().world().asteroidCount, 0); });

    struct Change {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const Change changes[] = {
        {"a pan",
         [&] {
             press(driver, Qt::Key_Left);
             release(driver, Qt::Key_Left);
         },
         [&] { return driver.window().world().viewX == PAN_STEP; }},
        {"a zoom out", [&] { driver.click("Command1"); },
         [&] { return driver.window().scale().width == 2000; }},
        {"a second zoom out", [&] { driver.click("Command1"); },
         [&] { return driver.window().scale().width == 4000; }},
        {"a zoom in", [&] { driver.click("Command2"); },
         [&] { return driver.window().scale().width == 2000; }},
        {"a pan back",
         [&] {
             press(driver, Qt::Key_Right);
             release(driver, Qt::Key_Right);
         },
         [&] { return driver.window().world().viewX == 0; }},
        {"opening the panel", [&] { driver.click("opz"); }, [&] { return visible(driver, "Frame1"); }},
        // With the view where a start puts it, the border stays: only the stars tell the layer.
        {"a second start, zoomed out", [&] { driver.click("cmdOrbit"); },
         [&] { return !visible(driver, "Frame1"); }},
    };
    for (const Change& change : changes) {
        driver.then(change.act);
        driver.wait_until(change.done);
        frames_then_compare(change.name, std::string(change.name) != "opening the panel");
    }
    driver.run();
}

struct BadOption {
    const char* field;
    const char* text;
    const char* fix;  ///< the default text
};

void PrintTo(const BadOption& c, std::ostream* out)
{
    *out << c.field << " = \"" << c.text << "\"";
}

class RejectedStart : public ::testing::TestWithParam<BadOption> {};

TEST_P(RejectedStart, ShowsTheMessageFocusesTheFieldAndChangesNothingElse)
{
    const BadOption bad = GetParam();
    WindowDriver driver;
    start_default(driver);
    uint64_t before = 0;
    float asteroidX = 0;
    driver.then([&] {
        driver.click("opz");
        driver.control<QLineEdit>(bad.field)->setText(QString::fromUtf8(bad.text));
        before = fixtures::hash_state(driver.window().world(), driver.window().shapes());
        asteroidX = driver.window().world().astX[1];
        driver.click("cmdOrbit");
    });
    driver.then([&] {
        const WorldState& world = driver.window().world();
        // The panel stays open.
        expect_panel_open(driver);
        // The core's message, in the window.
        OptionTexts texts;
        for (const OptionFieldInfo& info : OPTION_FIELDS) {
            texts.*info.text = driver.control<QLineEdit>(info.name)->text().toStdString();
        }
        const auto checked = validate_options(texts);
        ASSERT_TRUE(std::holds_alternative<OptionError>(checked));
        const auto* message = driver.control<QLabel>("optionError");
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text().toStdString(), std::get<OptionError>(checked).message);
        // The offending field has the focus, its text selected.
        auto* field = driver.control<QLineEdit>(bad.field);
        EXPECT_EQ(driver.window().focusWidget(), field);
        EXPECT_EQ(field->selectedText(), QString::fromUtf8(bad.text));
        // Nothing else changed.
        EXPECT_EQ(fixtures::hash_state(world, driver.window().shapes()), before);
    });
    // The running scenario runs on.
    driver.next_frame();
    driver.then([&] {
        EXPECT_TRUE(driver.window().world().simulating);
        EXPECT_NE(driver.window().world().astX[1], asteroidX);
        // Put right, the start goes ahead and the message goes away.
        driver.control<QLineEdit>(bad.field)->setText(QString::fromUtf8(bad.fix));
        driver.click("cmdOrbit");
        EXPECT_FALSE(driver.control("optionError")->isVisible());
        EXPECT_FALSE(visible(driver, "Frame1"));
    });
    driver.run();
}

INSTANTIATE_TEST_SUITE_P(Fields, RejectedStart,
                         ::testing::Values(BadOption{"Text5", "40", "1"}, BadOption{"Text1", "361", "300"},
                                           BadOption{"Text3", "molte", "1"},
                                           BadOption{"Text2", "20000", "3000"},
                                           BadOption{"Text4", "veloce", "3"}),
                         [](const ::testing::TestParamInfo<BadOption>& info) {
                             return std::string(info.param.field);
                         });

TEST(RejectedStart, BeforeAnyStartNothingStarts)
{
    WindowDriver driver;
    driver.wait_until([&] { return driver.frames() >= 1; });
    driver.then([&] {
        driver.control<QLineEdit>("Text3")->setText(QStringLiteral("36"));
        driver.click("cmdOrbit");
        driver.clock().advance(FRAME_MS);
    });
    driver.wait_real_ms();
    driver.then([&] {
        EXPECT_FALSE(driver.window().world().simulating);
        EXPECT_EQ(driver.window().world().starCount, 0);
        EXPECT_EQ(count_colour(driver.grab_canvas(), YELLOW_PIXEL), 0);
        EXPECT_TRUE(visible(driver, "cmdOrbit"));
    });
    driver.run();
}

}  // namespace

/// How far the window as its backing store holds it is from the window rendered in logical pixels, where
/// every painter draws at a ratio of 1: the largest difference, in one colour channel (0 to 255), between
/// the mean colours of a shown control's place in the two, over the shown controls; `worst` names it.
int controls_unlike_logical_render(WindowDriver& driver, QString& worst)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    MainWindow& window = driver.window();
    const QImage screen = window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
    // Rendered without the layer that draws the controls scaled down, and the layer laid on again.
    QImage logical(window.size(), QImage::Format_RGB32);
    delete window.findChild<Downscaler*>();
    window.render(&logical);
    if (window.devicePixelRatioF() < 1) {
        (new Downscaler(window))->show();
        window.update();
    }
    const qreal ratio = window.devicePixelRatioF();
    const auto mean = [](const QImage& image, const QRect& box) {
        double sums[3] = {0, 0, 0};
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                sums[0] += qRed(pixel);
                sums[1] += qGreen(pixel);
                sums[2] += qBlue(pixel);
            }
        }
        const double count = static_cast<double>(box.width()) * box.height();
        return std::array<double, 3>{sums[0] / count, sums[1] / count, sums[2] / count};
    };
    int unlike = 0;
    for (QObject* child : window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || !widget->isVisible() || widget->objectName() == QLatin1String("canvas") ||
            widget->objectName() == QLatin1String("downscaler")) {
            continue;
        }
        // Inset by two device pixels, which the scaled edge smooths.
        const QRect place = widget->geometry() & window.rect();
        const QRect device = QRect(QPoint(static_cast<int>(std::ceil(place.left() * ratio)) + 2,
                                          static_cast<int>(std::ceil(place.top() * ratio)) + 2),
                                   QPoint(static_cast<int>(std::floor((place.right() + 1) * ratio)) - 3,
                                          static_cast<int>(std::floor((place.bottom() + 1) * ratio)) - 3)) &
                             screen.rect();
        const QRect own = place.adjusted(2, 2, -2, -2);
        if (device.isEmpty() || own.isEmpty()) {
            continue;
        }
        const auto shown = mean(screen, device);
        const auto drawn = mean(logical, own);
        for (int c = 0; c < 3; ++c) {
            const int difference = static_cast<int>(std::lround(std::abs(shown[c] - drawn[c])));
            if (difference > unlike) {
                unlike = difference;
                worst = widget->objectName();
            }
        }
    }
    return unlike;
}

// Run at window scales below 1 too (ctest ui_controls_ratio*): there each control must be drawn at its
// place, scaled, with the panel open and closed, before and after a start.
TEST(Window, EveryControlIsDrawnAtItsPlace)
{
    WindowDriver driver;
    const auto check = [&driver](const char* when) {
        driver.then([&driver, when] {
            QString worst;
            // Text scaled down against text drawn small differ a little on average; a control not drawn
            // differs by its whole colour from the black beneath.
            EXPECT_LE(controls_unlike_logical_render(driver, worst), 32)
                << when << ", worst " << worst.toStdString();
        });
    };
    driver.wait_until([&] { return driver.frames() >= 1; });
    check("before a start");
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.next_frame();
    driver.next_frame();
    check("after a start, the panel closed");
    driver.then([&] { driver.click("opz"); });
    driver.wait_until([&] { return visible(driver, "Frame1"); });
    driver.next_frame();
    check("with the panel open again");
    driver.run();
}
