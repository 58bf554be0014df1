// SPDX-License-Identifier: MIT
#include "ui/canvas.h"

#include "platform/clock.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

/// Dirty areas gathered on a grid of small tiles, which turns hundreds of overlapping boxes into a
/// region of few, sorted rectangles cheaply, and keeps count of what painting them would cost. Its
/// buffers are kept from one refresh to the next.
class Canvas::Tiles {
  public:
    static constexpr int TILE = 8;  ///< pixels
    /// What one rectangle of a partial repaint costs beyond its pixels, counted as pixels: each is
    /// painted under a clip of its own and sent to the display server as a request of its own. Hundreds
    /// of 10-pixel discs spread over the field make hundreds of rectangles, dearer than one full repaint
    /// (measured: 9.5% of a core against 3.4%); as many 1-pixel discs in a corner make a few dozen.
    static constexpr int64_t RECT_COST = 4096;

    /// Clears the grid for an area of `size`; allocates only when the size changed.
    void reset(QSize size)
    {
        if (size != m_size) {
            m_size = size;
            m_columns = (size.width() + TILE - 1) / TILE;
            m_rows = (size.height() + TILE - 1) / TILE;
            m_tiles.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), 0);
            m_rects.reserve(m_tiles.size());
        }
        m_firstRow = m_rows;
        m_lastRow = -1;
        m_marked = 0;
        m_runs = 0;
    }

    void mark(const QRect& rect)
    {
        const QRect r = rect & QRect(QPoint(0, 0), m_size);
        if (r.isEmpty()) {
            return;
        }
        m_firstRow = std::min(m_firstRow, r.top() / TILE);
        m_lastRow = std::max(m_lastRow, r.bottom() / TILE);
        for (int row = r.top() / TILE; row <= r.bottom() / TILE; ++row) {
            for (int column = r.left() / TILE; column <= r.right() / TILE; ++column) {
                unsigned char& tile = m_tiles[index(row, column)];
                if (tile != 0) {
                    continue;
                }
                tile = 1;
                ++m_marked;
                // A tile alone starts a run of its row; one beside a run extends it; one between two
                // joins them.
                const bool left = column > 0 && m_tiles[index(row, column - 1)] != 0;
                const bool right = column + 1 < m_columns && m_tiles[index(row, column + 1)] != 0;
                m_runs += 1 - static_cast<int>(left) - static_cast<int>(right);
            }
        }
    }

    bool any() const { return m_lastRow >= 0; }

    /// What repainting the marked tiles would cost, in pixels: theirs and RECT_COST per rectangle.
    int64_t cost() const { return m_marked * TILE * TILE + m_runs * RECT_COST; }

    /// Clears the marks without making a region of them.
    void discard()
    {
        for (int row = m_firstRow; row <= m_lastRow; ++row) {
            std::fill_n(m_tiles.begin() + static_cast<std::ptrdiff_t>(index(row, 0)), m_columns, 0);
        }
        m_firstRow = m_rows;
        m_lastRow = -1;
    }

    /// The marked tiles: per row of tiles, each run of neighbours as one rectangle, rows top to bottom,
    /// which is the banded order QRegion keeps. Clears the marks.
    QRegion take_region()
    {
        m_rects.clear();
        for (int row = m_firstRow; row <= m_lastRow; ++row) {
            int column = 0;
            while (column < m_columns) {
                if (m_tiles[index(row, column)] == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < m_columns && m_tiles[index(row, column)] != 0) {
                    m_tiles[index(row, column)] = 0;
                    ++column;
                }
                m_rects.push_back(QRect(first * TILE, row * TILE, (column - first) * TILE, TILE) &
                                  QRect(QPoint(0, 0), m_size));
            }
        }
        m_firstRow = m_rows;
        m_lastRow = -1;
        QRegion region;
        region.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
        return region;
    }

  private:
    size_t index(int row, int column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }

    QSize m_size;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<unsigned char> m_tiles;
    std::vector<QRect> m_rects;
    int m_firstRow = 0;  ///< the rows of tiles marked since the last take_region()
    int m_lastRow = -1;
    int64_t m_marked = 0;  ///< tiles marked since the last reset()
    int64_t m_runs = 0;    ///< runs of marked tiles in their rows: the rectangles take_region() makes
};

Canvas::Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent)
    : QWidget(parent), m_shapes(shapes), m_scale(scale), m_tiles(std::make_unique<Tiles>())
{
    // Every pixel is painted on each update: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Universo"));
}

Canvas::~Canvas() = default;

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_scene.paint(painter, size(), m_shapes, m_scale, event->region());
}

