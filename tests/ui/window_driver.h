// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/key_state.h"
#include "sim/shapes.h"
#include "ui/key_input.h"
#include "ui/main_window.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

/// Drives the real frames: the window runs as in the program, and the steps of a script run one per
/// wake-up inside its event dispatch, between frames, as user actions do. Frames come when the test
/// moves the manual clock on. The keys are the program's KeyInput, fed by QTest's key events, unless the
/// test hands in a key state of its own.
class WindowDriver : public QObject {
  public:
    explicit WindowDriver(int32_t startTick = 1000);
    explicit WindowDriver(platform::KeyState& keys, int32_t startTick = 1000);

    /// An action, run once.
    void then(std::function<void()> action);
    /// Waits (the loop going on) until `condition` is true; fails the test after a few seconds.
    void wait_until(std::function<bool()> condition);
    /// Lets the loop run on for `ms` of real time: long enough, at 40 ms, for the frame timer (which
    /// runs on the real clock) to have fired and looked at the manual one.
    void wait_real_ms(int ms = 40);
    /// Moves the clock on by a frame and waits until that frame has begun.
    void next_frame();
    /// Runs the window with the script; the window is closed after the last step. Returns when the
    /// event loop has ended.
    void run();

    MainWindow& window() { return *m_window; }
    platform::ManualClock& clock() { return m_clock; }
    int frames() const { return m_frames; }

    /// A control of the window by its name.
    template <typename T = QWidget>
    T* control(const char* name)
    {
        return m_window->findChild<T*>(QLatin1String(name));
    }
    void click(const char* buttonName);
    /// One tick of the panning timer, at once, between its own.
    void pan_tick();
    /// The canvas alone, without the controls above it.
    QImage grab_canvas();

  private:
    WindowDriver(platform::KeyState* keys, int32_t startTick);
    void poll();

    platform::ManualClock m_clock;
    std::unique_ptr<KeyInput> m_keyInput;  ///< when the test brings no key state
    std::unique_ptr<MainWindow> m_window;
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    int m_waited = 0;
    int m_frames = 0;
    QTimer m_poll;
};

/// The panel open: the frame, "INIZIO" and "Chiudi Opzioni" shown, "OPZIONI" hidden.
void expect_panel_open(WindowDriver& driver);
/// The panel closed: the frame, "INIZIO" and "Chiudi Opzioni" hidden, "OPZIONI" shown.
void expect_panel_closed(WindowDriver& driver);

/// A shape colour as the canvas paints it, to compare with pixels.
constexpr QRgb pixel_of(Rgb colour)
{
    return qRgb(colour.r, colour.g, colour.b);
}
inline constexpr QRgb YELLOW_PIXEL = pixel_of(YELLOW);      ///< a star's inside
inline constexpr QRgb SILVER_PIXEL = pixel_of(SILVER);      ///< an asteroid at its start
inline constexpr QRgb BORDER_PIXEL = pixel_of(LIGHT_BLUE);  ///< the universe's outline

/// How many pixels of `image` inside `area` are exactly `colour`.
int count_colour(const QImage& image, QRgb colour, QRect area = {});
