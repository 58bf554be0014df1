#include "ui/canvas.h"

#include "platform/clock.h"

#include <QPainter>

#include <vector>

namespace {

/// Dirty areas gathered on a grid of small tiles, which turns hundreds of overlapping boxes into a
/// region of few, sorted rectangles cheaply.
class TileMask {
  public:
    static constexpr int TILE = 8;  ///< pixels

    explicit TileMask(QSize size)
        : m_size(size),
          m_columns((size.width() + TILE - 1) / TILE),
          m_rows((size.height() + TILE - 1) / TILE),
          m_tiles(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), 0)
    {}

    void mark(const QRect& rect)
    {
        const QRect r = rect & QRect(QPoint(0, 0), m_size);
        if (r.isEmpty()) {
            return;
        }
        for (int row = r.top() / TILE; row <= r.bottom() / TILE; ++row) {
            for (int column = r.left() / TILE; column <= r.right() / TILE; ++column) {
                m_tiles[index(row, column)] = 1;
            }
        }
        m_any = true;
    }

    bool any() const { return m_any; }

    size_t index(int row, int column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }

    /// The marked tiles: per row of tiles, each run of neighbours as one rectangle, rows top to bottom,
    /// which is the banded order QRegion keeps.
    QRegion region() const
    {
        std::vector<QRect> rects;
        for (int row = 0; row < m_rows; ++row) {
            int column = 0;
            while (column < m_columns) {
                if (m_tiles[index(row, column)] == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < m_columns && m_tiles[index(row, column)] != 0) {
                    ++column;
                }
                rects.push_back(QRect(first * TILE, row * TILE, (column - first) * TILE, TILE) &
                                QRect(QPoint(0, 0), m_size));
            }
        }
        QRegion region;
        region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }

  private:
    QSize m_size;
    int m_columns;
    int m_rows;
    std::vector<unsigned char> m_tiles;
    bool m_any = false;
};

/// Whether two records paint the same pixels.
bool same_picture(const ShapeRecord& a, const ShapeRecord& b)
{
    if (!a.visible && !b.visible) {
        return true;
    }
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.visible == b.visible && a.backColor == b.backColor && a.opaque == b.opaque &&
           a.borderColor == b.borderColor && a.borderWidth == b.borderWidth;
}

}  // namespace

Canvas::Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent)
    : QWidget(parent), m_shapes(shapes), m_scale(scale)
{
    // Every pixel is painted on each update: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Universo"));
}

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paint_scene(painter, size(), m_shapes, m_scale, m_discs);
}

QRegion Canvas::uncovered() const
{
    QRegion region(rect());
    bool above = false;
    for (const QObject* child : parentWidget()->children()) {
        if (child == this) {
            above = true;
            continue;
        }
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (above && widget != nullptr && widget->isVisible() && widget->autoFillBackground()) {
            region -= widget->geometry().translated(-pos());
        }
    }
    return region;
}

void Canvas::refresh()
{
    const QSizeF area = size();
    const bool everything = m_scale.width != m_lastScale.width || m_scale.height != m_lastScale.height ||
                            !same_picture(m_shapes.bordo, m_border);
    m_lastScale = m_scale;
    m_border = m_shapes.bordo;

    TileMask dirty(size());
    size_t i = 0;
    // Compared as records, not as pixel boxes: a move of a fraction of a pixel can shift the picture.
    auto track = [&](const ShapeRecord& shape) {
        Seen& seen = m_seen[i++];
        if (everything || !same_picture(shape, seen.shape)) {
            dirty.mark(seen.extent);
            seen.shape = shape;
            seen.extent = painted_extent(shape, m_scale, area);
            dirty.mark(seen.extent);
        }
    };
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        track(m_shapes.star[s]);
    }
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        track(m_shapes.asteroid[a]);
    }
    if (everything) {
        update(uncovered());
    } else if (dirty.any()) {
        update(dirty.region() & uncovered());
    }
}

void Canvas::describe(int32_t now, int zoomStep)
{
    if (m_describedAt.has_value() && !platform::is_due(now, *m_describedAt, DESCRIBE_MS)) {
        return;
    }
    Described seen{0, 0, zoomStep};
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        seen.stars += m_shapes.star[s].visible ? 1 : 0;
    }
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        seen.asteroids += m_shapes.asteroid[a].visible ? 1 : 0;
    }
    if (m_describedAt.has_value() && seen == m_described) {
        return;
    }
    m_described = seen;
    m_describedAt = now;
    setAccessibleDescription(picture_description(seen.stars, seen.asteroids, seen.zoomStep));
}

QString picture_description(int stars, int asteroids, int zoomStep)
{
    const QString zoom = zoomStep > 0 ? QStringLiteral("+%1").arg(zoomStep) : QString::number(zoomStep);
    return QStringLiteral("Stelle: %1, asteroidi ancora visibili: %2, zoom: %3")
        .arg(stars)
        .arg(asteroids)
        .arg(zoom);
}
