// SPDX-License-Identifier: MIT
#include "ui/fixed_size_keeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FixedSizeKeeper::FixedSizeKeeper(QWidget& window) : QObject(&window), m_window(window), m_size(window.size())
{
    connect(window.windowHandle(), &QWindow::windowStateChanged, this,
            &FixedSizeKeeper::on_window_state_changed);
    window.installEventFilter(this);
}

void FixedSizeKeeper::on_window_state_changed(Qt::WindowState state)
{
    // Emitted when the state is asked for, before the request reaches the compositor, and again when
    // the compositor has given it.
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
        if (!m_lifted) {
            m_lifted = true;
            m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        m_backToNormal = false;
    } else if (m_lifted) {
        m_backToNormal = true;
    }
}

bool FixedSizeKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize && m_lifted) {
        if (m_window.size() != m_size && !m_backToNormal) {
            // Maximised as asked: ask to be normal again, from the event loop, not inside the resize.
            QTimer::singleShot(0, this, [this] { m_window.setWindowState(Qt::WindowNoState); });
        } else if (m_window.size() == m_size && m_backToNormal) {
            m_lifted = false;
            m_backToNormal = false;
            m_window.setFixedSize(m_size);
        }
    }
    return QObject::eventFilter(watched, event);
}
