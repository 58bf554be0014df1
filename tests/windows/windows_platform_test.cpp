// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Taken before <windows.h>, which defines VK_LEFT and its siblings as macros.
constexpr int OUR_LEFT = platform::VK_LEFT;
constexpr int OUR_RIGHT = platform::VK_RIGHT;
}  // namespace

#include <windows.h>

namespace {

// A key press or release as the keyboard makes it, through the system's input queue.
void send_key(WORD virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

TEST(WindowsKeyState, HeldAndTappedArrowsCountWithoutAWindow)
{
    const std::unique_ptr<platform::WholeKeyboard> keys = platform::open_windows_key_state();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->sees_every_press());
    const int right = OUR_RIGHT;
    const int left = OUR_LEFT;
    // The codes the panning timer asks for are Windows' own.
    ASSERT_EQ(right, VK_RIGHT);
    ASSERT_EQ(left, VK_LEFT);
    keys->query(right);  // forget any press before the test
    EXPECT_EQ(keys->query(right), 0);

    send_key(VK_RIGHT, true);
    // Bit 15 while held, however often it is asked for.
    EXPECT_NE(keys->query(right) & 0x8000, 0);
    EXPECT_NE(keys->query(right) & 0x8000, 0);
    EXPECT_EQ(keys->query(left), 0);
    send_key(VK_RIGHT, false);
    EXPECT_EQ(keys->query(right) & 0x8000, 0);

    // A tap over before the query still counts (bit 0), once.
    keys->query(left);
    send_key(VK_LEFT, true);
    send_key(VK_LEFT, false);
    EXPECT_NE(keys->query(left), 0);
    EXPECT_EQ(keys->query(left), 0);
}

// Runs what the thread's queue holds, as the event loop does between its waits.
void dispatch_pending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
        DispatchMessageW(&message);
    }
}

// Waits, dispatching as the event loop does, up to 5 s for `told` to reach `count`, then a moment more
// for whatever else is on its way.
void dispatch_until(const int& told, int count)
{
    const DWORD deadline = GetTickCount() + 5000;
    while (told < count && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        dispatch_pending();
    }
    Sleep(50);
    dispatch_pending();
}

TEST(WindowsKeyState, TellsOfEachArrowGoingDownThroughTheMessageQueue)
{
    std::unique_ptr<platform::WholeKeyboard> keys = platform::open_windows_key_state();
    ASSERT_NE(keys, nullptr);
    int told = 0;
    ASSERT_TRUE(keys->tell_arrow_presses([&] { ++told; }));
    dispatch_pending();

    // Key events and how many arrow presses each tells of: releases, other keys and a modifier tell
    // nothing; each press of each arrow tells once, auto-repeat included.
    struct Case {
        WORD key;
        bool down;
        int told;
    };
    const Case cases[] = {
        {VK_LEFT, true, 1},   {VK_LEFT, false, 0}, {VK_UP, true, 1},     {VK_UP, false, 0},
        {VK_RIGHT, true, 1},  {VK_RIGHT, true, 1}, {VK_RIGHT, false, 0}, {VK_DOWN, true, 1},
        {VK_DOWN, false, 0},  {'A', true, 0},      {'A', false, 0},      {VK_SHIFT, true, 0},
        {VK_SHIFT, false, 0}, {VK_SPACE, true, 0}, {VK_SPACE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.down ? " down" : " up"));
        told = 0;
        send_key(c.key, c.down);
        dispatch_until(told, c.told);
        EXPECT_EQ(told, c.told);
    }

    // The key state that the news wakes the tick to ask already holds the press: a tap over before
    // the news is read counts, once.
    keys->query(OUR_LEFT);
    told = 0;
    send_key(VK_LEFT, true);
    send_key(VK_LEFT, false);
    dispatch_until(told, 1);
    ASSERT_EQ(told, 1);
    EXPECT_NE(keys->query(OUR_LEFT), 0);
    EXPECT_EQ(keys->query(OUR_LEFT), 0);

    // Gone, it hears nothing more and calls nobody. The system updates the key state before it hands
    // the input on: once the state shows the press, its news would be in the queue.
    keys.reset();
    told = 0;
    send_key(VK_LEFT, true);
    const DWORD deadline = GetTickCount() + 5000;
    while ((GetAsyncKeyState(VK_LEFT) & 0x8000) == 0 && GetTickCount() < deadline) {
        Sleep(10);
    }
    send_key(VK_LEFT, false);
    dispatch_pending();
    EXPECT_EQ(told, 0);
}

TEST(WindowsClock, IsTheSystemTickCount)
{
    platform::SystemClock clock;
    const auto before = static_cast<int32_t>(GetTickCount());
    const int32_t now = clock.tick_count();
    const auto after = static_cast<int32_t>(GetTickCount());
    EXPECT_GE(platform::ticks_between(before, now), 0);
    EXPECT_GE(platform::ticks_between(now, after), 0);
    // The count moves in steps of the system timer (up to 16 ms on Windows).
    Sleep(100);
    EXPECT_GE(platform::ticks_between(now, clock.tick_count()), 80);
}

}  // namespace
