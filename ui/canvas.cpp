#include "ui/canvas.h"

#include <QPainter>

Canvas::Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent)
    : QWidget(parent), m_shapes(shapes), m_scale(scale)
{
    // Every pixel is painted on each update: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paint_scene(painter, size(), m_shapes, m_scale, m_discs);
}
