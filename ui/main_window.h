#pragma once

#include "platform/clock.h"
#include "platform/random.h"
#include "sim/options.h"
#include "sim/shapes.h"
#include "sim/world_state.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class AlertLabel;
class Canvas;
class KeyInput;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class PushButton;
class QTimer;

/// The program's one window. It owns the world and the shape records for the whole run; the frame loop
/// runs inside on_load() and every handler runs between two frames, inside its event dispatch.
class MainWindow final : public QWidget {
    Q_OBJECT
  public:
    /// Zoom clicks allowed each way from the start scale: 2^10 keeps the logical size, in single
    /// precision, far from zero and from infinity.
    static constexpr int MAX_ZOOM_STEPS = 10;

    explicit MainWindow(platform::Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The whole caption: our title and the line the window has always carried.
    static QString caption();

    /// The Load handler: shows the window, hides every body and runs the frame loop until the window
    /// is closed. Returns when it is.
    void on_load();

    const WorldState& world() const { return m_world; }
    const ShapePools& shapes() const { return m_shapes; }
    const LogicalScale& scale() const { return m_scale; }

    /// Where the window's top-left goes in `available`: centred, or at the area's left or top where the
    /// window is wider or taller than the area, so its title bar and its panel stay within reach.
    static QPoint placement(const QRect& available, QSize size);

  signals:
    /// A frame began and its tick was recorded (its passes ran if a scenario is going).
    void frameBegan();

  protected:
    /// The Unload handler: ends the loop; closing always goes ahead.
    void closeEvent(QCloseEvent* event) override;
    /// Centres the window again, frame and all, once a window manager has framed it.
    void moveEvent(QMoveEvent* event) override;

  private:
    void lay_out_controls();
    void set_tab_order();
    void centre_on_screen();

    void on_cmdOrbit_clicked();
    void on_opz_clicked();
    void on_Command3_clicked();
    void on_Command1_clicked();
    void on_Command2_clicked();
    void on_tastiera_timeout();

    void run_due_frame();
    void dispatch_events();
    /// Arms the frame timer to wake the dispatch `untilDue` ms from now, unless it already waits for
    /// the same frame.
    void arm_frame_timer(int32_t untilDue);
    void show_option_error(const OptionError& error);
    void clear_option_error();
    /// What a field's description says while no message stands: the limit beside it, if any.
    QString resting_description(const QLineEdit* field) const;
    void update_zoom_buttons();

    platform::Clock& m_clock;
    platform::Pcg32Random m_random;
    WorldState m_world{};
    ShapePools m_shapes = laid_out_shapes();
    LogicalScale m_scale;
    double m_minSpeed = 0;  ///< of the running scenario, for the respawn
    int m_zoomLevel =
        0;  ///< "Zoom -" clicks minus "Zoom +" clicks: the logical size is 2^level times the start's

    KeyInput* m_keys;
    Canvas* m_canvas;
    QGroupBox* m_frame1;
    QLineEdit* m_text1;
    QLineEdit* m_text2;
    QLineEdit* m_text3;
    QLineEdit* m_text4;
    QLineEdit* m_text5;
    QCheckBox* m_check1;
    QCheckBox* m_check2;
    QLabel* m_label4;  ///< "max 350", beside Text1
    QLabel* m_label7;  ///< "max 30", beside Text3
    PushButton* m_cmdOrbit;
    PushButton* m_command3;
    PushButton* m_opz;
    PushButton* m_command1;
    PushButton* m_command2;
    AlertLabel* m_optionError;
    QLineEdit* m_errorField = nullptr;  ///< the field the standing message is about
    QTimer* m_tastiera;
    QTimer* m_frameDue;        ///< wakes the dispatch when the next frame is due
    int32_t m_frameDueAt = 0;  ///< the tick m_frameDue was armed for
    bool m_centredWithFrame = false;
};
