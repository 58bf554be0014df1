// SPDX-License-Identifier: MIT
#include "ui/close_after_last_frame.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

bool CloseAfterLastFrame::needed()
{
    // At run time: the Qt the program is given, whichever it was built with.
    return QLibraryInfo::version() < QVersionNumber(6, 8);
}

CloseAfterLastFrame::CloseAfterLastFrame(QWidget& window, int maxWaitMs) : QObject(&window), m_window(window)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(maxWaitMs);
    connect(&m_deadline, &QTimer::timeout, this, &CloseAfterLastFrame::release);
    window.windowHandle()->installEventFilter(this);
}

bool CloseAfterLastFrame::holds_close()
{
    if (m_released) {
        return false;
    }
    if (!m_deadline.isActive()) {
        m_deadline.start();
        m_window.windowHandle()->requestUpdate();
    }
    return true;
}

bool CloseAfterLastFrame::eventFilter(QObject* watched, QEvent* event)
{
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
    m_window.close();
}
