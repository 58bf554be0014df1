#include "platform/key_state.h"

#include <gtest/gtest.h>

namespace {

using platform::TrackedKeyState;
using platform::VK_LEFT;
using platform::VK_RIGHT;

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

}  // namespace
