// SPDX-License-Identifier: MIT
#include "ui/drag_pan.h"

#include "sim/world_state.h"

#include <QEvent>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>
#include <cstdint>

DragPan::DragPan(QWidget& canvas, const LogicalScale& scale)
    : QObject(&canvas), m_canvas(canvas), m_scale(scale)
{
    // The canvas takes the touches that begin on it; on the controls above it a finger still taps,
    // through the mouse events Qt makes of touches no widget takes.
    canvas.setAttribute(Qt::WA_AcceptTouchEvents);
    canvas.installEventFilter(this);
}

bool DragPan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_canvas) {
        return false;
    }
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            follow(*static_cast<QTouchEvent*>(event));
            event->accept();
            return true;
        default:
            return false;
    }
}

void DragPan::follow(const QTouchEvent& event)
{
    const bool over = event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel;
    if (event.type() == QEvent::TouchBegin) {
        m_finger.reset();  // a new touch, whatever became of the last
    }
    const QEventPoint* finger = nullptr;
    for (const QEventPoint& point : event.points()) {
        if (m_finger ? point.id() == *m_finger : point.state() == QEventPoint::Pressed) {
            finger = &point;
            break;
        }
    }
    if (!m_finger && finger != nullptr) {
        m_finger = finger->id();
        m_anchor = finger->position();
        m_stepped = false;
        return;
    }
    if (finger != nullptr && finger->state() != QEventPoint::Pressed) {
        // Canvas pixels a step: the canvas is as wide as the window and shows m_scale.width world units.
        const double step = PAN_STEP * m_canvas.width() / static_cast<double>(m_scale.width);
        const QPointF moved = finger->position() - m_anchor;
        m_anchor.rx() += step_along(moved.x(), std::abs(step), true);
        m_anchor.ry() += step_along(moved.y(), std::abs(step), false);
    }
    if (over || (finger != nullptr && finger->state() == QEventPoint::Released)) {
        m_finger.reset();
        if (m_stepped) {
            m_stepped = false;
            emit finished();
        }
    }
}

double DragPan::step_along(double moved, double step, bool horizontal)
{
    if (!(step > 0) || !std::isfinite(step)) {
        return 0;
    }
    const double steps = std::trunc(moved / step);
    const auto count = static_cast<int64_t>(std::abs(steps));
    // A finger to the right moves the picture right, as the left arrow does; down, as the up arrow.
    PanKeys keys;
    if (horizontal) {
        (moved > 0 ? keys.left : keys.right) = true;
    } else {
        (moved > 0 ? keys.up : keys.down) = true;
    }
    for (int64_t i = 0; i < count; ++i) {
        m_stepped = true;
        emit stepped(keys);
    }
    return steps * step;
}
