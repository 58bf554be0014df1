#pragma once

#include <QLabel>

/// Registers, once for the application, what assistive technology is told of the window's own widgets:
/// the main window is a frame, the canvas a picture, an AlertLabel an alert, a PushButton a button that
/// may be unavailable.
/// Call it before any of them is created.
void install_accessible_interfaces();

/// A message that assistive technology announces as an alert each time it is shown.
class AlertLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit AlertLabel(QWidget* parent) : QLabel(parent) {}

    /// Shows the label with its current text and announces it, even when it was showing already.
    void announce();
};
