// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

/// The smallest scale, native pixels per logical one, at which the window's texts can still be read;
/// the window is never made smaller, by the user's factor or by the program's own fitting.
inline constexpr double MIN_SCALE_FACTOR = 0.25;

/// The largest factor the user may set: X11 has 16-bit coordinates, so no screen is more than 32767
/// pixels across, and the window's 1000 logical pixels at more than 32 would be wider than any. (At
/// 1000 Qt's process grows past a gigabyte before the window fits it to the screen.)
inline constexpr double MAX_SCALE_FACTOR = 32;

/// TEXT as a scale factor, when it is a decimal number (with a point, blanks around it, as Qt reads
/// it) from MIN_SCALE_FACTOR to MAX_SCALE_FACTOR; else nothing, "nan" and "inf" too, which Qt takes.
std::optional<double> sane_scale_factor(std::string_view text);

/// The factors of a QT_SCREEN_SCALE_FACTORS list ("1.5;2", or by screen "DP-1=1.5;HDMI-1=2"), when
/// every one is sane; else nothing.
std::optional<std::vector<double>> sane_screen_scale_factors(std::string_view list);

/// Which of the user's QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS the program drops.
struct ScaleFactorRefusal {
    bool global = false;
    bool screens = false;
};

/// For the two settings (null or empty where unset, as Qt reads them): each that is not sane, and
/// QT_SCALE_FACTOR where it times a screen's factor is not sane, since Qt multiplies them (32 and 32
/// make a process of 3 GB).
ScaleFactorRefusal refused_scale_factors(const char* global, const char* screens);

/// Before the toolkit starts: the settings that refused_scale_factors names are removed from the
/// environment, each with a line on stderr, so that Qt takes the scale it would without them.
void refuse_insane_scale_factors();

}  // namespace platform
