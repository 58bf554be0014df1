// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"
#include "sim/view.h"

#include <QObject>
#include <QPointF>

#include <optional>

class QTouchEvent;
class QWidget;

/// A finger dragged across the picture pans the view in the arrows' own steps: each time the finger has
/// gone a pan step (PAN_STEP world units, on the screen as many pixels as the zoom makes of them) from
/// where the last step left it, one step the way it went, as the arrow that moves the picture so. The
/// picture follows the finger a step at a time, never in between. One finger: the first put down.
class DragPan final : public QObject {
    Q_OBJECT
  public:
    /// Listens to the touches on `canvas`, whose logical size `scale` holds (world units across its
    /// width and height); a child of it.
    DragPan(QWidget& canvas, const LogicalScale& scale);

  signals:
    /// One pan step: exactly one arrow of `keys` set.
    void stepped(PanKeys keys);
    /// The finger was lifted, or the touch taken back, after at least one step.
    void finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow(const QTouchEvent& event);
    /// The steps owed along one axis: `moved` pixels since the last step, `step` pixels a step.
    /// Emits them and returns the pixels they took up.
    double step_along(double moved, double step, bool horizontal);

    QWidget& m_canvas;
    const LogicalScale& m_scale;
    std::optional<int> m_finger;  ///< the touch point followed
    QPointF m_anchor;             ///< where the finger was at the last step, canvas pixels
    bool m_stepped = false;
};
