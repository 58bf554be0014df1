// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

/// The window's controls drawn right at a window scale below 1. Qt 6.4's QPainter never scales by a
/// device pixel ratio below 1 (later versions do), while the backing store, the clip and the flush do:
/// each control paints its logical pixels one for one into the smaller store, off its place, cut by a
/// clip that is in place; only what lies at the window's top-left corner shows. Laid over every other
/// control, this renders them into an image of logical pixels, where the painter's ratio is 1, and
/// draws that image scaled down onto their place. Where the painter scales by the ratio itself it paints
/// nothing. Transparent to the mouse, never focused.
class Downscaler final : public QWidget {
    Q_OBJECT
  public:
    /// Covers `window` (which owns it), above the controls it has now.
    explicit Downscaler(QWidget& window);

    /// Whether the painters of a window of `ratio` device pixels per logical one leave the scaling out.
    /// `painterScale`: what a painter on it maps one logical pixel to.
    static bool needed(qreal ratio, qreal painterScale) { return ratio < 1 && painterScale != ratio; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;  ///< the window in logical pixels, kept up to date where it was repainted
    QImage m_device;   ///< the same scaled to device pixels
};
