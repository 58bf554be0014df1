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
