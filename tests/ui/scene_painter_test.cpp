// SPDX-License-Identifier: MIT
// The canvas's painting of the shape records: border then stars then asteroids, through the logical
// scale, outlines in widget pixels at any zoom, antialiased discs that stay crisp at pixel ratio 2.
#include "ui/scene_painter.h"

#include "sim/shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

const QRgb BLACK = qRgb(0, 0, 0);

/// Shapes with every body hidden and no border, to add to.
ShapePools empty_shapes()
{
    ShapePools shapes = laid_out_shapes();
    for (ShapeRecord& star : shapes.star) {
        star.visible = false;
    }
    for (ShapeRecord& asteroid : shapes.asteroid) {
        asteroid.visible = false;
    }
    shapes.bordo.visible = false;
    return shapes;
}

ShapeRecord star_at(float left, float top, float side)
{
    ShapeRecord star = laid_out_shapes().star[1];
    star.left = left;
    star.top = top;
    star.width = side;
    star.height = side;
    star.visible = true;
    return star;
}

ShapeRecord silver_asteroid_at(float left, float top)
{
    ShapeRecord asteroid = laid_out_shapes().asteroid[1];
    asteroid.left = left;
    asteroid.top = top;
    asteroid.backColor = SILVER;
    asteroid.borderColor = SILVER;
    asteroid.opaque = true;
    asteroid.visible = true;
    return asteroid;
}

/// The 1000 x 700 client area painted at `ratio` device pixels per widget pixel.
QImage paint(const ShapePools& shapes, LogicalScale scale, qreal ratio, DiscCache& cache)
{
    QImage image(static_cast<int>(1000 * ratio), static_cast<int>(700 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_scene(painter, QSizeF(1000, 700), shapes, scale, cache);
    return image;
}

QImage paint(const ShapePools& shapes, LogicalScale scale = {}, qreal ratio = 1)
{
    DiscCache cache;
    return paint(shapes, scale, ratio, cache);
}

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffffu;
}

QRgb rgb(Rgb colour)
{
    return qRgb(colour.r, colour.g, colour.b) & 0xffffffu;
}

/// The device-pixel columns of row `y` that are exactly `colour`.
std::vector<int> columns_of(const QImage& image, int y, QRgb colour)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (at(image, x, y) == (colour & 0xffffffu)) {
            columns.push_back(x);
        }
    }
    return columns;
}

std::vector<int> span(int from, int count)
{
    std::vector<int> values;
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        values.push_back(from + i);
    }
    return values;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BorderCase {
    float zoom;   ///< logical units per pixel
    qreal ratio;  ///< device pixels per widget pixel
};

void PrintTo(const BorderCase& c, std::ostream* out)
{
    *out << c.zoom << " units a pixel at ratio " << c.ratio;
}

class BorderOutline : public ::testing::TestWithParam<BorderCase> {};

TEST_P(BorderOutline, IsTwoWidgetPixelsWideAtEveryZoom)
{
    const auto [zoom, ratio] = GetParam();
    ShapePools shapes = empty_shapes();
    shapes.bordo.visible = true;
    shapes.bordo.left = 100 * zoom;
    shapes.bordo.top = 50 * zoom;
    shapes.bordo.width = 400 * zoom;
    shapes.bordo.height = 300 * zoom;
    const LogicalScale scale{1000 * zoom, 700 * zoom};
    const QImage image = paint(shapes, scale, ratio);

    const int r = static_cast<int>(ratio);
    const int middle = 200 * r;
    const QRgb blue = rgb(LIGHT_BLUE);
    // The left and right sides, inside the box from 100 to 500 pixels.
    EXPECT_EQ(columns_of(image, middle, blue), joined(span(100 * r, 2 * r), span(500 * r - 2 * r, 2 * r)));
    // The top and bottom sides, from 50 to 350.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (at(image, 300 * r, y) == blue) {
            rows.push_back(y);
        }
    }
    EXPECT_EQ(rows, joined(span(50 * r, 2 * r), span(350 * r - 2 * r, 2 * r)));
    EXPECT_EQ(at(image, 300 * r, 200 * r), BLACK & 0xffffffu);
}

