// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace {

using platform::KeyServer;
using platform::PolledKeyboard;
using platform::ServerKeyboard;
using platform::ServerKeyPress;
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

// The X server's side, recorded: what it sends goes to the socket, a read of the socket or the keymap's
// round trip moves it to the queue, and the keymap is what is held at the read.
class RecordedServer final : public KeyServer {
  public:
    static constexpr int UP_CODE = 111;
    static constexpr int DOWN_CODE = 116;
    static constexpr int SHIFT_CODE = 50;

    void press(int code, bool autoRepeat = false)
    {
        m_held.insert(code);
        m_socket.push_back({code, autoRepeat});
    }
    void release(int code) { m_held.erase(code); }
    int keymap_reads() const { return m_reads; }

    void read_socket() override
    {
        m_queue.insert(m_queue.end(), m_socket.begin(), m_socket.end());
        m_socket.clear();
    }
    std::optional<ServerKeyPress> next_queued_press() override
    {
        if (m_queue.empty()) {
            return std::nullopt;
        }
        const ServerKeyPress press = m_queue.front();
        m_queue.pop_front();
        return press;
    }
    std::array<uint8_t, 32> read_keymap() override
    {
        ++m_reads;
        read_socket();
        std::array<uint8_t, 32> keymap{};
        for (const int code : m_held) {
            keymap[static_cast<size_t>(code / 8)] |= static_cast<uint8_t>(1u << (code % 8));
        }
        return keymap;
    }
    int key_code(int virtualKey) override
    {
        switch (virtualKey) {
            case VK_LEFT:
                return LEFT_CODE;
            case VK_UP:
                return UP_CODE;
            case VK_RIGHT:
                return RIGHT_CODE;
            case VK_DOWN:
                return DOWN_CODE;
            default:
                return 0;
        }
    }

  private:
    std::set<int> m_held;
    std::deque<ServerKeyPress> m_socket;
    std::deque<ServerKeyPress> m_queue;
    int m_reads = 0;
};

// One thing that happens, in order: the user's hand, the connection's news, or a tick of the panning
// timer, which asks for the four arrows (in its order) and must find the left arrow's answer.
struct Event {
    enum What { Press, Repeat, Release, News, Tick } what;
    int code = LEFT_CODE;  ///< Press, Repeat, Release
    int16_t expected = 0;  ///< News: 1 when an arrow went down; Tick: the left arrow's answer
};

struct ServerCase {
    const char* name;
    std::vector<Event> events;
};

void PrintTo(const ServerCase& serverCase, std::ostream* out)
{
    *out << serverCase.name;
}

class ServerKeyboardScripts : public testing::TestWithParam<ServerCase> {};

TEST_P(ServerKeyboardScripts, EveryPressCountsOnceAtTheNextTick)
{
    RecordedServer server;
    ServerKeyboard keyboard(server);
    int ticks = 0;
    int number = 0;
    for (const Event& event : GetParam().events) {
        ++number;
        switch (event.what) {
            case Event::Press:
                server.press(event.code);
                break;
            case Event::Repeat:
                server.press(event.code, true);
                break;
            case Event::Release:
                server.release(event.code);
                break;
            case Event::News:
                EXPECT_EQ(keyboard.take_arrow_presses(), event.expected != 0) << "event " << number;
                break;
            case Event::Tick: {
                ++ticks;
                std::map<int, int16_t> answers;
                for (const int vk : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP}) {
                    answers[vk] = keyboard.query(vk);
                }
                EXPECT_EQ(answers[VK_LEFT], event.expected) << "event " << number;
                EXPECT_EQ(answers[VK_RIGHT], 0) << "event " << number;
                EXPECT_EQ(server.keymap_reads(), ticks) << "one read a tick, event " << number;
                break;
            }
        }
    }
}

constexpr Event NEWS_OF_AN_ARROW{Event::News, 0, 1};
constexpr Event NO_NEWS_OF_AN_ARROW{Event::News, 0, 0};
Event press(int code = LEFT_CODE)
{
    return {Event::Press, code};
}
Event repeat(int code = LEFT_CODE)
{
    return {Event::Repeat, code};
}
Event release(int code = LEFT_CODE)
{
    return {Event::Release, code};
}
Event tick(int16_t left)
{
    return {Event::Tick, 0, left};
}

INSTANTIATE_TEST_SUITE_P(
    RawEvents, ServerKeyboardScripts,
    testing::Values(
        // The press wakes the program, the tap is over before the tick reads the keymap: it counts once.
        ServerCase{"TapTakenBeforeTheReadCountsOnce",
                   {press(), release(), NEWS_OF_AN_ARROW, tick(1), tick(0)}},
        // Still held at the read: the press with the first tick, then held until let go.
        ServerCase{"HoldTakenBeforeTheReadCountsOnceThenHeld",
                   {press(), NEWS_OF_AN_ARROW, tick(HELD_AND_PRESSED), tick(HELD), release(), tick(0)}},
        // Sent while the tick was already due and not yet read: the keymap's round trip brings it.
        ServerCase{"TapBroughtByTheReadsRoundTripCountsOnce", {press(), release(), tick(1), tick(0)}},
        // Woken twice by one tap (the notifier fires again): still one press.
        ServerCase{"NewsReadTwiceCountsOnce",
                   {press(), release(), NEWS_OF_AN_ARROW, NO_NEWS_OF_AN_ARROW, tick(1), tick(0)}},
        // Two taps between two ticks, each taken as it came: one bit, one press.
        ServerCase{
            "TwoTapsInOneTickCountOnce",
            {press(), release(), NEWS_OF_AN_ARROW, press(), release(), NEWS_OF_AN_ARROW, tick(1), tick(0)}},
        // A tap after a tick's read, taken before the next: counts at the next.
        ServerCase{"TapBetweenTwoTicksCountsAtTheNext",
                   {press(), NEWS_OF_AN_ARROW, tick(HELD_AND_PRESSED), release(), press(), release(),
                    NEWS_OF_AN_ARROW, tick(1), tick(0)}},
        // The server's auto-repeat of a held key is no press, and no news.
        ServerCase{"AutoRepeatIsNoPress",
                   {press(), NEWS_OF_AN_ARROW, tick(HELD_AND_PRESSED), repeat(), NO_NEWS_OF_AN_ARROW,
                    tick(HELD), repeat(), tick(HELD), release(), tick(0)}},
        // Another key wakes nobody and leaves the arrows alone.
        ServerCase{"OtherKeysAreNoArrow",
                   {press(RecordedServer::SHIFT_CODE), release(RecordedServer::SHIFT_CODE),
                    NO_NEWS_OF_AN_ARROW, tick(0)}},
        // Each arrow is one: the news of the up arrow wakes the tick too.
        ServerCase{"EveryArrowIsNews",
                   {press(RecordedServer::UP_CODE), release(RecordedServer::UP_CODE), NEWS_OF_AN_ARROW,
                    press(RecordedServer::DOWN_CODE), release(RecordedServer::DOWN_CODE), NEWS_OF_AN_ARROW,
                    tick(0)}}),
    [](const testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
