// SPDX-License-Identifier: MIT
// A held close: the window stays open until its next update request (the compositor's answer to its
// last frame), or until it is exposed again (a late answer), closes inside that delivery, and closes
// anyway where neither comes: soon where the window is off the screen, later where it is on it, or was
// until a moment ago.
#include "ui/close_after_last_frame.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

/// A window that closes as the program's does: through the held close, once it has one.
class HeldWindow final : public QWidget {
  public:
    CloseAfterLastFrame* gate = nullptr;
    int acceptedCloses = 0;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (gate != nullptr && gate->holds_close()) {
            event->ignore();
            return;
        }
        event->accept();
        ++acceptedCloses;
    }
};

/// Counts the window's update requests and the widget's paints, and notes how many requests had come
/// when the widget was hidden; installed after the gate, it sees each request first. With `swallow`, no
/// request reaches the gate.
class UpdateRequestWatch final : public QObject {
  public:
    UpdateRequestWatch(QWidget& widget, bool swallow) : m_swallow(swallow)
    {
        widget.windowHandle()->installEventFilter(this);
        widget.installEventFilter(this);
    }
    int requests = 0;
    int requestsAtHide = -1;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched->isWindowType()) {
            ++requests;
            return m_swallow;
        }
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            requestsAtHide = requests;
        }
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints;
        }
        return false;
    }

  private:
    bool m_swallow;
};

/// Shown, with a held close that gives up after the waits given.
struct Shown {
    HeldWindow window;
    explicit Shown(int offScreenWaitMs = CloseAfterLastFrame::OFF_SCREEN_WAIT_MS,
                   int onScreenWaitMs = CloseAfterLastFrame::ON_SCREEN_WAIT_MS)
    {
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.gate = new CloseAfterLastFrame(window, offScreenWaitMs, onScreenWaitMs);
        QCoreApplication::processEvents();  // whatever the first paint asked for
    }
};

TEST(CloseAfterLastFrame, WaitsForTheNextUpdateRequestAndClosesWithinIt)
{
    Shown shown(600000, 600000);  // only the update request can close it within the test's time
    UpdateRequestWatch watch(shown.window, false);
    EXPECT_FALSE(shown.window.close()) << "closed before any update request";
    EXPECT_TRUE(shown.window.isVisible());
    EXPECT_FALSE(shown.window.close()) << "a second close while the first waits";

    QTRY_VERIFY_WITH_TIMEOUT(!shown.window.isVisible(), 60000);
    EXPECT_EQ(watch.requestsAtHide, 1) << "the window hid at no update request's delivery";
    EXPECT_EQ(shown.window.acceptedCloses, 1);
    // Once closed, a close is not held again (the window shown anew, as a test may).
    shown.window.show();
    EXPECT_TRUE(shown.window.close());
    EXPECT_EQ(shown.window.acceptedCloses, 2);
}

TEST(CloseAfterLastFrame, ClosesAfterTheLongestWaitWhereNoUpdateRequestComes)
{
    Shown shown;
    UpdateRequestWatch watch(shown.window, true);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(shown.window.close());
    QTRY_VERIFY_WITH_TIMEOUT(!shown.window.isVisible(), 60000);
    EXPECT_GE(waited.elapsed(), CloseAfterLastFrame::ON_SCREEN_WAIT_MS) << "the window is on the screen";
    EXPECT_GE(watch.requests, 1) << "the held close asked for no update";
    EXPECT_EQ(shown.window.acceptedCloses, 1);
}

// No update request comes: the wait is the long one while the window is exposed, and while it was until
// less than that long ago (Qt 6.4's Wayland plugin counts a window unexposed once an answer is 100 ms
// late); the short one once it has been unexposed longer, or where it was never exposed. Here, without
// a compositor, a window is unexposed by hiding it; its close is held all the same.
TEST(CloseAfterLastFrame, WaitsLongerWhereTheWindowIsOrWasJustNowExposed)
{
    constexpr int OFF_MS = 100;
    constexpr int ON_MS = 1500;
    enum class Before { Exposed, UnexposedJustNow, UnexposedLongerThanTheLongWait, NeverExposed };
    const struct {
        const char* name;
        Before before;
        bool longWait;
    } cases[] = {
        {"exposed", Before::Exposed, true},
        {"unexposed just now", Before::UnexposedJustNow, true},
        {"unexposed longer than the long wait", Before::UnexposedLongerThanTheLongWait, false},
        {"never exposed", Before::NeverExposed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldWindow window;
        window.resize(200, 100);
        if (c.before == Before::NeverExposed) {
            window.winId();  // the native window, never shown
        } else {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        window.gate = new CloseAfterLastFrame(window, OFF_MS, ON_MS);
        UpdateRequestWatch watch(window, true);
        if (c.before == Before::UnexposedJustNow || c.before == Before::UnexposedLongerThanTheLongWait) {
            window.hide();
            QTRY_VERIFY(!window.windowHandle()->isExposed());
        }
        if (c.before == Before::UnexposedLongerThanTheLongWait) {
            QTest::qWait(ON_MS + 100);
        }
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(window.close());
        QTRY_COMPARE_WITH_TIMEOUT(window.acceptedCloses, 1, 60000);
        const qint64 ms = waited.elapsed();
        if (c.longWait) {
            EXPECT_GE(ms, ON_MS);
        } else {
            EXPECT_GE(ms, OFF_MS);
            EXPECT_LT(ms, ON_MS) << "the long wait where the short one was due";
        }
        EXPECT_GE(watch.requests, 1) << "the held close asked for no update";
        EXPECT_FALSE(window.isVisible());
    }
}

// Qt 6.4 passes on an answer more than 100 ms late as the window exposed again, with no update request:
// the close ends there, before the window paints for it.
TEST(CloseAfterLastFrame, ClosesWhereTheWindowIsExposedAgainWhileItWaits)
{
    constexpr int LONG_WAIT_MS = 600000;  // only the exposure can close it within the test's time
    Shown shown(LONG_WAIT_MS, LONG_WAIT_MS);
    UpdateRequestWatch watch(shown.window, true);
    shown.window.hide();
    QTRY_VERIFY(!shown.window.windowHandle()->isExposed());
    EXPECT_FALSE(shown.window.close());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.window.acceptedCloses, 0) << "closed before the exposure";

    const int paintsBefore = watch.paints;
    shown.window.show();
    QTRY_COMPARE_WITH_TIMEOUT(shown.window.acceptedCloses, 1, 60000);
    EXPECT_FALSE(shown.window.isVisible());
    EXPECT_EQ(watch.paints, paintsBefore) << "painted for the exposure before it closed";
}

}  // namespace
