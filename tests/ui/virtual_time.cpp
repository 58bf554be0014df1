// SPDX-License-Identifier: MIT
#include "virtual_time.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QtGui/private/qunixeventdispatcher_qpa_p.h>

#include <algorithm>

VirtualTimeDispatcher::VirtualTimeDispatcher() : m_platform(std::make_unique<QUnixEventDispatcherQPA>()) {}

VirtualTimeDispatcher::~VirtualTimeDispatcher() = default;

bool VirtualTimeDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Never waits: the time moves only when the test moves it.
    return m_platform->processEvents(flags & ~QEventLoop::WaitForMoreEvents);
}

void VirtualTimeDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    m_platform->registerSocketNotifier(notifier);
}

void VirtualTimeDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    m_platform->unregisterSocketNotifier(notifier);
}

void VirtualTimeDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                          QObject* object)
{
    m_timers.push_back(Timer{timerId, interval, timerType, object, m_now + interval, m_registered++});
}

bool VirtualTimeDispatcher::unregisterTimer(int timerId)
{
    const auto found = std::ranges::find_if(m_timers, [&](const Timer& t) { return t.id == timerId; });
    if (found == m_timers.end()) {
        return false;
    }
    m_timers.erase(found);
    return true;
}

bool VirtualTimeDispatcher::unregisterTimers(QObject* object)
{
    const auto before = m_timers.size();
    std::erase_if(m_timers, [&](const Timer& t) { return t.object == object; });
    return m_timers.size() != before;
}

QList<QAbstractEventDispatcher::TimerInfo> VirtualTimeDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> timers;
    for (const Timer& t : m_timers) {
        if (t.object == object) {
            timers.append(TimerInfo(t.id, static_cast<int>(t.interval), t.type));
        }
    }
    return timers;
}

int VirtualTimeDispatcher::remainingTime(int timerId)
{
    for (const Timer& t : m_timers) {
        if (t.id == timerId) {
            return static_cast<int>(std::max<int64_t>(0, t.due - m_now));
        }
    }
    return -1;
}

void VirtualTimeDispatcher::wakeUp()
{
    m_platform->wakeUp();
}

void VirtualTimeDispatcher::interrupt()
{
    m_platform->interrupt();
}

void VirtualTimeDispatcher::startingUp()
{
    m_platform->startingUp();
}

void VirtualTimeDispatcher::closingDown()
{
    m_platform->closingDown();
}

const VirtualTimeDispatcher::Timer* VirtualTimeDispatcher::next_due(int64_t until) const
{
    const Timer* next = nullptr;
    for (const Timer& t : m_timers) {
        if (t.due > until) {
            continue;
        }
        const bool first = !m_first.isEmpty() && t.object->objectName() == m_first;
        const bool nextFirst = next != nullptr && !m_first.isEmpty() && next->object->objectName() == m_first;
        if (next == nullptr || t.due < next->due ||
            (t.due == next->due && (first != nextFirst ? first : t.order < next->order))) {
            next = &t;
        }
    }
    return next;
}

void VirtualTimeDispatcher::settle(const std::function<void(int64_t)>& at)
{
    advance_to(m_now, at);
}

void VirtualTimeDispatcher::move_to(int64_t moment, const std::function<void(int64_t)>& at)
{
    advance_to(moment - 1, at);
    m_now = std::max(m_now, moment);
    at(m_now);
}

void VirtualTimeDispatcher::advance_to(int64_t until, const std::function<void(int64_t)>& at)
{
    QCoreApplication::processEvents();
    // Bounded: a zero timer that restarts itself for ever would otherwise never let the time move.
    for (int fired = 0; fired < 100000; ++fired) {
        const Timer* timer = next_due(until);
        if (timer == nullptr) {
            break;
        }
        m_now = std::max(m_now, timer->due);
        const int id = timer->id;
        QObject* object = timer->object;
        // Re-armed before it fires, as Qt's own timers are: a handler that stops it unregisters it.
        for (Timer& t : m_timers) {
            if (t.id == id) {
                t.due = m_now + std::max<qint64>(t.interval, 1);
            }
        }
        at(m_now);
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        QCoreApplication::processEvents();
    }
    m_now = std::max(m_now, until);
    at(m_now);
    QCoreApplication::processEvents();
}
