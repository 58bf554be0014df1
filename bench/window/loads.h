// SPDX-License-Identifier: MIT
#pragma once

// The picture loads that window_bench (the program's window) and window_floor (a bare Qt program) are
// measured on, one definition for both, the clock both time their frames with, and the switch that
// lets callgrind count the instructions of the measured span alone.

#include <cstring>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#endif

namespace bench_loads {

/// One scenario as the panel would be filled in, and what is done around the start.
struct Load {
    const char* name;
    int asteroids;    ///< "Quanti asteroidi"
    int stars;        ///< "N° stelle"
    double minSpeed;  ///< "Velocita' minima asteroidi"
    int zoomOuts;     ///< "Zoom -" clicks before the start
    int restartMs;    ///< "INIZIO" again this often, 0 never
    /// From the start to the measured span, ms: the start's own repaint and what Qt does once after it
    /// stay out, unless they belong to the load.
    int settleMs;
};

// moving: no star, so nothing is captured; every asteroid moves one to three units a frame as a 10-pixel
//   disc, and a new start every 2 s brings back the few that flew off an edge (a "Zoom -" would not: the
//   view is anchored at the universe's top-left corner, so those flying up or left leave it at any
//   zoom), so about 320 of the 360 are on the screen and moving at any time (never fewer than 265).
// tiny: the same as moving three "Zoom -" clicks out: 360 discs of 1.25 pixels crowded in the
//   universe's 125 x 88-pixel corner, nearly all of them on the screen and moving a fraction of a
//   pixel a frame.
// load: the 360 x 35 scenario, nearly every asteroid captured after the first two seconds, which are
//   measured too.
// empty: a start with nothing in it, so both timers run and nothing moves on the screen; the physics
//   has nothing to do, so the whole CPU is the window's.
inline constexpr Load LOADS[] = {
    {"moving", 360, 0, 1, 0, 2000, 1000},
    {"tiny", 360, 0, 1, 3, 2000, 1000},
    {"load", 360, 35, 3, 0, 0, 60},
    {"empty", 0, 0, 3, 0, 0, 1000},
};

/// The load named by `--load NAME` in argv, or nullptr.
inline const Load* load_from_args(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0) {
            for (const Load& load : LOADS) {
                if (std::strcmp(load.name, argv[i + 1]) == 0) {
                    return &load;
                }
            }
        }
    }
    return nullptr;
}

/// The monotonic clock in seconds: read without a system call, so that timing every frame costs the
/// measured process nothing worth counting (a thread's CPU clock takes one each time).
inline double monotonic_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Called as the measured span begins and as it ends: under `valgrind --tool=callgrind
/// --collect-atstart=no` (floor.sh) only the span's instructions are counted, every thread's; without
/// valgrind, nothing.
inline void toggle_instruction_count()
{
#ifdef BENCH_HAS_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

}  // namespace bench_loads
