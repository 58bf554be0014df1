// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <QAccessible>

#include <cstdint>
#include <string>
#include <vector>

/// What assistive technology is told while it lives: every accessibility update the widgets send, each
/// with its object's name and, as they stood at that moment, the object's role, name and description
/// and the clock's tick count (0 without a clock). Switches Qt's accessibility on while it lives, as a
/// screen reader's arrival does; one at a time.
class AccessibleEvents {
  public:
    struct Event {
        QAccessible::Event type;
        std::string object;  ///< the object's name
        QAccessible::Role role;
        std::string name;
        std::string description;
        int32_t tick;
    };

    explicit AccessibleEvents(platform::Clock* clock = nullptr);
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    std::vector<Event> of(QAccessible::Event type) const;
    /// The names of the objects that got an event of `type`, in order.
    std::vector<std::string> objects(QAccessible::Event type) const;
    /// What was said as notifications (the announcer): the name each had as it was shown, in order.
    std::vector<std::string> said() const;

    std::vector<Event> events;

  private:
    static void handle(QAccessibleEvent* event);

    static inline AccessibleEvents* s_current = nullptr;
    platform::Clock* m_clock;
    QAccessible::UpdateHandler m_previous = nullptr;
};
