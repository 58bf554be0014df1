#pragma once

#include "sim/shapes.h"
#include "ui/scene_painter.h"

#include <QWidget>

/// The black field under every control: paints the border, the stars and the asteroids from the shape
/// records, which it only reads. Repaint it with update() once per frame, not per shape.
class Canvas final : public QWidget {
    Q_OBJECT
  public:
    Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ShapePools& m_shapes;
    const LogicalScale& m_scale;
    DiscCache m_discs;
};
