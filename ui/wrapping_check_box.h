// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>

/// A check box whose caption wraps within its box, and which toggles on a click anywhere in the box. The
/// arrow keys pan the view and leave the focus on it.
class WrappingCheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    WrappingCheckBox(const QString& text, QWidget* parent);

    /// Where the caption is drawn: the box right of the indicator.
    QRect caption_rect() const;
    static constexpr int CAPTION_FLAGS = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
