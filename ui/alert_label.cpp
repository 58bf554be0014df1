// SPDX-License-Identifier: MIT
#include "ui/alert_label.h"

#include "platform/page_live_region.h"
#include "ui/accessibility.h"

#include <QAccessible>

void AlertLabel::announce()
{
    // Shown anew every time: the desktop's accessibility bus tells screen readers of an alert as it
    // appears, and Qt's Alert event is what other platforms announce.
    hide();
    show();
    raise();
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
    platform::say_in_page(spoken_message(text()).toStdString(), platform::Urgency::Alert);
}
