// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSizeF>

#include <array>

class QPainter;

/// Discs drawn again and again (every asteroid, every star of one size) rendered once and blitted.
/// Keyed by size in device pixels, colours, outline width and device pixel ratio; small sizes only.
class DiscCache {
  public:
    /// Discs wider or taller than this many device pixels are drawn directly: a star zoomed in far is
    /// thousands of pixels wide and would only fill the cache with pictures drawn once.
    static constexpr double MAX_CACHED_SIDE = 256;
    /// Device pixels around the box in every image, for the antialiased edge.
    static constexpr int PADDING = 1;

    /// The disc for `shape` at `deviceWidth` x `deviceHeight` device pixels (sizes kept to a quarter
    /// pixel), its outline `penPixels` device pixels wide; the box starts PADDING pixels in.
    const QImage& disc(const ShapeRecord& shape, double deviceWidth, double deviceHeight, double penPixels);

    /// Call around each paint: images not used by a paint are dropped once the cache grows large, so
    /// that sizes left behind by zooming do not pile up.
    void begin_paint() { ++m_generation; }
    void end_paint();

    qsizetype size() const { return m_images.size(); }

  private:
    struct Key {
        int quarterWidth;  ///< device pixels x 4
        int quarterHeight;
        QRgb back;
        QRgb border;
        bool opaque;
        int quarterPen;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.quarterWidth, key.quarterHeight, key.back, key.border, key.opaque,
                              key.quarterPen);
        }
    };
    struct Entry {
        QImage image;
        quint64 usedIn = 0;  ///< the paint that last drew it
    };
    QHash<Key, Entry> m_images;
    qsizetype m_bytes = 0;
    quint64 m_generation = 0;
};

/// Paints black, then the border, then the stars, then the asteroids onto an area of `area` widget
/// pixels from its top-left corner, mapping the logical scale onto it. Works in device pixels, so
/// outlines stay `borderWidth` widget pixels wide at any zoom and discs stay sharp at any pixel ratio.
/// Hidden shapes and non-finite boxes are skipped.
void paint_scene(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
                 DiscCache& cache);

/// The same picture for a widget that repaints often: the static layer (black field, border, stars) is
/// rendered into an image of device pixels only when one of them, the scale, the size or the pixel ratio
/// changed since the last paint (a start, a zoom, a pan, a resize), and blitted; the asteroids are drawn
/// over it. Pixel for pixel what paint_scene draws.
class LayeredScene {
  public:
    /// Paints the rectangles of `exposed` (widget pixels, the paint's region) of an area of `area` widget
    /// pixels, each asteroid where it may touch them.
    void paint(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
               const QRegion& exposed);

    /// How many times the static layer has been rendered.
    int renders() const { return m_renders; }
    const DiscCache& discs() const { return m_discs; }

  private:
    /// What the static layer shows.
    struct Layer {
        QSize size;  ///< device pixels
        qreal ratio = 0;
        LogicalScale scale{0, 0};
        ShapeRecord bordo;
        std::array<ShapeRecord, STAR_SHAPES> stars{};
        bool operator==(const Layer& other) const;
    };
    /// An asteroid drawn in this paint, in device pixels: its box and what its picture may touch.
    struct Placed {
        int asteroid = 0;
        double pen = 0;
        QRectF box;
        QRectF reach;
    };
    std::array<Placed, ASTEROID_SHAPES> m_placed{};
    DiscCache m_discs;
    QImage m_static;
    Layer m_drawn;
    Layer m_wanted;  ///< a member, so that checking it copies into place and allocates nothing
    int m_renders = 0;
};

/// Whether two records paint the same pixels: hidden ones always do. Inline: the canvas asks it of every
/// body after every frame.
inline bool same_picture(const ShapeRecord& a, const ShapeRecord& b)
{
    if (!a.visible && !b.visible) {
        return true;
    }
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.visible == b.visible && a.backColor == b.backColor && a.opaque == b.opaque &&
           a.borderColor == b.borderColor && a.borderWidth == b.borderWidth;
}

/// The widget pixels that painting a body's shape may touch, or an empty rectangle when it is not
/// drawn (hidden, non-finite, outside the area). A canvas repaints old and new extents of what moved.
QRect painted_extent(const ShapeRecord& shape, const LogicalScale& scale, QSizeF area);

QColor to_qcolor(Rgb rgb);
