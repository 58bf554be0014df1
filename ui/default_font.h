#pragma once

/// The system's default font family at a pixel size that fits the window's control boxes, several of
/// which hold two lines in 25 pixels. Call once, after the application object exists.
void apply_default_font();

inline constexpr int DEFAULT_FONT_PIXELS = 9;
