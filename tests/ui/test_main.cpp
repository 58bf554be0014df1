// SPDX-License-Identifier: MIT
#include "ui/accessibility_startup.h"
#include "ui/default_font.h"
#include "ui/qt_translations.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests need no display; ctest sets this too, but listing the tests must not need one either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The program's language and Qt's own texts in it, as the program sets them.
    declare_interface_language();
    install_qt_translations();
    apply_default_font();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
