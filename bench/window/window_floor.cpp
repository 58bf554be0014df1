// SPDX-License-Identifier: MIT
// The floor under the program's window: a bare Qt 6 Widgets program that draws the same picture as the
// program (a 1000 x 700 black field, the border, the stars and up to 360 antialiased discs, through the
// same logical scale), from the same simulation, with the same two timers (frames at 40 Hz, the panning
// tick at 20 Hz reading the X keyboard once), the cheapest sound way Qt offers: a static layer (field,
// border, stars) rendered once per start or zoom and blitted, and one pre-rendered sprite per disc size.
// It has no controls, no options panel and no accessibility: the program's CPU over this one's is what
// the program's window costs beyond what drawing the picture needs.
// Usage: window_floor --load moving|tiny|load|empty [--repaint full|tiles] [--seconds S] [--paced [MS]]
//   --repaint full   one full repaint a frame (the default)
//   --repaint tiles  only the 16-pixel tiles under the discs that moved, in old and new places
//   --paced [MS]     no window at all: the load's physics a frame every MS ms (25 unless given),
//                    sleeping in between
// Run it through run.sh (floor.sh), which gives it an Xvfb of its own.

#include "bench/window/loads.h"
#include "platform/random.h"
#include "sim/simulation.h"
#include "sim/view.h"
#include "tests/support/process_stats.h"
#include "tests/support/scene.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#ifdef FLOOR_HAS_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using bench_loads::Load;

constexpr int WIDTH = 1000;
constexpr int HEIGHT = 700;
constexpr int TILE = 16;  ///< device pixels

double median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0;
    }
    std::ranges::sort(samples);
    return samples[samples.size() / 2];
}

