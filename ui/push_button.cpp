// SPDX-License-Identifier: MIT
#include "ui/push_button.h"

#include "ui/key_input.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void PushButton::set_available(bool available)
{
    if (available == m_available) {
        return;
    }
    m_available = available;
    update();
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PushButton::set_descriptions(const QString& available, const QString& unavailable)
{
    m_availableDescription = available;
    m_unavailableDescription = unavailable;
}

QString PushButton::description() const
{
    return m_available ? m_availableDescription : m_unavailableDescription;
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if (pass_on_arrow_key(event)) {
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once, as Space does.
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PushButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!m_available) {
        // As the style draws a disabled button, the focus frame aside.
        option.state &=
            ~(QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver);
        option.state |= QStyle::State_Raised;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
