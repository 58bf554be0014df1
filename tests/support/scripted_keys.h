// SPDX-License-Identifier: MIT
#pragma once

#include "platform/key_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace fixtures {

/// A key state the test sets by hand, for the window's pan tick as ManualClock is for its frames: a
/// held key answers as the real one does (bit 15) until released. Counts the queries, so a test can
/// wait for a tick instead of for a time.
class ScriptedKeys final : public platform::KeyState {
  public:
    void hold(int virtualKey) { m_held.at(index(virtualKey)) = true; }
    void release(int virtualKey) { m_held.at(index(virtualKey)) = false; }
    int16_t query(int virtualKey) override;
    /// How many times `virtualKey` has been asked for.
    long queries(int virtualKey) const { return m_queries.at(index(virtualKey)); }

  private:
    static size_t index(int virtualKey) { return static_cast<size_t>(virtualKey); }

    std::array<bool, 256> m_held{};
    std::array<long, 256> m_queries{};
};

}  // namespace fixtures
