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

    /// What a disc's image shows: two discs of one key are the same pixels.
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
        /// The image's size: the box, rounded up, and PADDING on every side.
        QSize image_size() const;
    };

    /// The key of the disc for `shape` at `deviceWidth` x `deviceHeight` device pixels (sizes kept to a
    /// quarter pixel), its outline `penPixels` device pixels wide.
    static Key key_of(const ShapeRecord& shape, double deviceWidth, double deviceHeight, double penPixels);

    /// The image of `key`, drawn with `shape`'s colours; the box starts PADDING pixels in.
    const QImage& disc(const Key& key, const ShapeRecord& shape);

    /// Call around each paint: images not used by a paint are dropped once the cache grows large, so
    /// that sizes left behind by zooming do not pile up.
    void begin_paint() { ++m_generation; }
    void end_paint();

    qsizetype size() const { return m_images.size(); }

  private:
    struct Entry {
        QImage image;
        quint64 usedIn = 0;  ///< the paint that last drew it
    };
    QHash<Key, Entry> m_images;
    // The image asked for last, which hundreds of asteroids of one size ask for again: no hash for them.
    Key m_lastKey{};
    Entry* m_last = nullptr;  ///< forgotten whenever the hash changes
    qsizetype m_bytes = 0;
    quint64 m_generation = 0;
};

/// Where and how one body's picture is drawn, in device pixels. Two equal placements draw the same
/// pixels, wherever the body's record lies within a pixel.
struct Placement {
    bool drawn = false;   ///< false: hidden, not finite or off the area; nothing else is set
    bool cached = false;  ///< an image of the disc cache at `corner`; else an ellipse drawn at `box`
    DiscCache::Key key{};
    QPoint corner;  ///< the cached image's top-left device pixel
    QRectF box;     ///< the disc's box, for a disc drawn directly
    double pen = 0;
    /// Every device pixel the picture may touch: the image itself, or the box and its antialiased edge.
    QRect pixels;
    friend bool operator==(const Placement& a, const Placement& b)
    {
        if (!a.drawn || !b.drawn) {
            return a.drawn == b.drawn;
        }
        return a.cached == b.cached && a.key == b.key && a.pixels == b.pixels &&
               (a.cached || (a.box == b.box && a.pen == b.pen));
    }
};

/// Where `shape` is drawn on an area of device pixels `area`, mapped `sx`, `sy` device pixels per
/// logical unit at `ratio` device pixels per widget pixel.
Placement place_body(const ShapeRecord& shape, double sx, double sy, qreal ratio, QRectF area);

/// Draws a body where `place_body` placed it, in device pixels.
void draw_body(QPainter& painter, const ShapeRecord& shape, const Placement& placement, DiscCache& cache);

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
    /// pixels, each asteroid where it may touch them. `known`: where asteroid a is drawn, at a - 1, as
    /// place_body places it on this area at `knownRatio`, when the caller has that for these very
    /// records; used if the painter's ratio is that, else worked out here.
    void paint(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
               const QRegion& exposed, const Placement* known = nullptr, qreal knownRatio = 0);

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
    /// An asteroid drawn in this paint.
    struct Placed {
        int asteroid = 0;
        const Placement* placement = nullptr;
    };
    std::array<Placed, ASTEROID_SHAPES> m_placed{};
    std::array<Placement, ASTEROID_SHAPES> m_own{};  ///< where none were known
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

QColor to_qcolor(Rgb rgb);
