// SPDX-License-Identifier: MIT
#include "ui/downscaler.h"

#include <QPaintEvent>
#include <QPainter>

Downscaler::Downscaler(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("downscaler"));
    setGeometry(window.rect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    raise();
}

void Downscaler::paintEvent(QPaintEvent* event)
{
    // Called again from inside render() below, for this widget's own part of the window.
    if (m_rendering) {
        return;
    }
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (!needed(ratio, painter.deviceTransform().m11())) {
        return;
    }
    // This widget lies at the window's top-left corner: its painter's coordinates are device pixels.
    if (m_picture.size() != size()) {
        m_picture = QImage(size(), QImage::Format_RGB32);
    }
    const QRegion& exposed = event->region();
    m_rendering = true;
    parentWidget()->render(&m_picture, exposed.boundingRect().topLeft(), exposed,
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_rendering = false;
    // Each device pixel from the logical ones around it, the same whichever rectangle repaints it. The
    // exposed rectangles reach a pixel or more past whatever changed in them, as far as it samples.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, width() * ratio, height() * ratio);
    for (const QRect& rect : exposed) {
        const QRectF device(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
        painter.setClipRect(device.toAlignedRect(), Qt::ReplaceClip);
        painter.drawImage(whole, m_picture);
    }
}