INSTANTIATE_TEST_SUITE_P(Zooms, BorderOutline,
                         ::testing::Values(BorderCase{1, 1}, BorderCase{2, 1}, BorderCase{0.5f, 1},
                                           BorderCase{1024, 1}, BorderCase{1.0f / 1024, 1}, BorderCase{1, 2},
                                           BorderCase{2, 2}, BorderCase{0.25f, 2}),
                         [](const ::testing::TestParamInfo<BorderCase>& info) {
                             const float zoom = info.param.zoom;
                             const std::string scale =
                                 zoom >= 1 ? "UnitsPerPixel" + std::to_string(static_cast<int>(zoom))
                                           : "PixelsPerUnit" + std::to_string(static_cast<int>(1 / zoom));
                             return scale + "Ratio" + std::to_string(static_cast<int>(info.param.ratio));
                         });

TEST(Border, NegativeSizeExtendsUpAndLeftOfItsCorner)
{
    // A negative universe: the corner at (600, 500), the box reaching back to (200, 220).
    ShapePools shapes = empty_shapes();
    shapes.bordo.visible = true;
    shapes.bordo.left = 600;
    shapes.bordo.top = 500;
    shapes.bordo.width = -400;
    shapes.bordo.height = -280;
    const QImage image = paint(shapes);
    EXPECT_EQ(columns_of(image, 300, rgb(LIGHT_BLUE)), (std::vector<int>{200, 201, 598, 599}));
    EXPECT_EQ(at(image, 400, 220), rgb(LIGHT_BLUE));
    EXPECT_EQ(at(image, 400, 499), rgb(LIGHT_BLUE));
}

TEST(Border, ZoomedInFarItsCornerStillDrawsAndTheRestIsOffTheCanvas)
{
    ShapePools shapes = empty_shapes();
    shapes.bordo.visible = true;
    shapes.bordo.left = 0.25f;  // 256 pixels in at this scale
    shapes.bordo.top = 0.25f;
    shapes.bordo.width = 1000;
    shapes.bordo.height = 700;
    const QImage image = paint(shapes, {1000.0f / 1024, 700.0f / 1024});
    EXPECT_EQ(columns_of(image, 400, rgb(LIGHT_BLUE)), (std::vector<int>{256, 257}));
    EXPECT_EQ(at(image, 600, 256), rgb(LIGHT_BLUE));
    EXPECT_EQ(at(image, 600, 258), BLACK & 0xffffffu);
}

