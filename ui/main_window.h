// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/key_state.h"
#include "platform/random.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/view.h"
#include "sim/world_state.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class AlertLabel;
class Announcer;
class Canvas;
class CloseAfterLastFrame;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class PushButton;
class QTimer;

/// The program's one window. It owns the world and the shape records for the whole run. The frames run
/// from the application's event loop, on a timer that on_load() starts, so every handler runs between
/// two frames.
///
/// The controls keep the names of the original form (Text1, Command2, tastiera...), as object names
/// too, since the tests and scripts find them by those: each member says its label and role. Italian
/// names: tastiera = keyboard, bordo = border, opz = options, cmdOrbit = the start button.
class MainWindow final : public QWidget {
    Q_OBJECT
  public:
    /// Zoom clicks allowed each way from the start scale: 2^10 keeps the logical size, in single
    /// precision, far from zero and from infinity.
    static constexpr int MAX_ZOOM_STEPS = 10;

    /// The clock and the key state come from outside, so a test can drive both: the program hands in
    /// the system clock and a KeyInput, both living as long as the window.
    MainWindow(platform::Clock& clock, platform::KeyState& keys, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The whole caption: our title and the line the window has always carried.
    static QString caption();
    /// The window's accessible name: the caption as a person would read it out.
    static QString spoken_caption();

    /// The Load handler: shows the window, hides every body and starts the frames, which then run from
    /// the event loop (QApplication::exec()) until the window is closed. Returns at once.
    void on_load();
    /// The whole run: on_load(), then the application's event loop until the window is closed.
    /// Returns the event loop's exit code.
    int run();

    const WorldState& world() const { return m_world; }
    const ShapePools& shapes() const { return m_shapes; }
    const LogicalScale& scale() const { return m_scale; }

    /// Where the window's top-left goes in `available`: centred, or at the area's left or top where the
    /// window is wider or taller than the area, so its title bar and its panel stay within reach.
    static QPoint placement(const QRect& available, QSize size);

    /// For tests: the frames and the pan tick run every period from now on, as the plain loop and the
    /// form's always-running timer did, never sleeping. Call before on_load().
    void keep_timers_running();

  signals:
    /// A frame began and its tick was recorded (its passes ran if a scenario is going).
    void frame_began();
    /// The window was closed: no frame runs after this; the event loop may end.
    void unloaded();

  protected:
    /// The Unload handler: stops the frames; closing always goes ahead.
    void closeEvent(QCloseEvent* event) override;
    /// Centres the window again, frame and all, once a window manager has framed it.
    void moveEvent(QMoveEvent* event) override;
    /// In a web page, fits the window again when the browser's pixel ratio changed.
    bool event(QEvent* event) override;

  private:
    void lay_out_controls();
    void set_tab_order();
    void centre_on_screen();
    /// In a web page, once shown: the window fitted to the page's element and placed in it, at load and
    /// again whenever the element changes size (the browser's window, its zoom, a phone turned).
    void fit_to_page();

    void on_cmdOrbit_clicked();  ///< "INIZIO": checks the options and starts a scenario
    void on_opz_clicked();       ///< "OPZIONI": shows the panel again
    void on_Command3_clicked();  ///< "Chiudi Opzioni": hides the panel
    void on_Command1_clicked();  ///< "Zoom -": halves the picture
    void on_Command2_clicked();  ///< "Zoom +": doubles the picture
    void on_tastiera_timeout();  ///< the pan tick: the arrows held move the view
    /// An arrow went down: the pan tick runs, at once and then until nothing is left for it.
    void on_arrow_pressed();
    /// One pan step the way `keys` say (the arrows held, or a finger's drag), and the picture redrawn.
    void pan_view(PanKeys keys);
    /// Runs the pan tick, if it is not running, for what waits on it: a line held back, a description.
    /// Its first tick falls on the beat of the last, as the always-running timer's would.
    void keep_ticking();
    /// The picture's accessible description brought up to date, or a tick to do it once it may.
    /// `now`: the tick count, if it was just read.
    void describe_picture(std::optional<int32_t> now = std::nullopt);
    /// Says `line` through the announcer, with a tick to say it later if it is held back.
    void announce(const QString& line);
    /// Hides the panel, its two buttons and any message, and shows and focuses "OPZIONI": after a start
    /// and after "Chiudi Opzioni".
    void close_panel();

    /// The frame timer's check: a frame if 25 ms have passed since the last began, then the next wake.
    void on_frame_due();
    void run_due_frame();
    /// Arms the frame timer for when the next frame is due, while a scenario runs.
    void arm_frame_timer();
    void show_option_error(const OptionError& error);
    void clear_option_error();
    /// What a field's description says while no message stands: the limit beside it, if any.
    QString resting_description(const QLineEdit* field) const;
    void update_zoom_buttons();

    platform::Clock& m_clock;
    platform::KeyState& m_keys;  ///< the arrow keys' state, read by the pan tick
    platform::Pcg32Random m_random;
    WorldState m_world{};
    ShapePools m_shapes = laid_out_shapes();
    LogicalScale m_scale;
    double m_minSpeed = 0;  ///< of the running scenario, for the respawn
    /// "Zoom +" clicks minus "Zoom -" clicks, as the canvas and the announcer count them: the picture is
    /// 2^step times as large as at the start (the logical size 2^-step times).
    int m_zoomStep = 0;

    Canvas* m_canvas;                   ///< the picture ("Universo" to screen readers), beneath every control
    QGroupBox* m_frame1;                ///< the options panel, "Opzioni"
    QLineEdit* m_text1;                 ///< "Quanti asteroidi": how many asteroids
    QLineEdit* m_text2;                 ///< "Gravita' stelle": the stars' strength
    QLineEdit* m_text3;                 ///< "N° stelle": how many stars
    QLineEdit* m_text4;                 ///< "Velocita' minima asteroidi": the lowest starting speed
    QLineEdit* m_text5;                 ///< "Grandezza universo": the universe's size factor
    QCheckBox* m_check1;                ///< "Rinascita asteroidi ": the respawn, always disabled and clear
    QCheckBox* m_check2;                ///< "Gravita' proporzianale...": strength grows with the diameter
    QLabel* m_label4;                   ///< "max 350", beside Text1, its description
    QLabel* m_label7;                   ///< "max 30", beside Text3, its description
    PushButton* m_cmdOrbit;             ///< "INIZIO", under the panel: start
    PushButton* m_command3;             ///< "Chiudi Opzioni", under the panel: close it
    PushButton* m_opz;                  ///< "OPZIONI", while the panel is closed: open it
    PushButton* m_command1;             ///< "Zoom -"
    PushButton* m_command2;             ///< "Zoom +"
    AlertLabel* m_optionError;          ///< the message beside the panel naming a refused option
    Announcer* m_announcer;             ///< says what the user's actions did, to a screen reader
    QLineEdit* m_errorField = nullptr;  ///< the field the standing message is about
    QTimer* m_tastiera;                 ///< the 50 ms pan tick ("keyboard"), running only while needed
    QTimer* m_frameDue;                 ///< fires when the next frame is due
    CloseAfterLastFrame* m_closeAfterLastFrame = nullptr;  ///< on Wayland where needed; owned by the window
    bool m_centredWithFrame = false;
    bool m_panned = false;      ///< an arrow panned on the last tick of the panning timer
    bool m_tickQueued = false;  ///< a tick is on its way at once, for an arrow just pressed
    int32_t m_lastTickAt = 0;   ///< the tick count at the pan tick's last tick, or at the window's creation
    /// The key state cannot tell of presses (X11 without XInput 2, Windows without raw input): the pan
    /// tick asks all along.
    bool m_pollKeys = true;
    bool m_alwaysAwake = false;  ///< keep_timers_running()
};
