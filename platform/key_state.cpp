// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

namespace platform {

namespace {
bool in_range(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < 256;
}
}  // namespace

int16_t TrackedKeyState::query(int virtualKey)
{
    if (!in_range(virtualKey)) {
        return 0;
    }
    Key& key = m_keys[static_cast<size_t>(virtualKey)];
    // Bit 15: held now; bit 0: pressed since the previous query.
    int16_t result = 0;
    if (key.held) {
        result = static_cast<int16_t>(0x8000u);
    }
    if (key.pressedSinceQuery) {
        result = static_cast<int16_t>(result | 1);
    }
    key.pressedSinceQuery = false;
    return result;
}

void TrackedKeyState::key_pressed(int virtualKey, bool autoRepeat)
{
    if (!in_range(virtualKey) || autoRepeat) {
        return;
    }
    Key& key = m_keys[static_cast<size_t>(virtualKey)];
    key.held = true;
    key.pressedSinceQuery = true;
}

void TrackedKeyState::key_released(int virtualKey, bool autoRepeat)
{
    if (!in_range(virtualKey) || autoRepeat) {
        return;
    }
    m_keys[static_cast<size_t>(virtualKey)].held = false;
}

void TrackedKeyState::focus_lost()
{
    // A key released while another window had the focus sends us nothing: forget it rather than pan
    // for ever. Presses not yet queried are kept, so a quick tap still counts once.
    for (Key& key : m_keys) {
        key.held = false;
    }
}

bool PolledKeyboard::needs_keymap(int virtualKey) const
{
    return !m_read || (in_range(virtualKey) && m_askedSinceRead[static_cast<size_t>(virtualKey)]);
}

void PolledKeyboard::keymap_read(const std::array<uint8_t, 32>& keymap)
{
    m_keymap = keymap;
    m_askedSinceRead.fill(false);
    m_read = true;
}

void PolledKeyboard::key_pressed(int keyCode)
{
    if (in_range(keyCode)) {
        m_pressedSinceAnswer[static_cast<size_t>(keyCode)] = true;
    }
}

int16_t PolledKeyboard::answer(int virtualKey, int keyCode)
{
    if (!in_range(virtualKey) || !in_range(keyCode)) {
        return 0;
    }
    m_askedSinceRead[static_cast<size_t>(virtualKey)] = true;
    const auto code = static_cast<size_t>(keyCode);
    const bool held = ((m_keymap[code / 8] >> (code % 8)) & 1u) != 0;
    int16_t result = held ? static_cast<int16_t>(0x8000u) : int16_t{0};
    if (m_pressedSinceAnswer[code]) {
        result = static_cast<int16_t>(result | 1);
        m_pressedSinceAnswer[code] = false;
    }
    return result;
}

bool ServerKeyboard::take_arrow_presses()
{
    m_server.read_socket();
    return take_queued_presses();
}

int16_t ServerKeyboard::query(int virtualKey)
{
    const int code = m_server.key_code(virtualKey);
    if (code == 0) {
        return 0;
    }
    if (m_keys.needs_keymap(virtualKey)) {
        m_keys.keymap_read(m_server.read_keymap());
        // After the read, whose round trip brought in every event sent before it: a press the keymap
        // shows held is counted with it, not again at the next tick. Once a tick, from what the round
        // trip queued: asking the connection again for each key would only find it empty.
        take_queued_presses();
    }
    return m_keys.answer(virtualKey, code);
}

bool ServerKeyboard::take_queued_presses()
{
    bool arrow = false;
    while (const std::optional<ServerKeyPress> press = m_server.next_queued_press()) {
        if (press->autoRepeat) {
            continue;
        }
        const int keyCode = press->keyCode;
        m_keys.key_pressed(keyCode);
        for (const int virtualKey : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
            arrow = arrow || (keyCode != 0 && m_server.key_code(virtualKey) == keyCode);
        }
    }
    return arrow;
}

}  // namespace platform
