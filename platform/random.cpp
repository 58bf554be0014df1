// SPDX-License-Identifier: MIT
#include "platform/random.h"

namespace platform {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
// One fixed seed and stream for every launch: the sequence of scenarios repeats from run to run.
constexpr uint64_t SEED = 0x853c49e6748fea9bULL;
constexpr uint64_t STREAM = 0xda3e39cb94b95bdbULL;
}  // namespace

Pcg32Random::Pcg32Random() : m_increment((STREAM << 1u) | 1u)
{
    next_u32();
    m_state += SEED;
    next_u32();
}

uint32_t Pcg32Random::next_u32()
{
    const uint64_t old = m_state;
    m_state = old * MULTIPLIER + m_increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Pcg32Random::next_uniform()
{
    // 24 bits fill a float's significand exactly, so the result is at most 1 - 2^-24.
    return static_cast<float>(next_u32() >> 8u) * 0x1p-24f;
}

}  // namespace platform