/// Qt's own antialiased ellipse for a body's box, its outline inside the box: how a disc should look.
QImage reference_disc(const ShapeRecord& shape, qreal ratio)
{
    QImage image(static_cast<int>(1000 * ratio), static_cast<int>(700 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = shape.borderWidth;
    painter.setPen(QPen(QColor(shape.borderColor.r, shape.borderColor.g, shape.borderColor.b), pen));
    painter.setBrush(shape.opaque ? QBrush(QColor(shape.backColor.r, shape.backColor.g, shape.backColor.b))
                                  : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(shape.left, shape.top, shape.width, shape.height)
                            .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
    return image;
}

int largest_channel_difference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

struct DiscCase {
    float side;  ///< logical units, at the start scale
    qreal ratio;
    bool star;  ///< else an asteroid before a start: a red outline, transparent inside
};

void PrintTo(const DiscCase& c, std::ostream* out)
{
    *out << (c.star ? "star " : "outlined asteroid ") << c.side << " at ratio " << c.ratio;
}

class Discs : public ::testing::TestWithParam<DiscCase> {};

TEST_P(Discs, CachedDiscLooksLikeQtsAntialiasedEllipseAtEveryPixelRatio)
{
    const auto [side, ratio, star] = GetParam();
    ShapePools shapes = empty_shapes();
    ShapeRecord& shape = star ? shapes.star[1] : shapes.asteroid[1];
    shape = star ? star_at(300, 200, side) : laid_out_shapes().asteroid[1];
    shape.left = 300;
    shape.top = 200;
    shape.width = side;
    shape.height = side;
    shape.visible = true;

    DiscCache cache;
    const QImage painted = paint(shapes, {}, ratio, cache);
    EXPECT_EQ(cache.size(), 1);
    // Within a few levels: Qt rasterises a pen scaled by the ratio and one drawn at its device width
    // a shade differently.
    EXPECT_LE(largest_channel_difference(painted, reference_disc(shape, ratio)), 16);

    // Antialiased: the rim has shades between the outline and the black field.
    const int y = static_cast<int>((200 + side / 2) * ratio);
    bool shaded = false;
    for (int x = static_cast<int>(299 * ratio); x < static_cast<int>(302 * ratio); ++x) {
        const QRgb pixel = at(painted, x, y);
        shaded = shaded || (pixel != (BLACK & 0xffffffu) && pixel != rgb(shape.borderColor));
    }
    EXPECT_TRUE(shaded);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Discs,
                         ::testing::Values(DiscCase{25, 1, true}, DiscCase{30, 2, true},
                                           DiscCase{99, 1, true}, DiscCase{57, 2, true},
                                           DiscCase{10, 1, false}, DiscCase{10, 2, false}),
                         [](const ::testing::TestParamInfo<DiscCase>& info) {
                             return std::string(info.param.star ? "Star" : "OutlinedAsteroid") +
                                    std::to_string(static_cast<int>(info.param.side)) + "Ratio" +
                                    std::to_string(static_cast<int>(info.param.ratio));
                         });

TEST(Discs, OneCachedImagePerSizeColourAndRatio)
{
    ShapePools shapes = empty_shapes();
    // Ten rows of 40, 24 units apart across and 70 down.
    for (int a = 1; a <= ASTEROID_SHAPES; ++a) {
        const int row = a / 40;
        shapes.asteroid[a] =
            silver_asteroid_at(static_cast<float>(a % 40) * 24, static_cast<float>(row) * 70);
    }
    shapes.star[1] = star_at(500, 300, 40);
    shapes.star[2] = star_at(100, 300, 40);
    shapes.star[3] = star_at(700, 300, 41);
    DiscCache cache;
    paint(shapes, {}, 1, cache);
    EXPECT_EQ(cache.size(), 3);  // the asteroids' disc and two star sizes
    paint(shapes, {}, 2, cache);
    EXPECT_EQ(cache.size(), 6);
    paint(shapes, {}, 1, cache);
    EXPECT_EQ(cache.size(), 6);
}

struct BigStarCase {
    float logicalWidth;  ///< of the window: 100 is ten times the start's zoom
    float starLeft;
    float starTop;
    bool rimCrossesTheCanvas;
};

const char* const BIG_STAR_NAMES[] = {"TenTimes", "CoveringTheCanvas", "RimDownTheMiddle", "RimAcross"};

void PrintTo(const BigStarCase& c, std::ostream* out)
{
    *out << "window " << c.logicalWidth << " units wide, star at " << c.starLeft << ", " << c.starTop;
}

class BigStars : public ::testing::TestWithParam<BigStarCase> {};

TEST_P(BigStars, ZoomedInFarAreDrawnDirectlyNotCached)
{
    const auto [logicalWidth, left, top, rim] = GetParam();
    ShapePools shapes = empty_shapes();
    shapes.star[1] = star_at(left, top, 99);
    DiscCache cache;
    const QImage image = paint(shapes, {logicalWidth, logicalWidth * 0.7f}, 1, cache);
    EXPECT_EQ(cache.size(), 0);
    const double pixels = 1000.0 / logicalWidth;
    const int cx = static_cast<int>((left + 49.5) * pixels);
    const int cy = static_cast<int>((top + 49.5) * pixels);
    if (cx >= 0 && cx < 1000 && cy >= 0 && cy < 700) {
        EXPECT_EQ(at(image, cx, cy), rgb(YELLOW));
    }
    // Every pixel of the canvas well inside the disc is yellow, every one well outside black. "Well":
    // Qt draws a circle as four cubic curves, off the true circle by up to 0.03% of the radius.
    const double radius = 49.5 * pixels;
    const double margin = std::max(3.0, 3e-4 * radius);
    int inside = 0;
    int yellow = 0;
    int outside = 0;
    int black = 0;
    for (int y = 0; y < 700; y += 7) {
        for (int x = 0; x < 1000; x += 7) {
            const double distance =
                std::hypot(x + 0.5 - (left + 49.5) * pixels, y + 0.5 - (top + 49.5) * pixels);
            if (distance < radius - margin) {
                ++inside;
                yellow += at(image, x, y) == rgb(YELLOW);
            } else if (distance > radius + margin) {
                ++outside;
                black += at(image, x, y) == (BLACK & 0xffffffu);
            }
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(yellow, inside);
    EXPECT_EQ(black, outside);
    EXPECT_EQ(outside > 0, GetParam().rimCrossesTheCanvas);
}

INSTANTIATE_TEST_SUITE_P(Zooms, BigStars,
                         // 990 pixels wide, all on the canvas; then 101376 pixels wide, covering the canvas,
                         // its rim running down the middle, and across it.
                         ::testing::Values(BigStarCase{100, 20, 10, true},
                                           BigStarCase{1000.0f / 1024, -49, -49, false},
                                           BigStarCase{1000.0f / 1024, -98.5f, -49.2f, true},
                                           BigStarCase{1000.0f / 1024, -49, 0.4f, true}),
                         [](const ::testing::TestParamInfo<BigStarCase>& info) {
                             return std::string(BIG_STAR_NAMES[info.index]);
                         });

TEST(Discs, ZoomedOutFarABodyIsStillADot)
{
    ShapePools shapes = empty_shapes();
    shapes.asteroid[1] = silver_asteroid_at(500 * 1024, 300 * 1024);
    const QImage image = paint(shapes, {1000.0f * 1024, 700.0f * 1024});
    int lit = 0;
    for (int y = 295; y < 315; ++y) {
        for (int x = 495; x < 515; ++x) {
            lit += at(image, x, y) != (BLACK & 0xffffffu);
        }
    }
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 4);
}

TEST(Scene, DrawsBorderThenStarsThenAsteroids)
{
    ShapePools shapes = empty_shapes();
    shapes.bordo.visible = true;
    shapes.bordo.left = 0;
    shapes.bordo.top = 0;
    shapes.bordo.width = 400;
    shapes.bordo.height = 300;
    // A star across the border's right side, an asteroid on the star.
    shapes.star[1] = star_at(380, 100, 40);
    shapes.asteroid[1] = silver_asteroid_at(395, 115);
    const QImage image = paint(shapes);
    EXPECT_EQ(at(image, 399, 105), rgb(YELLOW));  // star over border
    EXPECT_EQ(at(image, 399, 60), rgb(LIGHT_BLUE));
    EXPECT_EQ(at(image, 400, 120), rgb(SILVER));  // asteroid over star
    EXPECT_EQ(at(image, 390, 120), rgb(YELLOW));
}

TEST(Scene, SkipsHiddenAndNonFiniteShapes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ShapePools shapes = empty_shapes();
    shapes.star[1] = star_at(100, 100, 40);
    shapes.star[1].visible = false;
    shapes.star[2] = star_at(nan, 100, 40);
    shapes.star[3] = star_at(100, 100, inf);
    shapes.asteroid[1] = silver_asteroid_at(200, inf);
    shapes.asteroid[2] = silver_asteroid_at(-inf, 200);
    shapes.bordo.visible = true;
    shapes.bordo.width = nan;
    const QImage image = paint(shapes);
    int lit = 0;
    for (int y = 0; y < 700; ++y) {
        for (int x = 0; x < 1000; ++x) {
            lit += at(image, x, y) != (BLACK & 0xffffffu);
        }
    }
    EXPECT_EQ(lit, 0);
}

}  // namespace
