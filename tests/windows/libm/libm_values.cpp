// SPDX-License-Identifier: MIT
// Prints, as hexadecimal bit patterns, what this system's mathematics library gives for the calls the
// simulation makes (sin, cos, atan, sqrt, pow to 2.0 of doubles), over inputs in the ranges it meets, and
// then the state of long runs at 360 asteroids x 35 stars frame by frame. compare.sh builds it for Linux and
// for Windows and compares the two outputs.
#include "platform/random.h"
#include "tests/support/scene.h"
#include "tests/support/state_hash.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t bits(double value)
{
    uint64_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// A simple generator of our own, so both systems get the same inputs.
uint64_t g_state = 0x9E3779B97F4A7C15ull;
double uniform()
{
    g_state = g_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(g_state >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int samples = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 40;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 1000;
    for (int i = 0; i < samples; ++i) {
        // Headings and bearings: arctangent plus 3.14159, so -pi/2 to 3pi/2; a few turns more for sin, cos.
        double angle = (uniform() * 2.0 - 0.5) * 3.14159 * (i % 10 == 0 ? 4.0 : 1.0);
        if (i % 10 == 5) {
            // Near a quarter turn, where one of the two is near zero: within 2^-10 to 2^-40 of it.
            const double quarter = 1.5707963267948966 * static_cast<int>(uniform() * 4.0 - 1.0);
            angle = quarter + std::ldexp(uniform() - 0.5, -static_cast<int>(uniform() * 30.0) - 10);
        }
        // Ratios of offsets, over many orders of magnitude and both signs; squared distances. Made with
        // ldexp, which is exact, so that both systems get the same inputs.
        const double ratio = (uniform() < 0.5 ? -1.0 : 1.0) *
                             std::ldexp(1.0 + uniform(), static_cast<int>(uniform() * 40.0) - 20);
        const double square = std::ldexp(1.0 + uniform(), static_cast<int>(uniform() * 47.0) - 13);
        std::printf("%d %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64
                    " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n",
                    i, bits(angle), bits(std::sin(angle)), bits(std::cos(angle)), bits(ratio),
                    bits(std::atan(ratio)), bits(square), bits(std::sqrt(square)),
                    bits(std::pow(ratio, 2.0)));
    }
    // Runs differ by how many draws are skipped before the start.
    for (int run = 0; run < runs; ++run) {
        platform::Pcg32Random random;
        for (int skip = 0; skip < run * 7919; ++skip) {
            random.next_uniform();
        }
        fixtures::Scene scene = fixtures::started_scene(360, 35, random);
        for (int frame = 1; frame <= frames; ++frame) {
            fixtures::run_frames(scene, 1);
            std::printf("run %d %d %016" PRIx64 "\n", run, frame,
                        fixtures::hash_state(scene.world, scene.shapes));
        }
    }
    return 0;
}
