// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include "ui/alert_label.h"
#include "ui/announcer.h"
#include "ui/canvas.h"
#include "ui/downscaler.h"
#include "ui/field_interface.h"
#include "ui/push_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

namespace {

/// Named by its text like Qt's own buttons; reported disabled while unavailable, though it keeps the
/// focus.
class ButtonInterface final : public QAccessibleWidget {
  public:
    explicit ButtonInterface(PushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return button()->text();
        }
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
            return button()->description();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.disabled = state.disabled || !button()->is_available();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (button()->isEnabled()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    PushButton* button() const { return static_cast<PushButton*>(widget()); }
};

/// The message's own text is its name, which is what a screen reader speaks for an alert; as spoken,
/// without the quotes a voice would name.
class AlertInterface final : public QAccessibleWidget {
  public:
    explicit AlertInterface(AlertLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return spoken_message(static_cast<const AlertLabel*>(widget())->text());
        }
        return QAccessibleWidget::text(kind);
    }
};

/// Named by the line it says.
class AnnouncerInterface final : public QAccessibleWidget {
  public:
    explicit AnnouncerInterface(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            return static_cast<const Announcer*>(widget())->line();
        }
        return QAccessibleWidget::text(kind);
    }
};

/// A frame named by its caption, as screen readers expect a top-level window to be. The layer that draws
/// the controls scaled down is no child of it: nothing to say, and a nameless object to a screen reader.
class WindowInterface final : public QAccessibleWidget {
  public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override
    {
        int count = 0;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            count += listed(QAccessibleWidget::child(i)) ? 1 : 0;
        }
        return count;
    }

    QAccessibleInterface* child(int index) const override
    {
        for (int i = 0, seen = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (listed(child) && seen++ == index) {
                return child;
            }
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0, seen = 0; i < QAccessibleWidget::childCount(); ++i) {
            const QAccessibleInterface* each = QAccessibleWidget::child(i);
            if (each == child) {
                return listed(each) ? seen : -1;
            }
            seen += listed(each) ? 1 : 0;
        }
        return -1;
    }

  private:
    static bool listed(const QAccessibleInterface* child)
    {
        return child != nullptr && qobject_cast<const Downscaler*>(child->object()) == nullptr;
    }
};

QAccessibleInterface* make_interface(const QString& className, QObject* object)
{
    if (className == QLatin1String("MainWindow")) {
        return new WindowInterface(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("Canvas")) {
        // A picture, not the nameless filler a bare widget would be.
        return new QAccessibleWidget(static_cast<Canvas*>(object), QAccessible::Graphic);
    }
    if (className == QLatin1String("AlertLabel")) {
        return new AlertInterface(static_cast<AlertLabel*>(object));
    }
    if (className == QLatin1String("QLineEdit")) {
        return make_field_interface(static_cast<QLineEdit*>(object));
    }
    if (className == QLatin1String("Announcer")) {
        return new AnnouncerInterface(static_cast<Announcer*>(object));
    }
    if (className == QLatin1String("PushButton")) {
        return new ButtonInterface(static_cast<PushButton*>(object));
    }
    return nullptr;
}

}  // namespace

void install_accessible_interfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&make_interface);
        return true;
    }();
    (void)installed;
}

namespace {

const char* const RESTING_NAME = "attrazione_restingAccessibleName";

}  // namespace

QLabel* label_of(const QWidget* field)
{
    for (QLabel* label : field->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field) {
            return label;
        }
    }
    return nullptr;
}

void set_spoken_name(QWidget* field, const QString& spoken)
{
    field->setAccessibleName(spoken);
    if (QLabel* label = label_of(field)) {
        label->setAccessibleName(spoken);
    }
}

void lead_name_with(QWidget* field, const QString& message)
{
    if (!field->property(RESTING_NAME).isValid()) {
        field->setProperty(RESTING_NAME, field->accessibleName());
    }
    const QString resting = field->property(RESTING_NAME).toString();
    if (message.isEmpty()) {
        field->setAccessibleName(resting);
        return;
    }
    const QLabel* label = label_of(field);
    const QString own = resting.isEmpty() && label != nullptr ? label->text() : resting;
    const QString spoken = spoken_message(message);
    field->setAccessibleName(own.isEmpty() ? spoken : spoken + QStringLiteral(" ") + own);
}

QString spoken_message(const QString& message)
{
    QString spoken = message;
    spoken.remove(QChar(0x00AB)).remove(QChar(0x00BB));
    // A colon is named too, where a comma is a pause.
    spoken.replace(QStringLiteral(": "), QStringLiteral(", "));
    return spoken;
}
