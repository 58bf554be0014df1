#pragma once

#include "sim/shapes.h"
#include "ui/scene_painter.h"

#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

/// The black field under every control: paints the border, the stars and the asteroids from the shape
/// records, which it only reads.
class Canvas final : public QWidget {
    Q_OBJECT
  public:
    Canvas(const ShapePools& shapes, const LogicalScale& scale, QWidget* parent);

    /// Schedules one repaint of what changed since the last call: the old and new places of the bodies
    /// that moved, appeared or vanished, or everything when the border or the scale changed. Call it
    /// after each frame, pan, zoom or start, not per shape.
    void refresh();

    /// Keeps the accessible description on what is in play: the stars shown, the asteroids still
    /// visible and the zoom step. Rewritten only when it changed and at least DESCRIBE_MS have passed
    /// since it last was, so that a screen reader hears of it at most about once a second while
    /// asteroids are captured at forty frames a second. Cheap enough for every tick of a timer; the
    /// first call always writes it.
    /// `now`: the millisecond tick count; `zoomStep`: "Zoom +" clicks less "Zoom -" clicks.
    void describe(int32_t now, int zoomStep);
    static constexpr int32_t DESCRIBE_MS = 1000;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    /// The canvas less the opaque controls above it: nothing painted there could be seen.
    QRegion uncovered() const;

    const ShapePools& m_shapes;
    const LogicalScale& m_scale;
    DiscCache m_discs;

    // What the last refresh() saw: each body's shape and where it is drawn, the border and the scale.
    struct Seen {
        ShapeRecord shape;
        QRect extent;
    };
    std::array<Seen, STAR_SHAPES + ASTEROID_SHAPES> m_seen{};
    ShapeRecord m_border;
    LogicalScale m_lastScale{0, 0};

    // What the description last said, and when.
    struct Described {
        int stars;
        int asteroids;
        int zoomStep;
        bool operator==(const Described&) const = default;
    };
    Described m_described{};
    std::optional<int32_t> m_describedAt;
};

/// The canvas's accessible description, in Italian: "Stelle: 12, asteroidi ancora visibili: 287,
/// zoom: -2".
QString picture_description(int stars, int asteroids, int zoomStep);
