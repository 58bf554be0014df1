// SPDX-License-Identifier: MIT
#pragma once

/// DejaVu Sans, the font the window's control boxes are measured for (several hold two lines in 25
/// pixels), at a pixel size that fits them, whatever the desktop's own font. Call once, after the
/// application object exists.
void apply_default_font();

/// Before the application object exists. On Windows: Qt's FreeType font engine, which spaces the text
/// as on Linux (GDI's and DirectWrite's hint every glyph to whole pixels, and labels break elsewhere),
/// unless QT_QPA_PLATFORM already names a platform. Elsewhere nothing.
void choose_font_engine();

inline constexpr int DEFAULT_FONT_PIXELS = 9;
