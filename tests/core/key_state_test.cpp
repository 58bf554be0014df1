// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

using platform::PolledKeyboard;
using platform::TrackedKeyState;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_UP;

bool pressed(TrackedKeyState& keys, int vk)
{
    return keys.query(vk) != 0;
}

TEST(TrackedKeyState, HeldKeyCountsOnEveryQueryUntilReleased)
{
    TrackedKeyState keys;
    EXPECT_FALSE(pressed(keys, VK_RIGHT));
    keys.key_pressed(VK_RIGHT, false);
    EXPECT_TRUE(pressed(keys, VK_RIGHT));
    EXPECT_TRUE(pressed(keys, VK_RIGHT));
    EXPECT_FALSE(pressed(keys, VK_LEFT));
    keys.key_released(VK_RIGHT, false);
    EXPECT_FALSE(pressed(keys, VK_RIGHT));
}

TEST(TrackedKeyState, TapBetweenTwoQueriesCountsOnce)
{
    TrackedKeyState keys;
    keys.key_pressed(VK_LEFT, false);
    keys.key_released(VK_LEFT, false);
    EXPECT_TRUE(pressed(keys, VK_LEFT));
    EXPECT_FALSE(pressed(keys, VK_LEFT));
}

TEST(TrackedKeyState, AutoRepeatChangesNothing)
{
    TrackedKeyState keys;
    // Qt sends auto-repeat as release + press pairs while the key stays down.
    keys.key_pressed(VK_RIGHT, false);
    keys.key_released(VK_RIGHT, true);
    EXPECT_TRUE(pressed(keys, VK_RIGHT));
    keys.key_pressed(VK_RIGHT, true);
    EXPECT_TRUE(pressed(keys, VK_RIGHT));
    keys.key_released(VK_RIGHT, false);
    EXPECT_FALSE(pressed(keys, VK_RIGHT));

    // A repeat press on its own is no press.
    keys.key_pressed(VK_LEFT, true);
    EXPECT_FALSE(pressed(keys, VK_LEFT));
}

TEST(TrackedKeyState, FocusLostReleasesHeldKeysButKeepsAnUnseenTap)
{
    TrackedKeyState keys;
    keys.key_pressed(VK_RIGHT, false);
    EXPECT_TRUE(pressed(keys, VK_RIGHT));
    keys.key_pressed(VK_LEFT, false);
    keys.focus_lost();
    EXPECT_FALSE(pressed(keys, VK_RIGHT));
    EXPECT_TRUE(pressed(keys, VK_LEFT));
    EXPECT_FALSE(pressed(keys, VK_LEFT));
}

TEST(TrackedKeyState, KeysOutsideTheTableAreNeverPressed)
{
    TrackedKeyState keys;
    for (const int vk : {-1, 256, 100000}) {
        keys.key_pressed(vk, false);
        EXPECT_EQ(keys.query(vk), 0) << vk;
    }
}

// The whole keyboard as an X server gives it: a keymap read once per tick and the presses reported between.
constexpr int LEFT_CODE = 113;  // the server's key codes, as on a PC keyboard
constexpr int RIGHT_CODE = 114;

std::array<uint8_t, 32> keymap_holding(std::initializer_list<int> codes)
{
    std::array<uint8_t, 32> keymap{};
    for (const int code : codes) {
        keymap[static_cast<size_t>(code / 8)] |= static_cast<uint8_t>(1u << (code % 8));
    }
    return keymap;
}

constexpr int16_t HELD = static_cast<int16_t>(0x8000u);
constexpr int16_t HELD_AND_PRESSED = static_cast<int16_t>(0x8001u);

struct Tick {
    int presses;     ///< of the left arrow, reported since the previous tick, after its read
    bool held;       ///< at this tick's read of the keymap
    int16_t answer;  ///< for the left arrow
    /// Presses reported before this tick's read: on X11 the raw press that wakes the pan tick comes in
    /// before the tick reads the keymap, and a short tap is let go by then.
    int early = 0;
};

struct TickCase {
    const char* name;
    std::vector<Tick> ticks;
};

// Names the case in test listings rather than dumping its bytes.
void PrintTo(const TickCase& tickCase, std::ostream* out)
{
    *out << tickCase.name;
}

class PolledKeyboardTicks : public testing::TestWithParam<TickCase> {};

TEST_P(PolledKeyboardTicks, AnswersEachTick)
{
    PolledKeyboard keys;
    int number = 0;
    for (const Tick& tick : GetParam().ticks) {
        ++number;
        for (int i = 0; i < tick.early; ++i) {
            keys.key_pressed(LEFT_CODE);
        }
        ASSERT_TRUE(keys.needs_keymap(VK_LEFT)) << "tick " << number;
        keys.keymap_read(tick.held ? keymap_holding({LEFT_CODE}) : keymap_holding({}));
        for (int i = 0; i < tick.presses; ++i) {
            keys.key_pressed(LEFT_CODE);
        }
        EXPECT_EQ(keys.answer(VK_LEFT, LEFT_CODE), tick.answer) << "tick " << number;
        EXPECT_EQ(keys.answer(VK_RIGHT, RIGHT_CODE), 0) << "tick " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, PolledKeyboardTicks,
    testing::Values(
        // Pressed and released between two reads: the keymap never shows it, the press does, once.
        TickCase{"TapBetweenReadsCountsOnce", {{1, false, 1}, {0, false, 0}}},
        // One bit per key: two presses before one query are one press.
        TickCase{"TwoTapsInOneTickCountOnce", {{2, false, 1}, {0, false, 0}}},
        // Held over three reads, pressed once: every tick counts, the press only with the first.
        TickCase{"HeldKeyCountsEveryTick",
                 {{1, true, HELD_AND_PRESSED}, {0, true, HELD}, {0, true, HELD}, {0, false, 0}}},
        // Held since before the program started: no press was ever seen, the keymap says enough.
        TickCase{"KeyHeldBeforeStartCounts", {{0, true, HELD}, {0, false, 0}}},
        // The press that woke the tick, reported before its read, of a tap over by then: counts once.
        TickCase{"TapReportedBeforeTheReadCountsOnce", {{0, false, 1, 1}, {0, false, 0}}},
        // ...and of a key still held at the read: the press with the first tick, then held.
        TickCase{"PressReportedBeforeTheReadOfAHeldKeyCountsOnce",
                 {{0, true, HELD_AND_PRESSED, 1}, {0, true, HELD}, {0, false, 0}}},
        // Taps one tick apart each count.
        TickCase{"TapsOnSuccessiveTicksEachCount",
                 {{1, false, 1}, {1, false, 1}, {0, false, 0}, {1, false, 1}}}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST(PolledKeyboard, OneKeymapReadServesTheFourKeysOfATick)
{
    PolledKeyboard keys;
    int reads = 0;
    for (int tick = 0; tick < 3; ++tick) {
        // In the panning timer's order.
        for (const int vk : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP}) {
            if (keys.needs_keymap(vk)) {
                keys.keymap_read(keymap_holding({RIGHT_CODE}));
                ++reads;
            }
            keys.answer(vk, vk == VK_RIGHT ? RIGHT_CODE : LEFT_CODE);
        }
    }
    EXPECT_EQ(reads, 3);
}

TEST(PolledKeyboard, CodesOutsideTheKeymapAreNeverPressed)
{
    PolledKeyboard keys;
    keys.keymap_read(keymap_holding({}));
    for (const int code : {-1, 256, 100000}) {
        keys.key_pressed(code);
        EXPECT_EQ(keys.answer(VK_LEFT, code), 0) << code;
    }
}

}  // namespace
