// SPDX-License-Identifier: MIT
// The real window under an X server, measured from inside: process CPU over a run, intervals between
// frames, each frame's work before its paint, paint time per frame on the screen and into images at pixel
// ratio 1 and 2, time from launch to the first painted picture, peak memory. Figures are printed, not judged.
// Usage: window_bench [--idle | --load NAME] [--minimise] [--when-unexposed] [--seconds S] [--launched-at NS]
//   --idle            start no scenario: the window waits with its panel open
//   --load NAME       one of the loads of loads.h (moving, tiny, load, empty), as window_floor draws them;
//                     without it, 360 asteroids and 35 stars
//   --minimise        minimise the window once the scenario is started, then measure
//   --when-unexposed  after the start, wait until the window is no longer shown (run.sh unmaps it
//                     from outside), then measure
//   --launched-at     CLOCK_REALTIME in ns just before the program was started (run.sh passes it)
// Run it through run.sh, which gives it an Xvfb or a weston of its own.

#include "bench/window/loads.h"
#include "platform/clock.h"
#include "platform/display_platform.h"
#include "sim/shapes.h"
#include "tests/support/process_stats.h"
#include "ui/default_font.h"
#include "ui/key_input.h"
#include "ui/main_window.h"
#include "ui/scene_painter.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using fixtures::cpu_seconds;

/// Proportional set size now, shared pages divided among the processes that map them; 0 if unknown.
long pss_kib()
{
    return std::max(0L, fixtures::proc_kib("/proc/self/smaps_rollup", "Pss:"));
}

long long realtime_ns()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The value below which `share` of the sorted samples lie.
double quantile(std::vector<double> samples, double share)
{
    if (samples.empty()) {
        return 0;
    }
    std::ranges::sort(samples);
    const auto index = static_cast<size_t>(std::lround(share * static_cast<double>(samples.size() - 1)));
    return samples[std::min(index, samples.size() - 1)];
}

/// Times every paint of the canvas on the screen by running it from here.
class PaintTimer final : public QObject {
  public:
    std::vector<double> paintMs;  ///< each paint's time, in milliseconds
    std::vector<Clock::time_point> at;
    long long firstPaintNs = 0;
    bool recording = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inside) {
            return false;
        }
        if (firstPaintNs == 0) {
            firstPaintNs = realtime_ns();
        }
        m_inside = true;
        const auto start = Clock::now();
        watched->event(event);
        const auto took = Clock::now() - start;
        m_inside = false;
        if (recording) {
            paintMs.push_back(milliseconds(took));
            at.push_back(start);
        }
        return true;
    }

  private:
    bool m_inside = false;
};

/// Times the window's frames: each dispatch of its frame timer ("frameDue") in which a frame of a
/// scenario began, from the due check through the passes, the canvas's bookkeeping and the picture's
/// description to frame_began (the paint comes later, from the event loop). The dispatches that find no
/// frame due are left out.
class FrameTimer final : public QObject {
  public:
    std::vector<double> frameMs;  ///< each frame's time, in milliseconds
    bool recording = false;
    /// Set by frame_began while a scenario runs.
    bool began = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || m_inside) {
            return false;
        }
        m_inside = true;
        began = false;
        const double start = bench_loads::monotonic_seconds();
        watched->event(event);
        const double took = bench_loads::monotonic_seconds() - start;
        m_inside = false;
        if (recording && began) {
            frameMs.push_back(took * 1000);
        }
        return true;
    }

  private:
    bool m_inside = false;
};

