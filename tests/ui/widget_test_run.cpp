// SPDX-License-Identifier: MIT
#include "widget_test_run.h"

#include "ui/accessibility_startup.h"
#include "ui/default_font.h"
#include "ui/qt_translations.h"

#include <QApplication>

#include <gtest/gtest.h>

int run_widget_tests(int& argc, char** argv, QAbstractEventDispatcher* dispatcher)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (dispatcher != nullptr) {
        QCoreApplication::setEventDispatcher(dispatcher);  // before the application, which then owns it
    }
    QApplication app(argc, argv);
    declare_interface_language();
    install_qt_translations();
    apply_default_font();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
