// SPDX-License-Identifier: MIT
#include "tests/support/scripted_random.h"

#include <stdexcept>
#include <string>

namespace fixtures {

float ScriptedRandom::next_uniform()
{
    if (m_next >= m_values.size()) {
        throw std::out_of_range("ScriptedRandom: draw " + std::to_string(m_next + 1) + " of a script of " +
                                std::to_string(m_values.size()));
    }
    return m_values[m_next++];
}

float draw_for(int k, int n)
{
    return static_cast<float>((k + 0.5) / n);
}

}  // namespace fixtures