QColor colour(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

/// The simulation as the program runs it: the same options, the same random sequence.
struct World {
    fixtures::Scene scene = fixtures::fresh_scene();
    platform::Pcg32Random random;
    const Load* load = nullptr;

    void start()
    {
        Options options = fixtures::options_for(load->asteroids, load->stars);
        options.minSpeed = load->minSpeed;
        start_scenario(scene.world, scene.shapes, options, 0, random);
    }
};

class Field final : public QWidget {
  public:
    Field(World& world, bool tiles) : m_world(world), m_tiles(tiles)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFixedSize(WIDTH, HEIGHT);
    }

    /// After a start or a zoom: the static layer again, every disc where it is now, a full repaint.
    void restage()
    {
        m_ratio = devicePixelRatioF();
        render_static();
        m_sprite = QImage();
        for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
            m_drawn[static_cast<size_t>(a)] = place(a);
        }
        update();
    }

    /// After a frame's passes: repaint what moved (nothing when nothing did).
    void frame()
    {
        if (m_tiles) {
            m_dirty.assign(m_dirty.size(), false);
        }
        bool any = false;
        for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
            QRect& drawn = m_drawn[static_cast<size_t>(a)];
            const QRect now = place(a);
            if (now != drawn) {
                if (m_tiles) {
                    mark(drawn);
                    mark(now);
                }
                drawn = now;
                any = true;
            }
        }
        if (any && m_tiles) {
            update(dirty_region());
        } else if (any) {
            update();
        }
    }

  protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setWorldTransform(QTransform::fromScale(1 / m_ratio, 1 / m_ratio));
        if (!m_tiles) {
            painter.drawImage(QPoint(0, 0), m_static);
            draw_sprites(painter, device(event->rect()));
            return;
        }
        // One tile run at a time under a rectangular clip: Qt blits under a rectangle, but blends span
        // by span (over a thread pool) under a clip of many.
        for (const QRect& rect : event->region()) {
            const QRect area = device(rect);
            painter.setClipRect(area, Qt::ReplaceClip);
            painter.drawImage(area.topLeft(), m_static, area);
            draw_sprites(painter, area);
        }
    }

  private:
    QRect device(const QRect& widgetRect) const
    {
        return {QPoint(static_cast<int>(std::floor(widgetRect.left() * m_ratio)),
                       static_cast<int>(std::floor(widgetRect.top() * m_ratio))),
                QSize(static_cast<int>(std::ceil(widgetRect.width() * m_ratio)),
                      static_cast<int>(std::ceil(widgetRect.height() * m_ratio)))};
    }

    double sx() const { return WIDTH * m_ratio / m_world.scene.scale.width; }
    double sy() const { return HEIGHT * m_ratio / m_world.scene.scale.height; }

    /// Where asteroid `a`'s sprite goes, in device pixels; empty when hidden or off the field.
    QRect place(int a) const
    {
        const ShapeRecord& shape = m_world.scene.shapes.asteroid[a];
        if (!shape.visible) {
            return {};
        }
        const double side = std::max(m_ratio, std::fabs(shape.width * sx()));
        const double x = (shape.left + shape.width / 2.0) * sx() - side / 2;
        const double y = (shape.top + shape.height / 2.0) * sy() - side / 2;
        const int extent = static_cast<int>(std::ceil(side)) + 2;
        if (!(std::fabs(x) < 1e6 && std::fabs(y) < 1e6)) {
            return {};
        }
        const QRect rect(static_cast<int>(std::lround(x)) - 1, static_cast<int>(std::lround(y)) - 1, extent,
                         extent);
        return rect.intersects(QRect(0, 0, m_static.width(), m_static.height())) ? rect : QRect();
    }

    void draw_sprites(QPainter& painter, const QRect& area)
    {
        for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
            const QRect& drawn = m_drawn[static_cast<size_t>(a)];
            if (!drawn.isEmpty() && drawn.intersects(area)) {
                painter.drawImage(drawn.topLeft(), sprite(a));
            }
        }
    }

    const QImage& sprite(int a)
    {
        if (m_sprite.isNull()) {
            const ShapeRecord& shape = m_world.scene.shapes.asteroid[a];
            const double side = std::max(m_ratio, std::fabs(shape.width * sx()));
            const int extent = static_cast<int>(std::ceil(side)) + 2;
            m_sprite = QImage(extent, extent, QImage::Format_ARGB32_Premultiplied);
            m_sprite.fill(Qt::transparent);
            QPainter painter(&m_sprite);
            disc(painter, shape, QRectF(1, 1, side, side));
        }
        return m_sprite;
    }

    void disc(QPainter& painter, const ShapeRecord& shape, QRectF box) const
    {
        const double pen = shape.borderWidth * m_ratio;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour(shape.borderColor), pen));
        painter.setBrush(shape.opaque ? QBrush(colour(shape.backColor)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    }

    void render_static()
    {
        m_static = QImage(static_cast<int>(WIDTH * m_ratio), static_cast<int>(HEIGHT * m_ratio),
                          QImage::Format_RGB32);
        m_static.fill(Qt::black);
        m_columns = (m_static.width() + TILE - 1) / TILE;
        m_rows = (m_static.height() + TILE - 1) / TILE;
        m_dirty.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), false);
        m_rects.reserve(m_dirty.size());
        QPainter painter(&m_static);
        const ShapePools& shapes = m_world.scene.shapes;
        const ShapeRecord& border = shapes.bordo;
        if (border.visible) {
            const double pen = border.borderWidth * m_ratio;
            const QRectF box(std::round(border.left * sx()), std::round(border.top * sy()),
                             std::round(border.width * sx()), std::round(border.height * sy()));
            const QColor blue = colour(border.borderColor);
            painter.fillRect(QRectF(box.left(), box.top(), box.width(), pen), blue);
            painter.fillRect(QRectF(box.left(), box.bottom() - pen, box.width(), pen), blue);
            painter.fillRect(QRectF(box.left(), box.top(), pen, box.height()), blue);
            painter.fillRect(QRectF(box.right() - pen, box.top(), pen, box.height()), blue);
        }
        for (int s = 1; s <= m_world.scene.world.starCount; ++s) {
            const ShapeRecord& star = shapes.star[s];
            disc(painter, star,
                 QRectF(star.left * sx(), star.top * sy(), star.width * sx(), star.height * sy()));
        }
    }

    size_t tile(int row, int column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(column);
    }

    void mark(const QRect& rect)
    {
        if (rect.isEmpty()) {
            return;
        }
        const int left = std::max(0, rect.left() / TILE);
        const int right = std::min(m_columns - 1, rect.right() / TILE);
        const int top = std::max(0, rect.top() / TILE);
        const int bottom = std::min(m_rows - 1, rect.bottom() / TILE);
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                m_dirty[tile(row, column)] = true;
            }
        }
    }

    /// The marked tiles in widget pixels, one rectangle per run of a row: already in QRegion's order.
    QRegion dirty_region()
    {
        m_rects.clear();
        const int widgetTile = static_cast<int>(TILE / m_ratio);
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < m_columns;) {
                if (!m_dirty[tile(row, column)]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < m_columns && m_dirty[tile(row, column)]) {
                    ++column;
                }
                m_rects.emplace_back(first * widgetTile, row * widgetTile, (column - first) * widgetTile,
                                     widgetTile);
            }
        }
        QRegion region;
        region.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
        return region;
    }

    World& m_world;
    bool m_tiles;
    qreal m_ratio = 1;
    QImage m_static;
    QImage m_sprite;  ///< every asteroid has the same size and colours
    std::vector<QRect> m_drawn = std::vector<QRect>(ASTEROID_SHAPES + 1);
    std::vector<bool> m_dirty;
    std::vector<QRect> m_rects;
    int m_columns = 0;
    int m_rows = 0;
};

