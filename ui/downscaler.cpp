// SPDX-License-Identifier: MIT
#include "ui/downscaler.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

Downscaler::Downscaler(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("downscaler"));
    setGeometry(window.rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    raise();
    m_scaleLeftOut = needed(window.devicePixelRatioF(), painter_scale(window.devicePixelRatioF()));
    if (m_scaleLeftOut) {
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (control == this) {
                continue;
            }
            control->installEventFilter(this);
            m_held.append(control);
            if (!control->testAttribute(Qt::WA_NoSystemBackground) &&
                !control->testAttribute(Qt::WA_OpaquePaintEvent)) {
                m_filled.append(control);
                control->setAttribute(Qt::WA_NoSystemBackground);
            }
        }
    }
}

Downscaler::~Downscaler()
{
    // Those deleted before this, with the window, are null.
    for (QWidget* control : std::as_const(m_filled)) {
        if (control != nullptr) {
            control->setAttribute(Qt::WA_NoSystemBackground, false);
        }
    }
    for (QWidget* control : std::as_const(m_held)) {
        if (control != nullptr) {
            control->removeEventFilter(this);
        }
    }
}

qreal Downscaler::painter_scale(qreal ratio)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDevicePixelRatio(ratio);
    const QPainter painter(&probe);
    return painter.deviceTransform().m11();
}

bool Downscaler::eventFilter(QObject* watched, QEvent* event)
{
    // Only what this widget renders paints: a paint straight onto the window, unscaled, would land off
    // its place, and even outside its clip.
    if (event->type() == QEvent::Paint && !m_rendering) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Downscaler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    // The ratio of what is painted on: the window's backing store, or an image the window is rendered
    // into (as below, or by a grab), whose own ratio the painter follows.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    if (!needed(ratio, painter.deviceTransform().m11())) {
        return;
    }
    // This widget lies at the window's top-left corner: its painter's coordinates are device pixels.
    if (m_picture.size() != size()) {
        m_picture = QImage(size(), QImage::Format_RGB32);
    }
    const QRegion& exposed = event->region();
    // The window's background, then each control beneath this one, in their order: a widget in its
    // paint event cannot be rendered again.
    QWidget& window = *parentWidget();
    const QPoint origin = exposed.boundingRect().topLeft();
    m_rendering = true;
    for (QWidget* control : std::as_const(m_filled)) {
        control->setAttribute(Qt::WA_NoSystemBackground, false);
    }
    window.render(&m_picture, origin, exposed, QWidget::DrawWindowBackground);
    for (QObject* child : window.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == this) {
            break;
        }
        if (control == nullptr || !control->isVisible()) {
            continue;
        }
        const QRegion part = exposed.translated(-control->pos()) & control->rect();
        if (!part.isEmpty()) {
            control->render(&m_picture, control->pos() + part.boundingRect().topLeft(), part,
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    for (QWidget* control : std::as_const(m_filled)) {
        control->setAttribute(Qt::WA_NoSystemBackground);
    }
    m_rendering = false;
    // Each device pixel is the last logical pixel whose left (top) edge, rounded half up as Qt rounds the
    // clip, is at or before it: the logical pixel under its centre, and the one whose repaint repaints it.
    // Worked out here rather than by a scaled blit, whose fixed-point steps drift by a pixel across the
    // window.
    const QSize deviceSize(static_cast<int>(std::lround(width() * ratio)),
                           static_cast<int>(std::lround(height() * ratio)));
    if (m_device.size() != deviceSize) {
        m_device = QImage(deviceSize, QImage::Format_RGB32);
    }
    const auto device_edge = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
    const auto logical_of = [ratio](int device, int limit) {
        return std::min(limit - 1, static_cast<int>(std::ceil((device + 0.5) / ratio)) - 1);
    };
    for (const QRect& rect : exposed) {
        const QRect device =
            QRect(QPoint(device_edge(rect.left()), device_edge(rect.top())),
                  QPoint(device_edge(rect.right() + 1) - 1, device_edge(rect.bottom() + 1) - 1)) &
            m_device.rect();
        for (int y = device.top(); y <= device.bottom(); ++y) {
            const auto* from =
                reinterpret_cast<const QRgb*>(m_picture.constScanLine(logical_of(y, m_picture.height())));
            auto* to = reinterpret_cast<QRgb*>(m_device.scanLine(y));
            for (int x = device.left(); x <= device.right(); ++x) {
                to[x] = from[logical_of(x, m_picture.width())];
            }
        }
        painter.drawImage(device.topLeft(), m_device, device);
    }
}
