// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

/// A source of uniform single-precision numbers in [0, 1), one per call.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual float next_uniform() = 0;
};

/// PCG32 (XSH-RR variant) from one fixed seed: the same sequence on every launch, never reseeded.
/// A draw keeps the top 24 bits of the output, so it is k / 2^24 exactly: never 1.0 after rounding.
class Pcg32Random final : public RandomSource {
  public:
    Pcg32Random();
    float next_uniform() override;
    uint32_t next_u32();

  private:
    uint64_t m_state = 0;
    uint64_t m_increment;
};

}  // namespace platform
