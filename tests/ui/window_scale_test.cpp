// SPDX-License-Identifier: MIT
// The window on screens too small for it at the desktop's scale: the same window, smaller.
#include "ui/window_scale.h"

#include "sim/shapes.h"
#include "window_driver.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Room {
    QSizeF available;  ///< native pixels
    double desktopScale;
    QMarginsF frame;  ///< native pixels
    double scale;
};

/// FRAME_ALLOWANCE at `scale`, as an X11 or Wayland window gets before it is framed.
QMarginsF allowance(double scale)
{
    return FRAME_ALLOWANCE * scale;
}

bool fits(const Room& c, double scale)
{
    return 1000 * scale + c.frame.left() + c.frame.right() <= c.available.width() &&
           700 * scale + c.frame.top() + c.frame.bottom() <= c.available.height();
}

TEST(WindowScale, TheDesktopsWhereItFitsElseTheLargestTwentiethThatDoes)
{
    const Room cases[] = {
        {{1920, 1080}, 1.0, allowance(1.0), 1.0},
        {{1366, 768}, 1.0, allowance(1.0), 1.0},
        // Too short: (768 - 70) / 700 = 0.997, (768 - 84) / 700 = 0.977, (768 - 112) / 700 = 0.937.
        {{1366, 768}, 1.25, allowance(1.25), 0.95},
        {{1366, 768}, 1.5, allowance(1.5), 0.95},
        {{1366, 768}, 2.0, allowance(2.0), 0.90},
        // Too narrow: (1280 - 24) / 1000 = 1.256.
        {{1280, 1024}, 1.5, allowance(1.5), 1.25},
        // A 72-pixel task bar beneath: (1008 - 84) / 700 = 1.32.
        {{1920, 1008}, 1.5, allowance(1.5), 1.30},
        {{1920, 1080}, 2.0, allowance(2.0), 1.35},
        // Too small even at 100 %: (700 - 56) / 700 = 0.92.
        {{1000, 700}, 1.0, allowance(1.0), 0.90},
        // A frame the platform measured, Windows' at 150 %: (1032 - 51) / 700 = 1.401.
        {{1920, 1032}, 1.5, {4.5, 46.5, 4.5, 4.5}, 1.40},
        // Exactly the room it needs: kept.
        {{1270, 945}, 1.25, allowance(1.25), 1.25},
        // Smaller than anything readable: the floor.
        {{300, 200}, 1.0, allowance(1.0), MIN_WINDOW_SCALE},
    };
    for (const Room& c : cases) {
        const double scale = fitting_scale(c.available, c.frame, {1000, 700}, c.desktopScale);
        SCOPED_TRACE(testing::Message()
                     << c.available.width() << " x " << c.available.height() << " at " << c.desktopScale);
        EXPECT_NEAR(scale, c.scale, 1e-9);
        if (scale < c.desktopScale && scale > MIN_WINDOW_SCALE) {
            EXPECT_TRUE(fits(c, scale));
            EXPECT_FALSE(fits(c, scale + 0.05)) << "a larger twentieth fits too";
            // 1000 x 700 at a twentieth are whole pixels.
            EXPECT_DOUBLE_EQ(700 * scale, std::round(700 * scale));
        }
    }
}

/// The offscreen platform's one screen, `width` x `height` native pixels at `dpi` (96 per 100 %), for
/// the life of the object; then the screen and the scale factor as they were.
class OffscreenDesktop {
  public:
    OffscreenDesktop(int width, int height, int dpi) { configure(width, height, dpi); }
    ~OffscreenDesktop()
    {
        QHighDpiScaling::setGlobalFactor(1);
        configure(800, 800, 96);
    }
    OffscreenDesktop(const OffscreenDesktop&) = delete;
    OffscreenDesktop& operator=(const OffscreenDesktop&) = delete;

