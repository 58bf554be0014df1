// SPDX-License-Identifier: MIT
// The widget tests that run on virtual time: the application's timers fire only when a test moves the
// time on (VirtualTimeDispatcher), so they cannot share the process with the tests on real time.
#include "ui/accessibility_startup.h"
#include "ui/default_font.h"
#include "ui/qt_translations.h"
#include "virtual_time.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setEventDispatcher(new VirtualTimeDispatcher);  // the application owns it
    QApplication app(argc, argv);
    declare_interface_language();
    install_qt_translations();
    apply_default_font();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
