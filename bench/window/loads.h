#pragma once

// The picture loads that window_bench (the program's window) and window_floor (a bare Qt program) are
// measured on, one definition for both, and the measuring both use.

#include <time.h>

#include <cstring>

namespace bench_loads {

/// One scenario as the panel would be filled in, and what is done around the start.
struct Load {
    const char* name;
    int asteroids;    ///< "Quanti asteroidi"
    int stars;        ///< "N° stelle"
    double minSpeed;  ///< "Velocita' minima asteroidi"
    int zoomOuts;     ///< "Zoom -" clicks before the start
    int restartMs;    ///< "INIZIO" again this often, 0 never
};

// moving: no star captures anything, the universe fills a quarter of the window after one "Zoom -"
//   (asteroids 5 pixels wide), every asteroid moves at least one unit a frame, and a new start every
//   2.5 s brings back the few that flew off the top or the left, so about 350 stay in view and move.
// load: the 360 x 35 scenario, nearly every asteroid captured after the first two seconds.
// empty: a start with nothing in it, so both timers run and nothing moves on the screen; the physics
//   has nothing to do, so the whole CPU is the window's.
inline constexpr Load LOADS[] = {
    {"moving", 360, 0, 1, 1, 2500},
    {"load", 360, 35, 3, 0, 0},
    {"empty", 0, 0, 3, 0, 0},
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

/// CPU time of every thread of the process so far, in seconds, to the nanosecond.
inline double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// CPU time of the calling thread so far, in seconds.
inline double thread_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace bench_loads
