// The Load handler's loop: a frame only when 25 ms have passed since the last began, right across the
// 32-bit wrap of the tick count; one frame after a late one, never a catch-up burst; waiting, not
// spinning, between frames; closing ends it without another frame.
#include "platform/clock.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "window_driver.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

namespace {

class FramePacing : public ::testing::TestWithParam<int32_t> {};

TEST_P(FramePacing, FrameBeginsOnlyWhenDueAndRecordsTheTick)
{
    const int32_t start = GetParam();
    WindowDriver driver(start);
    auto tick_after = [start](int64_t ms) { return static_cast<int32_t>(static_cast<uint32_t>(start) + ms); };

    // The first check after the window opens is due at once, whatever the count.
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, start); });

    driver.then([&] { driver.clock().advance(24); });
    // Several wake-ups of the loop, none of them a frame.
    for (int i = 0; i < 5; ++i) {
        driver.then([&] { EXPECT_EQ(driver.frames(), 1) << "a frame 24 ms after the last"; });
    }
    driver.then([&] { driver.clock().advance(1); });
    driver.then([&] {
        EXPECT_EQ(driver.frames(), 2);
        EXPECT_EQ(driver.window().world().lastTick, tick_after(25));
    });

    // Late by 100 ms: one frame follows at once, not four to catch up.
    driver.then([&] { driver.clock().advance(100); });
    for (int i = 0; i < 5; ++i) {
        driver.then([&] { EXPECT_EQ(driver.frames(), 3); });
    }
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, tick_after(125)); });
    driver.then([&] { driver.clock().advance(25); });
    driver.then([&] { EXPECT_EQ(driver.frames(), 4); });
    driver.run();
}

// Ordinary counts, the last frames before the 32-bit wrap, a negative count (uptime past 2^31 ms) and
// the most negative one.
INSTANTIATE_TEST_SUITE_P(TickCounts, FramePacing,
                         ::testing::Values(0, 1000, INT32_MAX - 60, INT32_MAX, -5, INT32_MIN));

TEST(FrameLoop, ClosingEndsTheLoopWithoutAnotherFrame)
{
    WindowDriver driver;
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.then([&] {
        driver.clock().advance(FRAME_MS);  // a frame is due...
        driver.window().close();           // ...but the window goes first
    });
    driver.run();

    EXPECT_EQ(driver.frames(), 1);
    EXPECT_FALSE(driver.window().world().running);
    EXPECT_FALSE(driver.window().isVisible());
}

TEST(FrameLoop, ScenarioFramesMoveTheAsteroidsOncePerFrame)
{
    WindowDriver driver;
    float startX = 0;
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.then([&] {
        // Started, but no frame yet: the asteroids are where the start put them.
        EXPECT_TRUE(driver.window().world().simulating);
        startX = driver.window().world().astX[1];
        EXPECT_EQ(startX, driver.window().world().astStartX[1]);
    });
    driver.then([&] { EXPECT_EQ(driver.window().world().astX[1], startX) << "moved without a frame"; });
    driver.next_frame();
    driver.then([&] { EXPECT_NE(driver.window().world().astX[1], startX); });
    driver.run();
}

/// The system clock, counting how often it is read.
class CountingClock final : public platform::Clock {
  public:
    int32_t tick_count() override
    {
        ++reads;
        return m_system.tick_count();
    }
    long reads = 0;

  private:
    platform::SystemClock m_system;
};

TEST(FrameLoop, SleepsBetweenFramesInsteadOfPolling)
{
    CountingClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    int frames = 0;
    QObject::connect(&window, &MainWindow::frame_began, [&] { ++frames; });
    QElapsedTimer elapsed;
    QTimer::singleShot(300, &window, [&] { window.close(); });
    elapsed.start();
    window.on_load();

    // A frame every 25 ms or later, each found by a few clock readings. A loop that polled would read
    // the clock hundreds of thousands of times in 300 ms.
    const auto bound = 5 * (elapsed.elapsed() / FRAME_MS + 1) + 50;
    EXPECT_LE(clock.reads, bound) << "after " << frames << " frames";
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, elapsed.elapsed() / FRAME_MS + 1);
}

}  // namespace