/// Paint time of one frame's picture into an image at `ratio`, the cache warmed by a first paint.
std::vector<double> paint_into_image(const ShapePools& shapes, const LogicalScale& scale, qreal ratio,
                                     int times)
{
    QImage image(static_cast<int>(1000 * ratio), static_cast<int>(700 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    DiscCache cache;
    std::vector<double> took;
    for (int i = 0; i <= times; ++i) {
        QPainter painter(&image);
        const auto start = Clock::now();
        paint_scene(painter, QSizeF(1000, 700), shapes, scale, cache);
        painter.end();
        if (i > 0) {
            took.push_back(milliseconds(Clock::now() - start));
        }
    }
    return took;
}

int visible_count(const ShapeRecord* first, int count)
{
    return static_cast<int>(
        std::count_if(first, first + count, [](const ShapeRecord& s) { return s.visible; }));
}

}  // namespace

int main(int argc, char** argv)
{
    bool idle = false;
    bool minimise = false;
    bool whenUnexposed = false;
    const bench_loads::Load* load = bench_loads::load_from_args(argc, argv);
    double seconds = 10;
    long long launchedAt = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0) {
            idle = true;
        } else if (std::strcmp(argv[i], "--minimise") == 0) {
            minimise = true;
        } else if (std::strcmp(argv[i], "--when-unexposed") == 0) {
            whenUnexposed = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--launched-at") == 0 && i + 1 < argc) {
            launchedAt = std::atoll(argv[++i]);
        }
    }

    platform::use_display_platform(argc, argv);  // as the program does
    QApplication app(argc, argv);
    apply_default_font();
    platform::SystemClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);
    PaintTimer paints;
    auto* canvas = window.findChild<QWidget*>(QStringLiteral("canvas"));
    canvas->installEventFilter(&paints);
    FrameTimer frames;
    window.findChild<QTimer*>(QStringLiteral("frameDue"))->installEventFilter(&frames);

    std::vector<Clock::time_point> frameStarts;
    QObject::connect(&window, &MainWindow::frame_began, [&] {
        if (window.world().simulating) {
            frames.began = true;
            frameStarts.push_back(Clock::now());
        }
    });
    QTimer restart;
    QObject::connect(&restart, &QTimer::timeout, &window,
                     [&] { window.findChild<QPushButton*>(QStringLiteral("cmdOrbit"))->click(); });

    auto snapshot = std::make_unique<ShapePools>();
    LogicalScale snapshotScale;
    double cpuAtStart = 0;
    double cpuAtEnd = 0;
    Clock::time_point wallAtStart;
    Clock::time_point wallAtEnd;
    long peakAtEnd = 0;
    long pssAtEnd = 0;
    bool exposedAtEnd = false;

    // Measure for `seconds`, then close.
    auto measure = [&] {
        paints.recording = true;
        frames.recording = true;
        frameStarts.clear();
        bench_loads::toggle_instruction_count();
        cpuAtStart = cpu_seconds();
        wallAtStart = Clock::now();
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &window, [&] {
            // Before the memory figures: reading smaps_rollup takes the kernel a millisecond.
            cpuAtEnd = cpu_seconds();
            wallAtEnd = Clock::now();
            bench_loads::toggle_instruction_count();
            peakAtEnd = fixtures::max_rss_kib();
            pssAtEnd = pss_kib();
            exposedAtEnd = window.windowHandle()->isExposed();
            window.close();
        });
    };
    QTimer waitUnexposed;
    waitUnexposed.setInterval(10);
    QObject::connect(&waitUnexposed, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle()->isExposed()) {
            waitUnexposed.stop();
            std::printf("unexposed %.0f ms after the start\n",
                        std::chrono::duration<double, std::milli>(Clock::now() - wallAtStart).count());
            measure();
        }
    });

    // Once the window is up: start (or not), then measure.
    QTimer::singleShot(500, &window, [&] {
        if (load != nullptr) {
            window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(load->asteroids));
            window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QString::number(load->stars));
            window.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QString::number(load->minSpeed));
            for (int z = 0; z < load->zoomOuts; ++z) {
                window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }
            window.findChild<QPushButton*>(QStringLiteral("cmdOrbit"))->click();
            if (load->restartMs > 0) {
                restart.start(load->restartMs);
            }
        } else if (!idle) {
            window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("360"));
            window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("35"));
            window.findChild<QPushButton*>(QStringLiteral("cmdOrbit"))->click();
        }
        if (minimise) {
            window.showMinimized();
        }
        // The first frame of the scenario places every asteroid: keep that picture for the image paints.
        QTimer::singleShot(load != nullptr ? load->settleMs : 60, &window, [&] {
            *snapshot = window.shapes();
            snapshotScale = window.scale();
            if (whenUnexposed) {
                wallAtStart = Clock::now();
                waitUnexposed.start();
            } else {
                measure();
            }
        });
    });
    window.run();

    const double wall = std::chrono::duration<double>(wallAtEnd - wallAtStart).count();
    const double cpu = cpuAtEnd - cpuAtStart;
    std::vector<double> intervals;
    for (size_t i = 1; i < frameStarts.size(); ++i) {
        intervals.push_back(milliseconds(frameStarts[i] - frameStarts[i - 1]));
    }

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    const char* scenario = "360 asteroids, 35 stars";
    if (load != nullptr) {
        scenario = load->name;
    } else if (idle) {
        scenario = "none (panel open, nothing started)";
    }
    std::printf("scenario: %s%s\n", scenario, minimise ? ", window minimised" : "");
    std::printf("device pixel ratio: %.1f\n", window.devicePixelRatioF());
    if (launchedAt != 0 && paints.firstPaintNs != 0) {
        std::printf("launch to first painted window: %.1f ms\n",
                    static_cast<double>(paints.firstPaintNs - launchedAt) / 1e6);
    }
    std::printf("process CPU over %.1f s: %.2f%% of one core\n", wall, 100 * cpu / wall);
    std::printf("peak memory (ru_maxrss): %.1f MB; PSS at the end %.1f MB\n",
                static_cast<double>(peakAtEnd) / 1024, static_cast<double>(pssAtEnd) / 1024);
    std::printf("window shown on the screen (exposed) at the end: %s\n", exposedAtEnd ? "yes" : "no");
    if (!idle) {
        std::printf("frames: %zu, intervals median %.2f ms, p99 %.2f ms, max %.2f ms\n", frameStarts.size(),
                    quantile(intervals, 0.5), quantile(intervals, 0.99),
                    intervals.empty() ? 0.0 : *std::ranges::max_element(intervals));
        std::printf(
            "passes, canvas bookkeeping and description per frame in the window: median %.3f ms, "
            "p99 %.3f ms (wall) over %zu frames\n",
            quantile(frames.frameMs, 0.5), quantile(frames.frameMs, 0.99), frames.frameMs.size());
        // Only what changed is repainted: busy while many asteroids fly, idle once most are captured.
        std::vector<double> firstSecond;
        for (size_t i = 0; i < paints.at.size(); ++i) {
            if (paints.at[i] - wallAtStart < std::chrono::seconds(1)) {
                firstSecond.push_back(paints.paintMs[i]);
            }
        }
        std::printf(
            "on-screen paint per frame (what changed): median %.3f ms, p99 %.3f ms over %zu paints;"
            " first second: median %.3f ms, p99 %.3f ms over %zu\n",
            quantile(paints.paintMs, 0.5), quantile(paints.paintMs, 0.99), paints.paintMs.size(),
            quantile(firstSecond, 0.5), quantile(firstSecond, 0.99), firstSecond.size());
        std::printf("picture of the first frame: %d stars, %d asteroids shown\n",
                    visible_count(snapshot->star + 1, STAR_SHAPES),
                    visible_count(snapshot->asteroid + 1, ASTEROID_SHAPES));
        // Not for the loads measured against the floor, which prints no such figure.
        for (const qreal ratio : load == nullptr ? std::vector<qreal>{1.0, 2.0} : std::vector<qreal>{}) {
            const std::vector<double> took = paint_into_image(*snapshot, snapshotScale, ratio, 400);
            std::printf(
                "whole picture of the first frame into an image at ratio %.0f: median %.3f ms, p99 %.3f ms\n",
                ratio, quantile(took, 0.5), quantile(took, 0.99));
        }
    }
    return 0;
}
