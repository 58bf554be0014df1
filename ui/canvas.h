#pragma once

#include "sim/shapes.h"
#include "ui/scene_painter.h"

#include <QRegion>
#include <QWidget>

#include <array>

/// The black field under every control: paints the border, the stars and the asteroids from the shape
/// records, which it only reads.
class Canvas final : public QWidget {
    Q_OBJECT
  public:
    Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent);

    /// Schedules one repaint of what changed since the last call: the old and new places of the bodies
    /// that moved, appeared or vanished, or everything when the border or the scale changed. Call it
    /// after each frame, pan, zoom or start, not per shape.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    /// The canvas less the opaque controls above it: nothing painted there could be seen.
    QRegion uncovered() const;

    const ShapePools& m_shapes;
    const LogicalScale& m_scale;
    DiscCache m_discs;

    // What the last refresh() saw: each body's shape and where it is drawn, the border and the scale.
    struct Seen {
        ShapeRecord shape;
        QRect extent;
    };
    std::array<Seen, STAR_SHAPES + ASTEROID_SHAPES> m_seen{};
    ShapeRecord m_border;
    LogicalScale m_lastScale{0, 0};
};
