// SPDX-License-Identifier: MIT
// Soak run of the simulation core: many frames at the largest scenario, with starts, zooms and pan ticks
// in between, watching for non-finite numbers and for memory that grows.
// Usage: soak [FRAMES [FRAMES_PER_START]]   (defaults 100000 and 10000)
// Exits 1 when a non-finite value shows up or peak memory grows after the first scenario: by then every
// path has run once (starts, frames, pan ticks, zooms), so later growth would be a leak, not a first use.

#include "platform/clock.h"
#include "platform/random.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/simulation.h"
#include "sim/view.h"
#include "sim/world_state.h"
#include "tests/support/finite.h"
#include "tests/support/process_stats.h"
#include "tests/support/scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr long PAN_EVERY = 2;      // the 50 ms panning timer against 25 ms frames
constexpr long ZOOM_EVERY = 1000;  // frames between two zoom clicks
constexpr long CHECK_EVERY = 100;  // frames between two scans for non-finite values
constexpr long ALLOWED_GROWTH_KIB = 64;

/// Every floating-point table and scalar of the state, every shape record and the logical scale, all
/// slots included: a value that ever goes bad stays in its slot until the next start.
long count_non_finite(const fixtures::Scene& scene)
{
    return static_cast<long>(fixtures::non_finite_values(scene.world, &scene.shapes, &scene.scale).size());
}

/// The process's peak resident set (VmHWM), in KiB; -1 where /proc is not there.
long peak_rss_kib()
{
    return fixtures::proc_kib("/proc/self/status", "VmHWM:");
}

long argument(int argc, char** argv, int index, long fallback)
{
    if (argc <= index) {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    if (*end != '\0' || value <= 0) {
        std::fprintf(stderr, "soak: expected a positive whole number, got \"%s\"\n", argv[index]);
        std::exit(2);
    }
    return value;
}

/// The view travels in a square: a stretch of right, then down, left and up, with left and right held
/// together now and then (they cancel, with two redisplays).
PanKeys keys_for(long tick)
{
    PanKeys keys;
    switch ((tick / 100) % 4) {
        case 0:
            keys.right = true;
            break;
        case 1:
            keys.down = true;
            break;
        case 2:
            keys.left = true;
            break;
        default:
            keys.up = true;
            break;
    }
    if (tick % 7 == 0) {
        keys.left = keys.right = true;
    }
    return keys;
}

/// Zoom clicks go out three times, in four, out once: the scale wanders over 1/2..8 and comes back.
Zoom zoom_for(long click)
{
    const long step = click % 8;
    return step < 3 || step == 7 ? Zoom::Out : Zoom::In;
}

}  // namespace

int main(int argc, char** argv)
{
    const long frames = argument(argc, argv, 1, 100000);
    const long framesPerStart = argument(argc, argv, 2, 10000);

    Options options;
    options.asteroidCount = ASTEROID_SHAPES;
    options.starCount = STAR_SHAPES;

    // The window just opened, as the tests start from; static, as the window's world is no stack's.
    static fixtures::Scene scene = fixtures::fresh_scene();
    WorldState& world = scene.world;
    ShapePools& shapes = scene.shapes;
    LogicalScale& scale = scene.scale;
    platform::Pcg32Random random;
    platform::ManualClock clock;
    const RespawnRule respawn;

    // A first scan before any frame also brings every page of the tables in, so the peak after the
    // first frame already counts all the memory the run will ever touch.
    long nonFinite = count_non_finite(scene);
    long checks = 1;
    long starts = 0;
    long panTicks = 0;
    long zoomClicks = 0;
    long rssFirstFrame = -1;
    long rssFirstScenario = -1;
    const auto begin = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        if (frame % framesPerStart == 0) {
            start_scenario(world, shapes, options, clock.tick_count(), random);
            ++starts;
        }
        clock.advance(FRAME_MS);
        world.lastTick = clock.tick_count();
        run_frame(world, shapes, respawn);
        if (frame % PAN_EVERY == 0) {
            pan_tick(world, shapes, keys_for(panTicks++));
        }
        if (frame % ZOOM_EVERY == ZOOM_EVERY - 1) {
            zoom(world, shapes, scale, zoom_for(zoomClicks++));
        }
        // Scan just before each new start too, so no scenario's last state goes unchecked.
        if (frame % CHECK_EVERY == CHECK_EVERY - 1 || (frame + 1) % framesPerStart == 0 ||
            frame + 1 == frames) {
            nonFinite += count_non_finite(scene);
            ++checks;
        }
        if (frame == 0) {
            rssFirstFrame = peak_rss_kib();
        }
        if (frame + 1 == std::min(framesPerStart, frames)) {
            rssFirstScenario = peak_rss_kib();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const long rssEnd = peak_rss_kib();

    int shown = 0;
    for (int a = 1; a <= world.asteroidCount; ++a) {
        shown += shapes.asteroid[a].visible ? 1 : 0;
    }
    std::printf("soak: %ld frames at %d asteroids x %d stars, %ld starts, %ld pan ticks, %ld zoom clicks\n",
                frames, options.asteroidCount, options.starCount, starts, panTicks, zoomClicks);
    std::printf("non-finite values: %ld (over %ld scans of every table and shape)\n", nonFinite, checks);
    std::printf(
        "peak RSS: %ld KiB after the first frame, %ld KiB after the first scenario, %ld KiB at the end\n",
        rssFirstFrame, rssFirstScenario, rssEnd);
    std::printf("frames/s: %.0f (%.1f s), %.1f ns per asteroid-star pair\n", frames / seconds, seconds,
                seconds * 1e9 / (static_cast<double>(frames) * options.asteroidCount * options.starCount));
    std::printf("asteroids still shown at the end: %d of %d; logical scale %.0f x %.0f\n", shown,
                world.asteroidCount, scale.width, scale.height);

    bool ok = true;
    if (nonFinite != 0) {
        std::fprintf(stderr, "soak: FAILED, non-finite values in the tables or shapes\n");
        ok = false;
    }
    if (rssFirstScenario >= 0 && rssEnd - rssFirstScenario > ALLOWED_GROWTH_KIB) {
        std::fprintf(stderr, "soak: FAILED, peak memory grew by %ld KiB after the first scenario\n",
                     rssEnd - rssFirstScenario);
        ok = false;
    }
    return ok ? 0 : 1;
}
