// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

/// The window's controls drawn right at a window scale below 1. Qt 6.4's QPainter never scales by a
/// device pixel ratio below 1 (later versions do), while the backing store, the clip and the flush do:
/// each control paints its logical pixels one for one into the smaller store, off its place, cut by a
/// clip that is in place; only what lies at the window's top-left corner shows. Laid over every other
/// control, this renders them into an image of logical pixels, where the painter's ratio is 1, and
/// draws that image scaled down onto their place. Their own paints straight onto the window are held
/// back, and their background fills too, which Qt cuts there only by the control's logical rectangle
/// taken for device pixels, past the repainted region. Where the painter scales by the ratio
/// itself it does nothing. Transparent to the mouse, never focused.
class Downscaler final : public QWidget {
    Q_OBJECT
  public:
    /// Covers `window` (which owns it), above the controls it has now.
    explicit Downscaler(QWidget& window);
    /// Gives the controls their own paints and backgrounds back.
    ~Downscaler() override;

    /// Whether the painters of a window of `ratio` device pixels per logical one leave the scaling out.
    /// `painterScale`: what a painter on it maps one logical pixel to.
    static bool needed(qreal ratio, qreal painterScale) { return ratio < 1 && painterScale != ratio; }
    /// What a painter on a device of `ratio` device pixels per logical one maps one logical pixel to.
    static qreal painter_scale(qreal ratio);
    /// The device pixels per logical one that the paints of a window of `ratio` land on in the end: 1
    /// where this renders them in logical pixels, else `ratio`.
    static qreal painted_ratio(qreal ratio)
    {
        const qreal scale = painter_scale(ratio);
        return needed(ratio, scale) ? 1 : scale;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;             ///< the window in logical pixels, kept up to date where it was repainted
    QImage m_device;              ///< the same scaled to device pixels
    bool m_scaleLeftOut = false;  ///< whether the painters on the window leave its ratio out
    bool m_rendering = false;
    QList<QPointer<QWidget>> m_held;    ///< the controls whose paints it holds back
    QList<QPointer<QWidget>> m_filled;  ///< those of them that fill their own background
};
