// SPDX-License-Identifier: MIT
#include "ui/canvas.h"

#include "platform/clock.h"
#include "ui/downscaler.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

/// Dirty areas gathered on a grid of small tiles, which turns hundreds of overlapping boxes into a
/// region of few, sorted rectangles cheaply, and keeps count of what painting them would cost, or
/// painting the one rectangle around them all, whichever is less. Its buffers are kept from one refresh
/// to the next.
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
        m_firstColumn = m_columns;
        m_lastColumn = -1;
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
        m_firstColumn = std::min(m_firstColumn, r.left() / TILE);
        m_lastColumn = std::max(m_lastColumn, r.right() / TILE);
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

    /// What repainting the marked tiles would cost, in pixels: theirs and RECT_COST per rectangle; or
    /// the rectangle around them, where that costs less (hundreds of discs crowded in a corner, each
    /// moving to the next pixel or not). Never falls as tiles are marked.
    int64_t cost() const { return std::min(runs_cost(), around_cost()); }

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
    /// which is the banded order QRegion keeps; or the rectangle around them, if cheaper. Clears the
    /// marks.
    QRegion take_region()
    {
        if (around_cost() < runs_cost()) {
            const QRect around = this->around();
            discard();
            return {around};
        }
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
    int64_t runs_cost() const { return m_marked * TILE * TILE + m_runs * RECT_COST; }
    QRect around() const
    {
        return QRect(QPoint(m_firstColumn * TILE, m_firstRow * TILE),
                     QPoint((m_lastColumn + 1) * TILE - 1, (m_lastRow + 1) * TILE - 1)) &
               QRect(QPoint(0, 0), m_size);
    }
    int64_t around_cost() const
    {
        if (!any()) {
            return 0;
        }
        const QRect box = around();
        return static_cast<int64_t>(box.width()) * box.height() + RECT_COST;
    }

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
    int m_firstColumn = 0;  ///< the columns of tiles marked since the last reset()
    int m_lastColumn = -1;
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
    m_scene.paint(painter, size(), m_shapes, m_scale, event->region(), placed_asteroids(), m_lastRatio);
}

const Placement* Canvas::placed_asteroids() const
{
    if (m_scale.width != m_lastScale.width || m_scale.height != m_lastScale.height || size() != m_lastSize) {
        return nullptr;
    }
    for (size_t i = STAR_SHAPES; i < BODIES; ++i) {
        if (!same_picture(body(i), m_seen[i])) {
            return nullptr;
        }
    }
    return m_placed.data() + STAR_SHAPES;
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

Placement Canvas::place(size_t i, double sx, double sy, qreal ratio, QRectF bounds) const
{
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        return {};
    }
    return place_body(body(i), sx, sy, ratio, bounds);
}

namespace {

/// The widget pixels over a rectangle of device pixels, its edges rounded outwards.
QRect widget_rect(const QRect& device, qreal ratio)
{
    if (device.isEmpty()) {
        return {};
    }
    if (ratio == 1) {
        return device;
    }
    return {QPoint(static_cast<int>(std::floor(device.left() / ratio)),
                   static_cast<int>(std::floor(device.top() / ratio))),
            QPoint(static_cast<int>(std::ceil((device.right() + 1) / ratio)) - 1,
                   static_cast<int>(std::ceil((device.bottom() + 1) / ratio)) - 1)};
}

}  // namespace

void Canvas::refresh()
{
    const QSize area = size();
    // Below a ratio of 1 the paint may place the bodies in widget pixels, which are scaled down after.
    if (devicePixelRatioF() != m_lastWidgetRatio) {
        m_lastWidgetRatio = devicePixelRatioF();
        m_paintedRatio = Downscaler::painted_ratio(m_lastWidgetRatio);
    }
    const qreal ratio = m_paintedRatio;
    const bool everything = m_scale.width != m_lastScale.width || m_scale.height != m_lastScale.height ||
                            area != m_lastSize || ratio != m_lastRatio ||
                            !same_picture(m_shapes.bordo, m_border);
    m_lastScale = m_scale;
    m_lastSize = area;
    m_lastRatio = ratio;
    m_border = m_shapes.bordo;
    // In device pixels, as the paint places the bodies.
    const QRectF bounds(0, 0, area.width() * ratio, area.height() * ratio);
    const double sx = bounds.width() / m_scale.width;
    const double sy = bounds.height() / m_scale.height;

    if (everything) {
        for (size_t i = 0; i < BODIES; ++i) {
            m_seen[i] = body(i);
            m_placed[i] = place(i, sx, sy, ratio, bounds);
        }
        update(uncovered());
        return;
    }
    // A record that changed may still draw the same pixels (a disc moving a fraction of a pixel): only
    // a changed picture is repainted, under its old and new places, marked until the tiles would cost
    // as much as one full repaint, if they do.
    m_tiles->reset(area);
    const int64_t full = static_cast<int64_t>(area.width()) * area.height();
    bool changed = false;
    for (size_t i = 0; i < BODIES; ++i) {
        if (same_picture(body(i), m_seen[i])) {
            continue;
        }
        m_seen[i] = body(i);
        const Placement now = place(i, sx, sy, ratio, bounds);
        if (now == m_placed[i]) {
            continue;
        }
        changed = true;
        if (m_tiles->cost() < full) {
            m_tiles->mark(widget_rect(m_placed[i].pixels, ratio));
            m_tiles->mark(widget_rect(now.pixels, ratio));
        }
        m_placed[i] = now;
    }
    if (!changed) {
        return;
    }
    if (m_tiles->cost() >= full) {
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
