// SPDX-License-Identifier: MIT
#include "accessible_events.h"

#include "accessibility_active.h"

#include <QObject>

AccessibleEvents::AccessibleEvents(platform::Clock* clock) : m_clock(clock)
{
    s_current = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleEvents::handle);
    set_accessibility_active(true);
}

AccessibleEvents::~AccessibleEvents()
{
    set_accessibility_active(false);
    QAccessible::installUpdateHandler(m_previous);
    s_current = nullptr;
}

std::vector<AccessibleEvents::Event> AccessibleEvents::of(QAccessible::Event type) const
{
    std::vector<Event> found;
    for (const Event& event : events) {
        if (event.type == type) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<std::string> AccessibleEvents::objects(QAccessible::Event type) const
{
    std::vector<std::string> names;
    for (const Event& event : of(type)) {
        names.push_back(event.object);
    }
    return names;
}

std::vector<std::string> AccessibleEvents::said() const
{
    std::vector<std::string> lines;
    for (const Event& event : of(QAccessible::ObjectShow)) {
        if (event.role == QAccessible::Notification) {
            lines.push_back(event.name);
        }
    }
    return lines;
}

void AccessibleEvents::handle(QAccessibleEvent* event)
{
    if (s_current == nullptr || event->object() == nullptr) {
        return;
    }
    Event heard{event->type(),
                event->object()->objectName().toStdString(),
                QAccessible::NoRole,
                {},
                {},
                s_current->m_clock != nullptr ? s_current->m_clock->tick_count() : 0};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        heard.role = iface->role();
        heard.name = iface->text(QAccessible::Name).toStdString();
        heard.description = iface->text(QAccessible::Description).toStdString();
    }
    s_current->events.push_back(heard);
}
