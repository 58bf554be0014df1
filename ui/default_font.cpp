#include "ui/default_font.h"

#include <QApplication>
#include <QFont>
#ifdef _WIN32
#include <QFontDatabase>
#endif

void apply_default_font()
{
    QFont font = QApplication::font();
#ifdef _WIN32
    // The control boxes are measured for DejaVu Sans, the Linux desktops' default, which Windows does
    // not have: the program ships it beside itself, so the labels wrap the same on both systems.
    const int id = QFontDatabase::addApplicationFont(QApplication::applicationDirPath() +
                                                     QStringLiteral("/fonts/DejaVuSans.ttf"));
    if (id >= 0) {
        font.setFamilies(QFontDatabase::applicationFontFamilies(id));
    }
#endif
    font.setPixelSize(DEFAULT_FONT_PIXELS);
    QApplication::setFont(font);
}
