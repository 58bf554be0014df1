// SPDX-License-Identifier: MIT
#include "tests/support/scripted_keys.h"

namespace fixtures {

int16_t ScriptedKeys::query(int virtualKey)
{
    ++m_queries.at(index(virtualKey));
    return m_held.at(index(virtualKey)) ? static_cast<int16_t>(0x8000u) : int16_t{0};
}

}  // namespace fixtures
