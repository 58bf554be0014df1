// SPDX-License-Identifier: MIT
#include "ui/key_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>

KeyInput::KeyInput(QObject* parent) : QObject(parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_keyboard = platform::open_x11_key_state();
    } else if (QGuiApplication::platformName() == QLatin1String("windows")) {
        m_keyboard = platform::open_windows_key_state();
    }
    // Where the server reports every press, its answers are the whole story (query() asks nothing else):
    // a filter on every event of the application would only cost each of them a call.
    if (m_keyboard == nullptr || !m_keyboard->sees_every_press()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    if (m_keyboard == nullptr) {
        m_tellsOfPresses = true;  // our own key events, through the filter
    } else if (m_keyboard->sees_every_press() && m_keyboard->news_descriptor() >= 0) {
        auto* news = new QSocketNotifier(m_keyboard->news_descriptor(), QSocketNotifier::Read, this);
        connect(news, &QSocketNotifier::activated, this, [this] {
            if (m_keyboard->take_arrow_presses()) {
                emit arrow_pressed();
            }
        });
        m_tellsOfPresses = true;
    } else if (m_keyboard->sees_every_press()) {
        // The keyboard is destroyed with us, and calls only from the event loop, on this thread.
        m_tellsOfPresses = m_keyboard->tell_arrow_presses([this] { emit arrow_pressed(); });
    }
}

KeyInput::~KeyInput()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

int16_t KeyInput::query(int virtualKey)
{
    if (m_keyboard != nullptr && m_keyboard->sees_every_press()) {
        // Our own key events would only repeat what the server already said, and as they may reach us
        // a tick later they would count a tap twice.
        return m_keyboard->query(virtualKey);
    }
    // Ask both every time: the tracked query also clears its "pressed since" flag.
    const int16_t tracked = m_tracked.query(virtualKey);
    const int16_t keyboard = m_keyboard != nullptr ? m_keyboard->query(virtualKey) : int16_t{0};
    return static_cast<int16_t>(tracked | keyboard);
}

int KeyInput::virtual_key(int qtKey)
{
    switch (qtKey) {
        case Qt::Key_Left:
            return platform::VK_LEFT;
        case Qt::Key_Up:
            return platform::VK_UP;
        case Qt::Key_Right:
            return platform::VK_RIGHT;
        case Qt::Key_Down:
            return platform::VK_DOWN;
        default:
            return 0;
    }
}

bool KeyInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A key event reaches the top-level window once and is then handed on to the focus widget
            // and its parents, each time through this filter: count it at the window only.
            if (!watched->isWindowType()) {
                break;
            }
            const auto* key = static_cast<const QKeyEvent*>(event);
            const int code = virtual_key(key->key());
            if (code == 0) {
                break;
            }
            if (event->type() == QEvent::KeyPress) {
                m_tracked.key_pressed(code, key->isAutoRepeat());
                emit arrow_pressed();
            } else {
                m_tracked.key_released(code, key->isAutoRepeat());
            }
            break;
        }
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate:
            // Releases made while another window has the focus never reach us: forget what is held.
            m_tracked.focus_lost();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool pass_on_arrow_key(QKeyEvent* event)
{
    if (KeyInput::virtual_key(event->key()) == 0) {
        return false;
    }
    event->ignore();
    return true;
}
