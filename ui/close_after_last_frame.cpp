// SPDX-License-Identifier: MIT
#include "ui/close_after_last_frame.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

bool CloseAfterLastFrame::needed()
{
    // At run time: the Qt the program is given, whichever it was built with.
    return QLibraryInfo::version() < QVersionNumber(6, 8);
}

CloseAfterLastFrame::CloseAfterLastFrame(QWidget& window, int offScreenWaitMs, int onScreenWaitMs)
    : QObject(&window),
      m_window(window),
      m_offScreenWaitMs(offScreenWaitMs),
      m_onScreenWaitMs(onScreenWaitMs),
      m_exposed(window.windowHandle()->isExposed())
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);  // a coarse one may end the wait 5 % early
    connect(&m_deadline, &QTimer::timeout, this, &CloseAfterLastFrame::release);
    window.windowHandle()->installEventFilter(this);
}

bool CloseAfterLastFrame::holds_close()
{
    if (m_released) {
        return false;
    }
    if (!m_deadline.isActive()) {
        m_deadline.start(on_screen() ? m_onScreenWaitMs : m_offScreenWaitMs);
        m_window.windowHandle()->requestUpdate();
    }
    return true;
}

bool CloseAfterLastFrame::on_screen() const
{
    return m_window.windowHandle()->isExposed() ||
           (m_sinceExposed.isValid() && !m_sinceExposed.hasExpired(m_onScreenWaitMs));
}

bool CloseAfterLastFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == m_window.windowHandle()) {
        // Qt has set the new state before it sends the event.
        const bool exposed = m_window.windowHandle()->isExposed();
        const bool exposedAgain = !m_exposed && exposed;
        if (m_exposed && !exposed) {
            m_sinceExposed.start();
        } else if (exposed) {
            m_sinceExposed.invalidate();
        }
        m_exposed = exposed;
        if (m_deadline.isActive() && exposedAgain) {
            // Qt 6.4 counts a window whose frame is answered more than 100 ms late unexposed, and at
            // the late answer, which it has freed by then, exposes it again instead of delivering the
            // update request. Closed here as at the request, before the window paints for the expose.
            release();
            return true;
        }
    }
    if (m_deadline.isActive() && event->type() == QEvent::UpdateRequest &&
        watched == m_window.windowHandle()) {
        // Closed here, inside the delivery, so that nothing draws between Qt's check and the close;
        // and taken: a closed window has nothing to draw.
        release();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CloseAfterLastFrame::release()
{
    m_released = true;
    m_deadline.stop();
    wait_for_frame_thread();
    m_window.close();
}

void CloseAfterLastFrame::wait_for_frame_thread()
{
    // Qt 6.4's platform window, asked for an update, takes the window's frame lock to see whether an
    // answer is awaited. QWindow's own ask goes no further while an update is pending (at the exposure,
    // after the deadline): the platform window is asked directly then.
    QWindow* window = m_window.windowHandle();
    QPlatformWindow* platformWindow = window->handle();
    if (platformWindow == nullptr) {
        return;
    }
    if (platformWindow->hasPendingUpdateRequest()) {
        platformWindow->requestUpdate();
    } else {
        window->requestUpdate();
    }
}
