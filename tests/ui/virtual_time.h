// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractEventDispatcher>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// The application's event dispatcher with its timers on a clock of the test's own: every other
/// service (posted events, window-system events, socket notifiers) goes to the platform's dispatcher,
/// but a timer fires only when the test moves the time on past its due moment, so a run is the same
/// however fast the machine is. Install it before the application is created.
class VirtualTimeDispatcher final : public QAbstractEventDispatcher {
    Q_OBJECT
  public:
    VirtualTimeDispatcher();
    ~VirtualTimeDispatcher() override;

    /// The virtual time, in milliseconds since the dispatcher was made.
    int64_t now() const { return m_now; }
    /// Moves the time on to `until`, firing each timer due on the way at its moment, in order, and
    /// handling the events each one posts. `at` is called with the moment before each timer fires (to
    /// set a clock to it). At one moment, timers named `first` fire before the others.
    void advance_to(int64_t until, const std::function<void(int64_t)>& at);
    /// Moves the time on to `moment`, firing the timers due before it but none due at it.
    void move_to(int64_t moment, const std::function<void(int64_t)>& at);
    /// Handles what is posted, and the timers due now, until nothing is left.
    void settle(const std::function<void(int64_t)>& at);
    void set_first(const QString& name) { m_first = name; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
    void startingUp() override;
    void closingDown() override;

  private:
    struct Timer {
        int id;
        qint64 interval;
        Qt::TimerType type;
        QObject* object;
        int64_t due;
        uint64_t order;  ///< registration order, for timers due at one moment
    };
    /// The timer to fire next at or before `until`, or null.
    const Timer* next_due(int64_t until) const;

    std::unique_ptr<QAbstractEventDispatcher> m_platform;
    std::vector<Timer> m_timers;
    int64_t m_now = 0;
    uint64_t m_registered = 0;
    QString m_first;
};
