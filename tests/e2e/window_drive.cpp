// SPDX-License-Identifier: MIT
// Drives the real window from inside the process, for a display that takes no input from outside
// (a headless compositor): starts 360 asteroids and 35 stars, counts the frames while the window is
// shown, taps the left arrow as the compositor would deliver it to the focused window and checks the
// view pans, asks for the window to be maximised and checks it comes back to its size, then counts the frames
// again while the window is minimised and while it is hidden. Prints one line per phase; exits 1 when a check
// fails. Usage: window_drive [PHASE_SECONDS]   (the platform and display come from the environment)

#include "platform/clock.h"
#include "tests/support/process_stats.h"
#include "ui/default_font.h"
#include "ui/key_input.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bounds that only a stalled or spinning loop misses: the figures themselves are the benchmark's.
constexpr double MIN_FRAMES_PER_SECOND = 30;
constexpr double MAX_CPU_PERCENT = 80;  // of one core; the sanitizer build uses about 30 shown
// Minimised or hidden, the window paints nothing on the screen: CPU must not climb above the shown
// window's by more than the noise of a shared machine.
constexpr double MAX_CPU_RISE_PERCENT = 5;
constexpr int PAN_STEP_PIXELS = 100;

using fixtures::cpu_seconds;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double p99(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0;
    }
    std::ranges::sort(samples);
    return samples[static_cast<size_t>(std::lround(0.99 * static_cast<double>(samples.size() - 1)))];
}

/// Steps run one after another from the event dispatch of the frame loop; a step returns how long to
/// wait before the next, or a negative value to be asked again 10 ms later.
class Script {
  public:
    using Step = std::function<int()>;
    explicit Script(QObject* context) : m_context(context) {}
    void add(Step step) { m_steps.push_back(std::move(step)); }
    void start()
    {
        QTimer::singleShot(0, m_context, [this] { run(); });
    }

  private:
    void run()
    {
        if (m_next >= m_steps.size()) {
            return;
        }
        const int wait = m_steps[m_next]();
        if (wait >= 0) {
            ++m_next;
        }
        QTimer::singleShot(std::max(wait, 10), Qt::PreciseTimer, m_context, [this] { run(); });
    }

    QObject* m_context;
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const double phaseSeconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const int phaseMs = static_cast<int>(phaseSeconds * 1000);

    QApplication app(argc, argv);
    apply_default_font();
    platform::SystemClock clock;
    KeyInput keys;
    MainWindow window(clock, keys);

    std::vector<Clock::time_point> frames;
    auto* canvas = window.findChild<QWidget*>(QStringLiteral("canvas"));
    QObject::connect(&window, &MainWindow::frame_began, [&] {
        if (window.world().simulating) {
            frames.push_back(Clock::now());
            // Most asteroids are soon captured: keep the canvas asking for paints, as a busy scene does,
            // so that a compositor which has stopped sending frame callbacks is kept waited on.
            canvas->update();
        }
    });

    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::printf("FAIL: %s\n", what.c_str());
            ++failures;
        }
    };

    double phaseCpu = 0;
    double shownCpu = -1;
    Clock::time_point phaseStart;
    auto begin_phase = [&] {
        frames.clear();
        phaseCpu = cpu_seconds();
        phaseStart = Clock::now();
    };
    auto end_phase = [&](const char* name) {
        const double wall = std::chrono::duration<double>(Clock::now() - phaseStart).count();
        const double cpu = 100 * (cpu_seconds() - phaseCpu) / wall;
        std::vector<double> gaps;
        for (size_t i = 1; i < frames.size(); ++i) {
            gaps.push_back(milliseconds(frames[i] - frames[i - 1]));
        }
        const double rate = static_cast<double>(frames.size()) / wall;
        const bool exposed = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
        std::printf(
            "%s: %zu frames in %.2f s (%.1f a second), gap p99 %.2f ms, max %.2f ms, CPU %.2f%%,"
            " exposed %s\n",
            name, frames.size(), wall, rate, p99(gaps), gaps.empty() ? 0.0 : *std::ranges::max_element(gaps),
            cpu, exposed ? "yes" : "no");
        check(rate >= MIN_FRAMES_PER_SECOND, std::string(name) + ": the frame loop stalled");
        check(cpu <= MAX_CPU_PERCENT, std::string(name) + ": the frame loop spins");
        if (shownCpu < 0) {
            shownCpu = cpu;
        } else {
            check(cpu <= shownCpu + MAX_CPU_RISE_PERCENT, std::string(name) + ": CPU climbed");
        }
    };

    Script script(&window);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    script.add([&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
            if (Clock::now() > deadline) {
                check(false, "the window was never shown");
                window.close();
            }
            return -1;
        }
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("360"));
        window.findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("35"));
        window.findChild<QPushButton*>(QStringLiteral("cmdOrbit"))->click();
        check(window.world().simulating, "INIZIO started nothing");
        begin_phase();
        return phaseMs;
    });
    int32_t viewBefore = 0;
    script.add([&] {
        end_phase("shown");
        // The compositor sends key events to the window that has the keyboard focus.
        viewBefore = window.world().viewX;
        QTest::keyPress(window.windowHandle(), Qt::Key_Left);
        return 130;  // two or three ticks of the 50 ms panning timer
    });
    script.add([&] {
        QTest::keyRelease(window.windowHandle(), Qt::Key_Left);
        return 120;
    });
    script.add([&] {
        const int32_t moved = window.world().viewX - viewBefore;
        std::printf("left arrow held 130 ms: the view moved %d pixels\n", moved);
        check(moved > 0 && moved % PAN_STEP_PIXELS == 0, "the left arrow did not pan by whole steps");
        // What Qt's title bar's maximise button asks for. The compositor requires a maximised window to
        // take the size it gives; the window must survive it and come back to its fixed size.
        window.showMaximized();
        return 500;
    });
    script.add([&] {
        const QSize size = window.windowHandle()->size();
        std::printf("after a maximise: %d x %d, %s\n", size.width(), size.height(),
                    window.windowState() == Qt::WindowNoState ? "normal" : "still maximised");
        check(size == QSize(1000, 700) && window.minimumSize() == size && window.maximumSize() == size,
              "a maximise left the window another size, or resizable");
        check(window.windowState() == Qt::WindowNoState, "the window stayed maximised");
        window.showMinimized();
        begin_phase();
        return phaseMs;
    });
    script.add([&] {
        end_phase("minimised");
        window.hide();
        begin_phase();
        return phaseMs;
    });
    script.add([&] {
        end_phase("hidden");
        window.close();
        return 0;
    });
    script.start();
    window.run();
    return failures == 0 ? 0 : 1;
}
