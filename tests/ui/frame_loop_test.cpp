// SPDX-License-Identifier: MIT
// The frames: one only when 25 ms have passed since the last began, right across the 32-bit wrap of
// the tick count; one frame after a late one, never a catch-up burst; waiting, not spinning, between
// frames; closing ends them without another frame.
#include "platform/clock.h"
#include "ui/announcer.h"
#include "ui/canvas.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "window_driver.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

class FramePacing : public ::testing::TestWithParam<int32_t> {};

TEST_P(FramePacing, FrameBeginsOnlyWhenDueAndRecordsTheTick)
{
    const int32_t start = GetParam();
    WindowDriver driver(start);
    auto tick_after = [start](int64_t ms) { return static_cast<int32_t>(static_cast<uint32_t>(start) + ms); };
    auto stays_at = [&](int frames) {
        driver.wait_real_ms();
        driver.then([&driver, frames] { EXPECT_EQ(driver.frames(), frames); });
    };

    // The first check after the window opens is due at once, whatever the count.
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, start); });
    // The start records the tick too: the next frame is 25 ms after it.
    driver.then([&] { driver.clock().advance(7); });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, tick_after(7)); });

    driver.then([&] { driver.clock().advance(24); });
    stays_at(1);
    driver.then([&] { driver.clock().advance(1); });
    driver.wait_until([&] { return driver.frames() == 2; });
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, tick_after(32)); });

    // Late by 100 ms: one frame follows, not four to catch up.
    driver.then([&] { driver.clock().advance(100); });
    driver.wait_until([&] { return driver.frames() == 3; });
    stays_at(3);
    driver.then([&] { EXPECT_EQ(driver.window().world().lastTick, tick_after(132)); });
    driver.then([&] { driver.clock().advance(25); });
    driver.wait_until([&] { return driver.frames() == 4; });
    driver.run();
}

// Ordinary counts, the last frames before the 32-bit wrap, a negative count (uptime past 2^31 ms) and
// the most negative one.
INSTANTIATE_TEST_SUITE_P(TickCounts, FramePacing,
                         ::testing::Values(0, 1000, INT32_MAX - 60, INT32_MAX, -5, INT32_MIN));

TEST(FrameLoop, ClosingEndsTheLoopWithoutAnotherFrame)
{
    WindowDriver driver;
    float startX = 0;
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.then([&] { driver.click("cmdOrbit"); });
    driver.then([&] {
        startX = driver.window().world().astX[1];
        driver.clock().advance(FRAME_MS);  // a frame is due...
        driver.window().close();           // ...but the window goes first
    });
    driver.run();

    EXPECT_EQ(driver.frames(), 1);
    EXPECT_EQ(driver.window().world().astX[1], startX);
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
    QTimer::singleShot(0, &window, [&] {
        window.findChild<QPushButton*>(QStringLiteral("cmdOrbit"))->click();
        elapsed.start();
    });
    QTimer::singleShot(300, &window, [&] { window.close(); });
    window.run();

    // A frame every 25 ms or later, each found by a few clock readings. A loop that polled would read
    // the clock hundreds of thousands of times in 300 ms.
    const auto bound = 5 * (elapsed.elapsed() / FRAME_MS + 1) + 50;
    EXPECT_LE(clock.reads, bound) << "after " << frames << " frames";
    EXPECT_GE(frames, 2);
    // The check at the window's opening, then at most one frame per 25 ms since the start.
    EXPECT_LE(frames, elapsed.elapsed() / FRAME_MS + 1 + 1);
}

/// The window's timers that are running, by name: none while nothing can change what is shown.
std::string running_timers(MainWindow& window)
{
    std::string names;
    for (const QTimer* timer : window.findChildren<QTimer*>()) {
        if (timer->isActive()) {
            names += (timer->objectName().isEmpty() ? QStringLiteral("(unnamed)") : timer->objectName())
                         .toStdString();
            names += ' ';
        }
    }
    return names;
}

// Key events tell of each arrow going down (the offscreen platform: the window's own), so before a start
// nothing of ours wakes the program; an arrow wakes the pan tick at once, which sleeps again once the
// arrow is up and its line said. With no asteroid the frames stop too; with some they go on.
TEST(Asleep, NothingOfOursRunsUntilAnArrowOrAStartHasWork)
{
    WindowDriver driver;
    auto expect_asleep = [&](const char* when) { EXPECT_EQ(running_timers(driver.window()), "") << when; };
    driver.wait_until([&] { return driver.frames() == 1; });
    driver.wait_real_ms();
    driver.then([&] {
        expect_asleep("before anything");
        EXPECT_EQ(driver.frames(), 1);
        QTest::keyPress(driver.window().windowHandle(), Qt::Key_Right);
    });
    // The first tick comes as the press is taken in, not a tick later.
    driver.wait_until([&] { return driver.window().world().viewX == -PAN_STEP; });
    driver.then([&] { QTest::keyRelease(driver.window().windowHandle(), Qt::Key_Right); });
    driver.wait_until([&] { return running_timers(driver.window()).empty(); });
    driver.then([&] {
        EXPECT_EQ(driver.window().world().viewX, -PAN_STEP);
        EXPECT_EQ(driver.control<Announcer>("announcer")->line(), QStringLiteral("Visuale 100 a destra"));
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("0"));
        driver.click("cmdOrbit");
        EXPECT_TRUE(driver.window().world().simulating);
    });
    // The start's line waits for the gap after the pan's, the picture's new description for its second:
    // the tick stays for them, and the frames for the description, as either would write it; no longer.
    driver.then([&] {
        EXPECT_EQ(running_timers(driver.window()), "tastiera frameDue ");
        driver.clock().advance(Canvas::DESCRIBE_MS);
    });
    driver.wait_until([&] { return running_timers(driver.window()).empty(); });
    driver.then([&] { driver.clock().advance(5 * FRAME_MS); });
    driver.wait_real_ms();
    driver.then([&] {
        expect_asleep("started with no asteroid");
        EXPECT_EQ(driver.control<Announcer>("announcer")->line(), start_line(1, 0));
        EXPECT_EQ(driver.frames(), 2)
            << "frames with nothing to move, after the one due with the description";
        driver.control<QLineEdit>("Text1")->setText(QStringLiteral("3"));
        driver.click("cmdOrbit");
    });
    driver.next_frame();
    driver.next_frame();
    driver.then([&] { EXPECT_EQ(driver.frames(), 4); });
    driver.run();
}

}  // namespace