  private:
    static void configure(int width, int height, int dpi)
    {
        using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* set =
            reinterpret_cast<SetConfiguration>(  // NOLINT(*-reinterpret-cast): how the plugin offers it
                native->nativeResourceForIntegration("setConfiguration"));
        ASSERT_NE(set, nullptr) << "not the offscreen platform";
        const QJsonObject screen{{"name", ""},           {"x", 0},           {"y", 0},
                                 {"width", width},       {"height", height}, {"logicalDpi", dpi},
                                 {"logicalBaseDpi", 96}, {"dpr", 1.0}};
        set(QJsonObject{{"screens", QJsonArray{screen}}}, native);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
};

struct Desktop {
    int width, height;  ///< the work area, native pixels
    int dpi;            ///< the desktop's: its scale, at which the window manager draws frames, times 96
    double userFactor;  ///< QT_SCALE_FACTOR: scales our logical pixels, not the window manager's frame
    double scale;       ///< the window's, native pixels per logical one
};

TEST(WindowScale, TheShownWindowLiesWithinTheScreenFrameAndAll)
{
    // The offscreen platform frames a window with 2 logical pixels each side, less than the allowance
    // the window makes for a title bar and borders.
    const Desktop cases[] = {
        {1920, 1080, 96, 1, 1.0},
        {1920, 1080, 120, 1, 1.25},
        {2560, 1440, 144, 1, 1.5},
        // (1080 - 84) / 700 = 1.423.
        {1920, 1080, 144, 1, 1.40},
        // (768 - 70) / 700 = 0.997, (768 - 84) / 700 = 0.977.
        {1366, 768, 120, 1, 0.95},
        {1366, 768, 144, 1, 0.95},
        // (1280 - 24) / 1000 = 1.256; (1080 - 112) / 700 = 1.383.
        {1280, 1024, 144, 1, 1.25},
        {1920, 1080, 192, 1, 1.35},
        // (700 - 56) / 700 = 0.92.
        {1000, 700, 96, 1, 0.90},
        // The user's factor asks for more than fits: the frame stays at the desktop's 8 + 8 by 48 + 8
        // pixels, (1280 - 16) / 1000 = 1.264 (with the frame times 16 or 32 nothing but the floor fits).
        {1280, 1024, 96, 16, 1.25},
        {1280, 1024, 96, 32, 1.25},
        {1280, 1024, 96, 2, 1.25},
        // 3 asked for, the frame at the desktop's 1.5: (1080 - 84) / 700 = 1.423 (at 3, 1.303).
        {1920, 1080, 144, 2, 1.40},
        // 1 asked for, the frame at the desktop's 1.25: (768 - 70) / 700 = 0.997 (at 1, 1.017 would fit).
        {1366, 768, 120, 0.8, 0.95},
        // Where it fits, the scale asked for.
        {1920, 1080, 96, 0.8, 0.8},
        {2560, 1440, 120, 1.2, 1.5},
    };
    for (const Desktop& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi
                                        << " dpi, QT_SCALE_FACTOR " << c.userFactor);
        const OffscreenDesktop desktop(c.width, c.height, c.dpi);
        QHighDpiScaling::setGlobalFactor(c.userFactor);
        WindowDriver driver;
        MainWindow& window = driver.window();
        EXPECT_NEAR(fit_window_to_screen(window), c.scale, 1e-9);
        driver.wait_until([&] { return window.isVisible() && window.windowHandle()->handle() != nullptr; });
        driver.then([&] {
            const QPlatformWindow& native = *window.windowHandle()->handle();
            const QRect screen = window.screen()->handle()->availableGeometry();
            const QRect client = native.geometry();
            EXPECT_EQ(client.size(), QSize(std::lround(1000 * c.scale), std::lround(700 * c.scale)));
            EXPECT_TRUE(screen.contains(client.marginsAdded(native.frameMargins())))
                << "the frame at " << client.x() << "," << client.y();
            // The same window in its own pixels: size, controls, the picture's units.
            EXPECT_EQ(window.size(), QSize(1000, 700));
            EXPECT_EQ(driver.control("cmdOrbit")->geometry(), QRect(952, 272, 49, 25));
            EXPECT_EQ(window.scale().width, UNIVERSE_WIDTH);
            EXPECT_EQ(window.scale().height, UNIVERSE_HEIGHT);
        });
        driver.run();
    }
}

}  // namespace
