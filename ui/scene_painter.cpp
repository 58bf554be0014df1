#include "ui/scene_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

QColor to_qcolor(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

namespace {

/// Snaps a widget-pixel coordinate to the device pixel grid.
double snap(double value, qreal ratio)
{
    return std::round(value * ratio) / ratio;
}

/// A disc filling `box` (widget pixels), its outline inside the box as the window's circle shapes draw it.
void draw_disc(QPainter& painter, const ShapeRecord& shape, QRectF box)
{
    const double pen = shape.borderWidth;
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (box.width() <= 2 * pen || box.height() <= 2 * pen) {
        // Too small for an outline and an inside: all outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(to_qcolor(shape.borderColor));
        painter.drawEllipse(box);
        return;
    }
    painter.setPen(QPen(to_qcolor(shape.borderColor), pen));
    painter.setBrush(shape.opaque ? QBrush(to_qcolor(shape.backColor)) : QBrush(Qt::NoBrush));
    painter.drawEllipse(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
}

bool finite_box(const ShapeRecord& shape)
{
    return std::isfinite(shape.left) && std::isfinite(shape.top) && std::isfinite(shape.width) &&
           std::isfinite(shape.height);
}

/// A body's box in widget pixels, never smaller than one pixel so that a body zoomed far out stays a dot.
QRectF body_box(const ShapeRecord& shape, double sx, double sy)
{
    const double width = std::max(1.0, std::fabs(shape.width * sx));
    const double height = std::max(1.0, std::fabs(shape.height * sy));
    const double centreX = (shape.left + shape.width / 2.0) * sx;
    const double centreY = (shape.top + shape.height / 2.0) * sy;
    return {centreX - width / 2, centreY - height / 2, width, height};
}

void paint_bodies(QPainter& painter, const ShapeRecord* first, int count, QRectF area, double sx, double sy,
                  qreal ratio, DiscCache& cache)
{
    for (int i = 0; i < count; ++i) {
        const ShapeRecord& shape = first[i];
        if (!shape.visible || !finite_box(shape)) {
            continue;
        }
        const QRectF box = body_box(shape, sx, sy);
        const double margin = shape.borderWidth + 1;
        if (!box.intersects(area.adjusted(-margin, -margin, margin, margin))) {
            continue;
        }
        const double deviceWidth = box.width() * ratio;
        const double deviceHeight = box.height() * ratio;
        if (deviceWidth <= DiscCache::MAX_CACHED_SIDE && deviceHeight <= DiscCache::MAX_CACHED_SIDE) {
            const QImage& image = cache.disc(shape, deviceWidth, deviceHeight, ratio);
            const double pad = DiscCache::PADDING / ratio;
            painter.drawImage(QPointF(snap(box.x() - pad, ratio), snap(box.y() - pad, ratio)), image);
        } else {
            draw_disc(painter, shape, box);
        }
    }
}

/// The border as four bands inside its box, clamped to the area so that any zoom stays within range.
void paint_border(QPainter& painter, const ShapeRecord& bordo, QRectF area, double sx, double sy, qreal ratio)
{
    if (!bordo.visible || !finite_box(bordo)) {
        return;
    }
    const double pen = bordo.borderWidth;
    const double reach = pen + 1;
    auto clamp_x = [&](double x) {
        return std::clamp(snap(x, ratio), area.left() - reach, area.right() + reach);
    };
    auto clamp_y = [&](double y) {
        return std::clamp(snap(y, ratio), area.top() - reach, area.bottom() + reach);
    };
    // A negative size (negative universe) extends the box up and to the left of its corner.
    const double x0 = clamp_x(std::min(bordo.left * sx, (bordo.left + bordo.width) * sx));
    const double x1 = clamp_x(std::max(bordo.left * sx, (bordo.left + bordo.width) * sx));
    const double y0 = clamp_y(std::min(bordo.top * sy, (bordo.top + bordo.height) * sy));
    const double y1 = clamp_y(std::max(bordo.top * sy, (bordo.top + bordo.height) * sy));

    const QColor colour = to_qcolor(bordo.borderColor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (x1 - x0 <= 2 * pen || y1 - y0 <= 2 * pen) {
        painter.fillRect(QRectF(x0, y0, std::max(x1 - x0, pen), std::max(y1 - y0, pen)), colour);
        return;
    }
    painter.fillRect(QRectF(x0, y0, x1 - x0, pen), colour);
    painter.fillRect(QRectF(x0, y1 - pen, x1 - x0, pen), colour);
    painter.fillRect(QRectF(x0, y0 + pen, pen, y1 - y0 - 2 * pen), colour);
    painter.fillRect(QRectF(x1 - pen, y0 + pen, pen, y1 - y0 - 2 * pen), colour);
}

}  // namespace

const QImage& DiscCache::disc(const ShapeRecord& shape, double deviceWidth, double deviceHeight, qreal ratio)
{
    const Key key{static_cast<int>(std::lround(deviceWidth * 4)),
                  static_cast<int>(std::lround(deviceHeight * 4)),
                  to_qcolor(shape.backColor).rgb(),
                  to_qcolor(shape.borderColor).rgb(),
                  shape.opaque,
                  shape.borderWidth,
                  static_cast<int>(std::lround(ratio * 100))};
    auto found = m_images.constFind(key);
    if (found != m_images.cend()) {
        return *found;
    }
    // Zooming through many levels leaves sizes that are never drawn again; start afresh past a bound.
    if (m_images.size() >= 512) {
        m_images.clear();
    }
    const double width = key.quarterWidth / 4.0;
    const double height = key.quarterHeight / 4.0;
    QImage image(static_cast<int>(std::ceil(width)) + 2 * PADDING,
                 static_cast<int>(std::ceil(height)) + 2 * PADDING, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw_disc(painter, shape, QRectF(PADDING / ratio, PADDING / ratio, width / ratio, height / ratio));
    }
    return *m_images.insert(key, image);
}

void paint_scene(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
                 DiscCache& cache)
{
    const QRectF bounds(QPointF(0, 0), area);
    painter.fillRect(bounds, Qt::black);
    const double sx = area.width() / scale.width;
    const double sy = area.height() / scale.height;
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        return;
    }
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;

    paint_border(painter, shapes.bordo, bounds, sx, sy, ratio);
    paint_bodies(painter, shapes.star + 1, STAR_SHAPES, bounds, sx, sy, ratio, cache);
    paint_bodies(painter, shapes.asteroid + 1, ASTEROID_SHAPES, bounds, sx, sy, ratio, cache);
}
