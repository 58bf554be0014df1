// SPDX-License-Identifier: MIT
#include "ui/accessibility_startup.h"

#include <QLocale>
#include <QtGlobal>

void keep_accessibility_bridge_on()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") ||
        qEnvironmentVariableIsSet("QT_ACCESSIBILITY")) {
        return;
    }
    // Costs next to nothing while no screen reader listens: the bridge sends only the events a listener
    // asked the registry for (measured in bench/window/RESULTS.md).
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

void declare_interface_language()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}