/// The panning tick's work without a key held: the whole keyboard's state, one round trip.
class Keyboard {
  public:
#ifdef FLOOR_HAS_X11
    Keyboard()
        : m_display(QGuiApplication::platformName() == QLatin1String("xcb") ? XOpenDisplay(nullptr) : nullptr)
    {}
    ~Keyboard()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    void read()
    {
        if (m_display != nullptr) {
            char keys[32] = {};
            XQueryKeymap(m_display, keys);
        }
    }

  private:
    Display* m_display;
#else
    void read() {}
#endif
};

/// The physics alone, a frame every `intervalMs`, asleep in between, as a window's loop runs it.
int paced(World& world, double seconds, int intervalMs)
{
    world.start();
    std::vector<double> took;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const int frames = static_cast<int>(seconds * 1000 / intervalMs);
    for (int f = 0; f < frames; ++f) {
        const double before = bench_loads::monotonic_seconds();
        run_frame(world.scene.world, world.scene.shapes, RespawnRule{});
        took.push_back((bench_loads::monotonic_seconds() - before) * 1000);
        next.tv_nsec += static_cast<long>(intervalMs) * 1000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    std::printf(
        "passes per frame, a frame every %d ms without a window: median %.3f ms (wall) over %d "
        "frames\n",
        intervalMs, median(took), frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Load* load = bench_loads::load_from_args(argc, argv);
    bool tiles = false;
    bool pacedOnly = false;
    int pacedMs = FRAME_MS;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repaint") == 0 && i + 1 < argc) {
            tiles = std::strcmp(argv[++i], "tiles") == 0;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--paced") == 0) {
            pacedOnly = true;
            if (i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
                pacedMs = std::atoi(argv[++i]);
            }
        }
    }
    if (load == nullptr) {
        std::fprintf(stderr,
                     "usage: window_floor --load moving|tiny|load|empty [--repaint full|tiles] [--seconds S] "
                     "[--paced [MS]]\n");
        return 2;
    }
    World world;
    world.load = load;
    if (pacedOnly) {
        return paced(world, seconds, pacedMs);
    }

    QApplication app(argc, argv);
    Field field(world, tiles);
    Keyboard keyboard;
    std::vector<double> passes;
    bool measuring = false;

    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(FRAME_MS);
    QObject::connect(&frames, &QTimer::timeout, &field, [&] {
        if (!world.scene.world.simulating) {
            return;
        }
        const double before = bench_loads::monotonic_seconds();
        run_frame(world.scene.world, world.scene.shapes, RespawnRule{});
        if (measuring) {
            passes.push_back((bench_loads::monotonic_seconds() - before) * 1000);
        }
        field.frame();
    });
    QTimer panning;
    panning.setInterval(50);
    QObject::connect(&panning, &QTimer::timeout, &field, [&] { keyboard.read(); });
    QTimer restart;
    restart.setInterval(load->restartMs);
    QObject::connect(&restart, &QTimer::timeout, &field, [&] {
        world.start();
        field.restage();
    });

    double cpuAtStart = 0;
    double cpuEnd = 0;
    QTimer::singleShot(500, &field, [&] {
        for (int z = 0; z < load->zoomOuts; ++z) {
            zoom(world.scene.world, world.scene.shapes, world.scene.scale, Zoom::Out);
        }
        world.start();
        field.restage();
        if (load->restartMs > 0) {
            restart.start();
        }
        QTimer::singleShot(load->settleMs, &field, [&] {
            measuring = true;
            bench_loads::toggle_instruction_count();
            cpuAtStart = fixtures::cpu_seconds();
            QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &field, [&] {
                cpuEnd = fixtures::cpu_seconds();
                bench_loads::toggle_instruction_count();
                QApplication::quit();
            });
        });
    });
    field.show();
    field.restage();
    frames.start();
    panning.start();
    QApplication::exec();

    const double cpu = cpuEnd - cpuAtStart;
    std::printf("floor (%s repaint), load %s\n", tiles ? "tiles" : "full", load->name);
    std::printf("process CPU over %.1f s: %.2f%% of one core\n", seconds, 100 * cpu / seconds);
    std::printf("passes per frame in the window: median %.3f ms (wall) over %zu frames\n", median(passes),
                passes.size());
    return 0;
}
