#pragma once

#include "sim/shapes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSizeF>

class QPainter;

/// Discs drawn again and again (every asteroid, every star of one size) rendered once and blitted.
/// Keyed by size in device pixels, colours, outline width and device pixel ratio; small sizes only.
class DiscCache {
  public:
    /// Discs wider or taller than this many device pixels are drawn directly: a star zoomed in far is
    /// thousands of pixels wide and would only fill the cache with pictures drawn once.
    static constexpr double MAX_CACHED_SIDE = 128;

    /// The disc image for `shape` at `deviceWidth` x `deviceHeight` device pixels, its top-left corner
    /// `PADDING` device pixels outside the shape's box (antialiased edges may spill that far).
    const QImage& disc(const ShapeRecord& shape, double deviceWidth, double deviceHeight, qreal ratio);
    static constexpr int PADDING = 1;

    qsizetype size() const { return m_images.size(); }

  private:
    struct Key {
        int quarterWidth;  ///< device pixels x 4
        int quarterHeight;
        QRgb back;
        QRgb border;
        bool opaque;
        int borderWidth;
        int ratioPercent;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.quarterWidth, key.quarterHeight, key.back, key.border, key.opaque,
                              key.borderWidth, key.ratioPercent);
        }
    };
    QHash<Key, QImage> m_images;
};

/// Paints black, then the border, then the stars, then the asteroids onto an area of `area` pixels
/// (widget pixels, not device pixels), mapping the logical scale onto it from its top-left corner.
/// Outline widths stay in widget pixels at any zoom; hidden shapes and non-finite boxes are skipped.
void paint_scene(QPainter& painter, QSizeF area, const ShapePools& shapes, const LogicalScale& scale,
                 DiscCache& cache);

QColor to_qcolor(Rgb rgb);
