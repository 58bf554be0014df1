// SPDX-License-Identifier: MIT
#include "ui/default_font.h"

#include <QApplication>
#include <QFont>
#ifdef _WIN32
#include <QFile>
#include <QFontDatabase>
#endif

void choose_font_engine()
{
#ifdef _WIN32
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    }
#endif
}

void apply_default_font()
{
    QFont font = QApplication::font();
#ifdef _WIN32
    // The control boxes are measured for DejaVu Sans, the Linux desktops' default, which Windows does
    // not have: the program ships it beside itself, so the labels wrap the same on both systems. Read
    // here and handed over as bytes: Qt opens a font file by its ANSI name, which a folder named outside
    // the system's code page (Cyrillic on an English Windows) does not have.
    QFile file(QApplication::applicationDirPath() + QStringLiteral("/fonts/DejaVuSans.ttf"));
    const int id =
        file.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(file.readAll()) : -1;
    if (id >= 0) {
        font.setFamilies(QFontDatabase::applicationFontFamilies(id));
    }
    // And spaced as there: hinted only vertically, so that glyphs keep their designed widths.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#else
    // Whatever the desktop's sans is: Noto Sans, KDE Plasma's and what fontconfig picks once it is
    // installed, is a pixel taller at this size, and three labels no longer fit their 25 px.
    font.setFamilies({QStringLiteral("DejaVu Sans")});
#endif
    font.setPixelSize(DEFAULT_FONT_PIXELS);
    QApplication::setFont(font);
}
