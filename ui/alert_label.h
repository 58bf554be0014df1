// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

/// A message that assistive technology announces as an alert each time it is shown.
class AlertLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit AlertLabel(QWidget* parent) : QLabel(parent) {}

    /// Shows the label with its current text and announces it, even when it was showing already.
    void announce();
};
