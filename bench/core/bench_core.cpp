// SPDX-License-Identifier: MIT
// Cost of one frame of the simulation core against the bare cost of the maths it cannot avoid.

#include "platform/random.h"
#include "sim/simulation.h"
#include "tests/support/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using fixtures::Scene;

constexpr int MAX_ASTEROIDS = 360;
constexpr int MAX_STARS = 35;
constexpr int MAX_PAIRS = MAX_ASTEROIDS * MAX_STARS;  // 12600
// Start again now and then, so the scene keeps looking like a run of the first minute.
constexpr int RESTART_FRAMES = 2000;

/// A started scenario and a copy of it to go back to.
class FrameRunner {
  public:
    FrameRunner(int asteroids, int stars) : m_start(make(asteroids, stars)), m_scene(m_start) {}

    void frame()
    {
        calcola_attrazione(m_scene.world, m_scene.shapes, RespawnRule{});
        muovi_asteroidi(m_scene.world, m_scene.shapes);
        benchmark::ClobberMemory();
    }

    bool due_for_restart() { return ++m_frames == RESTART_FRAMES; }

    void restart()
    {
        m_scene = m_start;
        m_frames = 0;
    }

  private:
    static Scene make(int asteroids, int stars)
    {
        platform::Pcg32Random random;
        return fixtures::started_scene(asteroids, stars, random);
    }

    const Scene m_start;
    Scene m_scene;
    int m_frames = 0;
};

/// Inputs of the libm calls of one asteroid-star pair, spread like those of a running scenario.
struct PairInputs {
    double distanceSquared;  // dx^2 + dy^2, units^2
    double slope;            // dx / dy
    double bearing;          // radians
    double heading;
    double speedSquared;  // vx^2 + vy^2
    double ratio;         // vx / vy
};

std::vector<PairInputs> realistic_inputs()
{
    platform::Pcg32Random random;
    auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * random.next_uniform(); };
    std::vector<PairInputs> inputs(MAX_PAIRS);
    for (PairInputs& in : inputs) {
        const double dx = uniform(-1000, 1000);
        const double dy = uniform(-700, 700);
        const double vx = uniform(-6, 6);
        const double vy = uniform(-6, 6);
        in.distanceSquared = dx * dx + dy * dy;
        in.slope = dx / dy;
        in.bearing = uniform(-std::numbers::pi / 2, 3 * std::numbers::pi / 2);
        in.heading = uniform(-std::numbers::pi / 2, 3 * std::numbers::pi / 2);
        in.speedSquared = vx * vx + vy * vy;
        in.ratio = vx / vy;
    }
    return inputs;
}

/// The libm calls of every pair of a full frame, nothing else: sqrt, atan, sin and cos of the bearing,
/// sin and cos of the heading, sqrt, atan. Each sine is used together with its cosine, as in the pass,
/// so the compiler makes the same single sincos call of each pair that it makes there. The four are
/// not const: Benchmark 1.9 deprecates DoNotOptimize of a const value, which the compiler may optimise.
void libm_floor(const std::vector<PairInputs>& inputs)
{
    for (const PairInputs& in : inputs) {
        benchmark::DoNotOptimize(std::sqrt(in.distanceSquared));
        benchmark::DoNotOptimize(std::atan(in.slope));
        double sinBearing = std::sin(in.bearing);
        double cosBearing = std::cos(in.bearing);
        double sinHeading = std::sin(in.heading);
        double cosHeading = std::cos(in.heading);
        benchmark::DoNotOptimize(sinBearing);
        benchmark::DoNotOptimize(cosBearing);
        benchmark::DoNotOptimize(sinHeading);
        benchmark::DoNotOptimize(cosHeading);
        benchmark::DoNotOptimize(std::sqrt(in.speedSquared));
        benchmark::DoNotOptimize(std::atan(in.ratio));
    }
}

void BM_Frame(benchmark::State& state)
{
    const auto asteroids = static_cast<int>(state.range(0));
    const auto stars = static_cast<int>(state.range(1));
    FrameRunner runner(asteroids, stars);
    for (auto _ : state) {
        runner.frame();
        if (runner.due_for_restart()) {
            state.PauseTiming();
            runner.restart();
            state.ResumeTiming();
        }
    }
    const int64_t pairs = int64_t{asteroids} * stars;
    state.SetItemsProcessed(state.iterations() * pairs);
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["ns/pair"] = benchmark::Counter(static_cast<double>(state.iterations() * pairs),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"asteroids", "stars"})
    ->Args({360, 35})
    ->Args({180, 35})
    ->Args({90, 35})
    ->Args({360, 10})
    ->Args({360, 1})
    ->Args({300, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_LibmFloor(benchmark::State& state)
{
    const std::vector<PairInputs> inputs = realistic_inputs();
    for (auto _ : state) {
        libm_floor(inputs);
    }
    state.SetItemsProcessed(state.iterations() * MAX_PAIRS);
    state.counters["pairs"] = MAX_PAIRS;
}
BENCHMARK(BM_LibmFloor)->Unit(benchmark::kMicrosecond);

/// A full frame and the floor, interleaved so both see the same clock speed and caches;
/// frame/floor is the overhead of everything that is not libm.
void BM_FrameOverFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    FrameRunner runner(MAX_ASTEROIDS, MAX_STARS);
    const std::vector<PairInputs> inputs = realistic_inputs();
    Clock::duration frameTime{};
    Clock::duration floorTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        runner.frame();
        const auto t1 = Clock::now();
        libm_floor(inputs);
        const auto t2 = Clock::now();
        frameTime += t1 - t0;
        floorTime += t2 - t1;
        if (runner.due_for_restart()) {
            state.PauseTiming();
            runner.restart();
            state.ResumeTiming();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    const double frameUs = std::chrono::duration<double, std::micro>(frameTime).count() / n;
    const double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() / n;
    state.counters["frame_us"] = frameUs;
    state.counters["floor_us"] = floorUs;
    state.counters["frame/floor"] = frameUs / floorUs;
}
BENCHMARK(BM_FrameOverFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
