#include "ui/default_font.h"

#include <QApplication>
#include <QFont>

void apply_default_font()
{
    QFont font = QApplication::font();
    font.setPixelSize(DEFAULT_FONT_PIXELS);
    QApplication::setFont(font);
}
