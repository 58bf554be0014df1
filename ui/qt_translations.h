// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Where Qt's own translations are: the system's Qt folder on Linux (Debian's qt6-translations-l10n),
/// a translations folder beside the program on Windows, which ships its own.
QString qt_translations_folder();

/// Loads and installs Qt's translation for the default locale (Italian, declare_interface_language),
/// so that what Qt writes itself, a field's context menu or a standard dialog, is Italian like the rest
/// of the window. Call after the application object exists. False where no translation was found: Qt's
/// texts then stay English.
bool install_qt_translations();
