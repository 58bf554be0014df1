// SPDX-License-Identifier: MIT
#include "ui/scene_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

QColor to_qcolor(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

namespace {

constexpr qsizetype CACHE_BYTES = qsizetype{8} * 1024 * 1024;

/// A disc filling `box`, its outline inside the box as the window's circle shapes draw it.
void draw_disc(QPainter& painter, const ShapeRecord& shape, QRectF box, double pen)
{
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

/// A body's box in the pixels of the mapping (`sx`, `sy` per logical unit), never smaller than
/// `least` pixels, so that a body zoomed far out stays a dot.
QRectF body_box(const ShapeRecord& shape, double sx, double sy, double least)
{
    const double width = std::max(least, std::fabs(shape.width * sx));
    const double height = std::max(least, std::fabs(shape.height * sy));
    const double centreX = (shape.left + shape.width / 2.0) * sx;
    const double centreY = (shape.top + shape.height / 2.0) * sy;
    return {centreX - width / 2, centreY - height / 2, width, height};
}

/// Whether a body is drawn at all, and where, in the pixels of the mapping.
bool drawn_box(const ShapeRecord& shape, double sx, double sy, double least, QRectF area, double pen,
               QRectF& box)
{
    if (!shape.visible || !finite_box(shape)) {
        return false;
    }
    box = body_box(shape, sx, sy, least);
    const double margin = pen + 1;
    return box.intersects(area.adjusted(-margin, -margin, margin, margin));
}

/// In device pixels throughout: `ratio` device pixels per widget pixel.
void paint_bodies(QPainter& painter, const ShapeRecord* first, int count, QRectF area, double sx, double sy,
                  qreal ratio, DiscCache& cache)
{
    for (int i = 0; i < count; ++i) {
        const Placement placement = place_body(first[i], sx, sy, ratio, area);
        if (placement.drawn) {
            draw_body(painter, first[i], placement, cache);
        }
    }
}

/// std::lround, inline where the result is small: the paint rounds each asteroid's corner and size.
long rounded(double x)
{
    constexpr double SMALL = 1 << 30;
    if (!(std::fabs(x) < SMALL)) {
        return std::lround(x);
    }
    const auto whole = static_cast<long>(x);             // towards zero
    const double rest = x - static_cast<double>(whole);  // exact
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

/// The colour as QColor's rgb() gives it, without making a QColor.
QRgb rgb_of(Rgb rgb)
{
    return qRgb(rgb.r, rgb.g, rgb.b);
}

/// Whether two rectangles share a pixel; inline, as the paint asks it of every asteroid for every
/// rectangle it repaints.
bool overlap(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom() &&
           !a.isEmpty() && !b.isEmpty();
}

/// The border as four bands inside its box, clamped to the area so that any zoom stays within range.
void paint_border(QPainter& painter, const ShapeRecord& bordo, QRectF area, double sx, double sy, qreal ratio)
{
    if (!bordo.visible || !finite_box(bordo)) {
        return;
    }
    const double pen = bordo.borderWidth * ratio;
    const double reach = pen + 1;
    auto clamp_x = [&](double x) {
        return std::clamp(std::round(x), area.left() - reach, area.right() + reach);
    };
    auto clamp_y = [&](double y) {
        return std::clamp(std::round(y), area.top() - reach, area.bottom() + reach);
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

Placement place_body(const ShapeRecord& shape, double sx, double sy, qreal ratio, QRectF area)
{
    Placement placement;
    const double pen = shape.borderWidth * ratio;
    if (!drawn_box(shape, sx, sy, ratio, area, pen, placement.box)) {
        placement.box = QRectF();
        return placement;
    }
    const QRectF& box = placement.box;
    placement.drawn = true;
    placement.pen = pen;
    placement.cached =
        box.width() <= DiscCache::MAX_CACHED_SIDE && box.height() <= DiscCache::MAX_CACHED_SIDE;
    if (placement.cached) {
        placement.key = DiscCache::key_of(shape, box.width(), box.height(), pen);
        // Whole device pixels: a straight copy, no resampling.
        placement.corner = QPoint(static_cast<int>(rounded(box.x())) - DiscCache::PADDING,
                                  static_cast<int>(rounded(box.y())) - DiscCache::PADDING);
        placement.pixels = QRect(placement.corner, placement.key.image_size());
    } else {
        // The box and the pen say the rest.
        placement.key =
            DiscCache::Key{0, 0, rgb_of(shape.backColor), rgb_of(shape.borderColor), shape.opaque, 0};
        const double margin = pen + 1;  // as drawn_box reaches
        placement.pixels = box.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    }
    return placement;
}

void draw_body(QPainter& painter, const ShapeRecord& shape, const Placement& placement, DiscCache& cache)
{
    if (placement.cached) {
        painter.drawImage(placement.corner, cache.disc(placement.key, shape));
    } else {
        draw_disc(painter, shape, placement.box, placement.pen);
    }
}

QSize DiscCache::Key::image_size() const
{
    // Quarters rounded up to whole pixels; never negative.
    return {(quarterWidth + 3) / 4 + 2 * PADDING, (quarterHeight + 3) / 4 + 2 * PADDING};
}

DiscCache::Key DiscCache::key_of(const ShapeRecord& shape, double deviceWidth, double deviceHeight,
                                 double penPixels)
{
    return {static_cast<int>(rounded(deviceWidth * 4)),
            static_cast<int>(rounded(deviceHeight * 4)),
            rgb_of(shape.backColor),
            rgb_of(shape.borderColor),
            shape.opaque,
            static_cast<int>(rounded(penPixels * 4))};
}

const QImage& DiscCache::disc(const Key& key, const ShapeRecord& shape)
{
    if (m_last != nullptr && key == m_lastKey) {
        m_last->usedIn = m_generation;
        return m_last->image;
    }
    auto found = m_images.find(key);
    if (found == m_images.end()) {
        const double width = key.quarterWidth / 4.0;
        const double height = key.quarterHeight / 4.0;
        QImage image(key.image_size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            draw_disc(painter, shape, QRectF(PADDING, PADDING, width, height), key.quarterPen / 4.0);
        }
        m_bytes += image.sizeInBytes();
        found = m_images.insert(key, Entry{image, 0});
    }
    found->usedIn = m_generation;
    m_lastKey = key;
    m_last = &*found;
    return found->image;
}

void DiscCache::end_paint()
{
    if (m_bytes <= CACHE_BYTES) {
        return;
    }
    for (auto entry = m_images.begin(); entry != m_images.end();) {
        if (entry->usedIn != m_generation) {
            m_bytes -= entry->image.sizeInBytes();
            entry = m_images.erase(entry);
            m_last = nullptr;
        } else {
            ++entry;
        }
    }
}

namespace {

/// The black field, the border and the stars, in device pixels: `bounds` is the area in device pixels.
void paint_static(QPainter& painter, QRectF bounds, const ShapePools& shapes, const LogicalScale& scale,
                  qreal ratio, DiscCache& cache)
{
    painter.fillRect(bounds, Qt::black);
    const double sx = bounds.width() / scale.width;
    const double sy = bounds.height() / scale.height;
    if (std::isfinite(sx) && std::isfinite(sy)) {
        paint_border(painter, shapes.bordo, bounds, sx, sy, ratio);
        paint_bodies(painter, shapes.star + 1, STAR_SHAPES, bounds, sx, sy, ratio, cache);
    }
}

/// The asteroids over the static layer, in device pixels.
void paint_asteroids(QPainter& painter, QRectF bounds, const ShapePools& shapes, const LogicalScale& scale,
                     qreal ratio, DiscCache& cache)
{
    const double sx = bounds.width() / scale.width;
    const double sy = bounds.height() / scale.height;
    if (std::isfinite(sx) && std::isfinite(sy)) {
        paint_bodies(painter, shapes.asteroid + 1, ASTEROID_SHAPES, bounds, sx, sy, ratio, cache);
    }
}

/// A rectangle of widget pixels in device pixels, its edges rounded outwards: at a whole ratio exactly
/// the pixels Qt repaints for it, so neighbours neither overlap nor leave a gap.
QRect device_rect(const QRect& widgetRect, qreal ratio)
{
    const auto edge = [ratio](int widgetEdge, bool far) {
        const double device = widgetEdge * ratio;
        return static_cast<int>(far ? std::ceil(device) : std::floor(device));
    };
    return {QPoint(edge(widgetRect.left(), false), edge(widgetRect.top(), false)),
            QPoint(edge(widgetRect.right() + 1, true) - 1, edge(widgetRect.bottom() + 1, true) - 1)};
}

/// Device pixels per widget pixel as the painter, with no world transform of its own, maps them: not the
/// widget's ratio, which a painter redirected to another device (an image a widget is rendered into) does
/// not use, nor one below 1, by which Qt 6.4's painter does not scale.
qreal ratio_of(const QPainter& painter)
{
    return painter.deviceTransform().m11();
}

}  // namespace

void paint_scene(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
                 DiscCache& cache)
{
    const qreal ratio = ratio_of(painter);
    painter.save();
    // Undo the painter's own scaling by the pixel ratio: from here on, coordinates are device pixels.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
    const QRectF bounds(0, 0, area.width() * ratio, area.height() * ratio);
    cache.begin_paint();
    paint_static(painter, bounds, shapes, scale, ratio, cache);
    paint_asteroids(painter, bounds, shapes, scale, ratio, cache);
    cache.end_paint();
    painter.restore();
}

bool LayeredScene::Layer::operator==(const Layer& other) const
{
    if (size != other.size || ratio != other.ratio || scale.width != other.scale.width ||
        scale.height != other.scale.height || !same_picture(bordo, other.bordo)) {
        return false;
    }
    for (size_t s = 0; s < stars.size(); ++s) {
        if (!same_picture(stars[s], other.stars[s])) {
            return false;
        }
    }
    return true;
}

void LayeredScene::paint(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
                         const QRegion& exposed, const Placement* known, qreal knownRatio)
{
    const qreal ratio = ratio_of(painter);
    const QRectF bounds(0, 0, area.width() * ratio, area.height() * ratio);
    m_wanted.size = bounds.size().toSize();
    m_wanted.ratio = ratio;
    m_wanted.scale = scale;
    m_wanted.bordo = shapes.bordo;
    std::copy(shapes.star + 1, shapes.star + 1 + STAR_SHAPES, m_wanted.stars.begin());
    m_discs.begin_paint();
    if (m_static.isNull() || !(m_wanted == m_drawn)) {
        // Device pixels at ratio 1, so its pixels are the ones paint_scene would draw on the device.
        if (m_static.size() != m_wanted.size) {
            m_static = QImage(m_wanted.size, QImage::Format_RGB32);
        }
        QPainter layer(&m_static);
        paint_static(layer, bounds, shapes, scale, ratio, m_discs);
        m_drawn = m_wanted;
        ++m_renders;
    }

    // Where each asteroid is drawn, worked out once for all the rectangles below.
    size_t placed = 0;
    const double sx = bounds.width() / scale.width;
    const double sy = bounds.height() / scale.height;
    if (std::isfinite(sx) && std::isfinite(sy)) {
        const Placement* where = known != nullptr && knownRatio == ratio ? known : nullptr;
        if (where == nullptr) {
            for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
                m_own[static_cast<size_t>(a - 1)] = place_body(shapes.asteroid[a], sx, sy, ratio, bounds);
            }
            where = m_own.data();
        }
        for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
            const Placement& placement = where[a - 1];
            if (placement.drawn) {
                m_placed[placed++] = Placed{a, &placement};
            }
        }
    }

    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
    // One rectangle at a time, clipped to it: Qt blits an image under a rectangular clip with one
    // copy per line, but blends it span by span, spread over a thread pool, under a clip of several.
    for (const QRect& rect : exposed) {
        const QRect device = device_rect(rect, ratio) & m_static.rect();
        if (device.isEmpty()) {
            continue;
        }
        painter.setClipRect(device, Qt::ReplaceClip);
        painter.drawImage(device.topLeft(), m_static, device);
        for (size_t i = 0; i < placed; ++i) {
            const Placed& body = m_placed[i];
            if (overlap(body.placement->pixels, device)) {
                draw_body(painter, shapes.asteroid[body.asteroid], *body.placement, m_discs);
            }
        }
    }
    painter.restore();
    m_discs.end_paint();
}
