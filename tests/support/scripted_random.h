// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace fixtures {

/// A random source that hands out a fixed sequence, to pin which draw feeds which value.
/// Running past the end throws std::out_of_range, so an extra draw shows up as a test failure.
class ScriptedRandom final : public platform::RandomSource {
  public:
    explicit ScriptedRandom(std::vector<float> values) : m_values(std::move(values)) {}
    float next_uniform() override;
    /// Draws taken so far.
    std::size_t draws() const { return m_next; }

  private:
    std::vector<float> m_values;
    std::size_t m_next = 0;
};

/// A draw r in [0, 1) for which floor(r x n) is k: the middle of the k-th of n equal slices.
float draw_for(int k, int n);

}  // namespace fixtures