namespace {

/// Calls `visit` with the place, in the canvas's coordinates, of each shown opaque control that lies
/// above the canvas, until `visit` returns false.
template <typename Visit>
void for_each_cover(const QWidget& canvas, Visit visit)
{
    bool above = false;
    for (const QObject* child : canvas.parentWidget()->children()) {
        if (child == &canvas) {
            above = true;
            continue;
        }
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (above && widget != nullptr && widget->isVisible() && widget->autoFillBackground() &&
            !visit(widget->geometry().translated(-canvas.pos()))) {
            return;
        }
    }
}

}  // namespace

const QRegion& Canvas::uncovered()
{
    std::array<QRect, MAX_COVERS> covers;
    size_t count = 0;
    bool tooMany = false;
    for_each_cover(*this, [&](const QRect& cover) {
        tooMany = count == MAX_COVERS;
        if (!tooMany) {
            covers[count++] = cover;
        }
        return !tooMany;
    });
    const QRect* const first = covers.data();
    const QRect* const end = first + count;
    if (!tooMany && m_coversKnown && m_coveredArea == rect() && count == m_coverCount &&
        std::equal(first, end, m_covers.data())) {
        return m_uncovered;
    }
    m_uncovered = QRegion(rect());
    for_each_cover(*this, [this](const QRect& cover) {
        m_uncovered -= cover;
        return true;
    });
    // More controls above than are ever laid out there: not remembered, worked out every time.
    m_coversKnown = !tooMany;
    m_coveredArea = rect();
    m_coverCount = count;
    std::copy(first, end, m_covers.data());
    return m_uncovered;
}

const ShapeRecord& Canvas::body(size_t i) const
{
    return i < STAR_SHAPES ? m_shapes.star[i + 1] : m_shapes.asteroid[i - STAR_SHAPES + 1];
}

void Canvas::refresh()
{
    const QSize area = size();
    const bool everything = m_scale.width != m_lastScale.width || m_scale.height != m_lastScale.height ||
                            area != m_lastSize || !same_picture(m_shapes.bordo, m_border);
    m_lastScale = m_scale;
    m_lastSize = area;
    m_border = m_shapes.bordo;

    // Compared as records, not as pixel boxes: a move of a fraction of a pixel can shift the picture.
    size_t changed = 0;
    for (size_t i = 0; i < BODIES; ++i) {
        if (!same_picture(body(i), m_seen[i])) {
            m_changed[changed++] = static_cast<uint16_t>(i);
        }
    }
    if (everything) {
        for (size_t k = 0; k < changed; ++k) {
            m_seen[m_changed[k]] = body(m_changed[k]);
        }
        update(uncovered());
        return;
    }
    if (changed == 0) {
        return;
    }
    // The old place from the old record: the scale and the size are the same as when it was drawn.
    // Marked until the tiles would cost as much as one full repaint, if they do.
    m_tiles->reset(area);
    const int64_t full = static_cast<int64_t>(area.width()) * area.height();
    size_t k = 0;
    for (; k < changed && m_tiles->cost() < full; ++k) {
        ShapeRecord& seen = m_seen[m_changed[k]];
        m_tiles->mark(painted_extent(seen, m_scale, area));
        seen = body(m_changed[k]);
        m_tiles->mark(painted_extent(seen, m_scale, area));
    }
    if (m_tiles->cost() >= full) {
        for (; k < changed; ++k) {
            m_seen[m_changed[k]] = body(m_changed[k]);
        }
        m_tiles->discard();
        update(uncovered());
        return;
    }
    if (m_tiles->any()) {
        update(m_tiles->take_region() & uncovered());
    }
}

bool Canvas::describe(int32_t now, int zoomStep)
{
    Described seen{0, 0, zoomStep};
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        seen.stars += m_shapes.star[s].visible ? 1 : 0;
    }
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        seen.asteroids += m_shapes.asteroid[a].visible ? 1 : 0;
    }
    m_descriptionWaits = false;
    if (m_describedAt.has_value() && seen == m_described) {
        return true;
    }
    if (m_describedAt.has_value() && !platform::is_due(now, *m_describedAt, DESCRIBE_MS)) {
        m_descriptionWaits = true;
        return false;
    }
    m_described = seen;
    m_describedAt = now;
    setAccessibleDescription(picture_description(seen.stars, seen.asteroids, seen.zoomStep));
    return true;
}

QString picture_description(int stars, int asteroids, int zoomStep)
{
    const QString zoom = zoomStep > 0 ? QStringLiteral("+%1").arg(zoomStep) : QString::number(zoomStep);
    return QStringLiteral("Stelle: %1, asteroidi ancora visibili: %2, zoom: %3")
        .arg(stars)
        .arg(asteroids)
        .arg(zoom);
}
