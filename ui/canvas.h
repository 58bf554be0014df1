// SPDX-License-Identifier: MIT
#pragma once

#include "sim/shapes.h"
#include "ui/scene_painter.h"

#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

/// The black field under every control: paints the border, the stars and the asteroids from the shape
/// records, which it only reads.
class Canvas final : public QWidget {
    Q_OBJECT
  public:
    Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent);
    ~Canvas() override;

    /// Schedules one repaint of what changed since the last call: the tiles under the old and new
    /// pictures of the bodies whose pictures changed (moved by a device pixel or more, resized,
    /// recoloured, appeared or vanished), or the one rectangle around those tiles where it costs less
    /// (their pixels, and a price for each rectangle they make); or everything when the border, the
    /// scale, the size or the pixel ratio changed, or where one full repaint costs less still. Call it
    /// after each frame, pan, zoom or start, not per shape. Allocates nothing of its own.
    void refresh();

    /// How many times the static layer (field, border, stars) has been rendered.
    int static_renders() const { return m_scene.renders(); }

    /// Keeps the accessible description on what is in play: the stars shown, the asteroids still
    /// visible and the zoom step. Rewritten only when it changed and at least DESCRIBE_MS have passed
    /// since it last was, so that a screen reader hears of it at most about once a second while
    /// asteroids are captured at forty frames a second. Cheap enough for every frame and tick; the
    /// first call always writes it. Returns whether the description now says what is in play (false
    /// while a change waits for its second).
    /// `now`: the millisecond tick count; `zoomStep`: "Zoom +" clicks less "Zoom -" clicks.
    bool describe(int32_t now, int zoomStep);
    /// Whether the last describe() left a change waiting for its second.
    bool description_waits() const { return m_descriptionWaits; }
    static constexpr int32_t DESCRIBE_MS = 1000;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    /// The canvas less the opaque controls above it: nothing painted there could be seen. Worked out
    /// again only when those controls were shown, hidden or moved.
    const QRegion& uncovered();
    const ShapeRecord& body(size_t i) const;
    /// The asteroids' placements of the last refresh(), or nullptr where a record, the scale or the size
    /// has changed since (a paint before the refresh that follows a change).
    const Placement* placed_asteroids() const;
    /// Where body `i` is drawn now, as the paint will place it.
    Placement place(size_t i, double sx, double sy, qreal ratio, QRectF bounds) const;

    const ShapePools& m_shapes;
    const LogicalScale& m_scale;
    LayeredScene m_scene;

    // What the last refresh() saw: each body's shape (stars, then asteroids) and where it was drawn, the
    // border, the scale, the size and the pixel ratio.
    static constexpr size_t BODIES = STAR_SHAPES + ASTEROID_SHAPES;
    std::array<ShapeRecord, BODIES> m_seen{};
    std::array<Placement, BODIES> m_placed{};
    ShapeRecord m_border;
    LogicalScale m_lastScale{0, 0};
    QSize m_lastSize;
    qreal m_lastRatio = 0;        ///< device pixels per widget pixel, as the paint places the bodies
    qreal m_lastWidgetRatio = 0;  ///< the widget's own ratio, and what the paint places the bodies by then
    qreal m_paintedRatio = 0;
    class Tiles;
    std::unique_ptr<Tiles> m_tiles;

    // The opaque controls above, as uncovered() last saw them, and the region it made of them.
    static constexpr size_t MAX_COVERS = 16;
    std::array<QRect, MAX_COVERS> m_covers{};
    size_t m_coverCount = 0;
    bool m_coversKnown = false;
    QRect m_coveredArea;
    QRegion m_uncovered;

    // What the description last said, and when.
    struct Described {
        int stars;
        int asteroids;
        int zoomStep;
        bool operator==(const Described&) const = default;
    };
    Described m_described{};
    std::optional<int32_t> m_describedAt;
    bool m_descriptionWaits = false;
};

/// The canvas's accessible description, in Italian: "Stelle: 12, asteroidi ancora visibili: 287,
/// zoom: -2".
QString picture_description(int stars, int asteroids, int zoomStep);
