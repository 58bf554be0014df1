// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

class QKeyEvent;

/// A push button as a keyboard user expects it here. Return and Enter press it as Space does. The arrow
/// keys pan the view, so they leave the focus where it is instead of moving it to a neighbour, and the
/// next Space presses the button the user sees focused. At a limit it can be made unavailable: drawn
/// and reported as disabled, yet it keeps the focus, so a second press does nothing rather than press
/// whatever button the focus would have jumped to.
class PushButton final : public QPushButton {
    Q_OBJECT
  public:
    PushButton(const QString& text, QWidget* parent);

    /// Unavailable: drawn greyed out and reported as disabled to assistive technology, with its
    /// unavailable description. Its clicks still reach the handler, which must ignore them; the button
    /// stays in the tab order.
    void set_available(bool available);
    /// The accessible descriptions while available and while not.
    void set_descriptions(const QString& available, const QString& unavailable);
    /// The accessible description as it stands. Read by the accessible interface when asked: a change is
    /// not sent as an event, since Qt 6.4's bridge sends the object in place of the text, which Orca 43
    /// tries to speak and logs as an error.
    QString description() const;
    bool is_available() const { return m_available; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_available = true;
    QString m_availableDescription;
    QString m_unavailableDescription;
};
