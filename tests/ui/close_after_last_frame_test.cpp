// SPDX-License-Identifier: MIT
// A held close: the window stays open until its next update request (the compositor's answer to its
// last frame), closes inside that delivery, and closes anyway where no request comes.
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

/// Counts the window's update requests, and notes how many had come when the widget was hidden;
/// installed after the gate, it sees each request first. With `swallow`, no request reaches the gate.
class UpdateRequestWatch final : public QObject {
  public:
    UpdateRequestWatch(QWidget& widget, bool swallow) : m_swallow(swallow)
    {
        widget.windowHandle()->installEventFilter(this);
        widget.installEventFilter(this);
    }
    int requests = 0;
    int requestsAtHide = -1;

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
        return false;
    }

  private:
    bool m_swallow;
};

/// Shown, with a held close that gives up after `maxWaitMs`.
struct Shown {
    HeldWindow window;
    explicit Shown(int maxWaitMs = CloseAfterLastFrame::MAX_WAIT_MS)
    {
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.gate = new CloseAfterLastFrame(window, maxWaitMs);
        QCoreApplication::processEvents();  // whatever the first paint asked for
    }
};

TEST(CloseAfterLastFrame, WaitsForTheNextUpdateRequestAndClosesWithinIt)
{
    Shown shown(600000);  // only the update request can close it within the test's time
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
    EXPECT_GE(waited.elapsed(), CloseAfterLastFrame::MAX_WAIT_MS);
    EXPECT_GE(watch.requests, 1) << "the held close asked for no update";
    EXPECT_EQ(shown.window.acceptedCloses, 1);
}

}  // namespace
