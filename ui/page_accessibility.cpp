// SPDX-License-Identifier: MIT
#include "ui/page_accessibility.h"

#include <QAccessible>
#include <QWidget>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the page is told of one control. The kinds are the page's: "button", "checkbox", "field",
// "picture".
// clang-format off
EM_JS(void, page_control, (int id, const char* kind, const char* name, const char* description,
                           const char* value, int checked, int disabled, int hidden), {
    const controls = globalThis.attrazione && globalThis.attrazione.controls;
    if (controls) {
        controls.show(id, UTF8ToString(kind), UTF8ToString(name), UTF8ToString(description),
                      UTF8ToString(value), !!checked, !!disabled, !!hidden);
    }
});

EM_JS(void, page_focus, (int id), {
    const controls = globalThis.attrazione && globalThis.attrazione.controls;
    if (controls) controls.focus(id);
});

// The way back: the page calls this module's attrazione_control_command for a reader's command.
EM_JS(int, page_connect, (), {
    const controls = globalThis.attrazione && globalThis.attrazione.controls;
    if (!controls) return 0;
    controls.connect((id, command, value) => Module.attrazione_control_command(id, command, value));
    return 1;
});
// clang-format on

const char* kind_of(QAccessible::Role role)
{
    switch (role) {
        case QAccessible::Button:
            return "button";
        case QAccessible::CheckBox:
            return "checkbox";
        case QAccessible::EditableText:
            return "field";
        case QAccessible::Graphic:
            return "picture";
        default:
            return nullptr;
    }
}

/// What is mirrored: the window, whether its elements are made, the update handler before ours, and
/// Qt's ids of the controls' interfaces (stable while the object lives), each at the index the page
/// knows it by.
struct Mirror {
    QWidget* window = nullptr;
    bool built = false;
    QAccessible::UpdateHandler previous = nullptr;
    std::vector<QAccessible::Id> ids;
};

Mirror& mirror()
{
    static Mirror state;
    return state;
}

/// The page's index of a control, or -1 where it is not mirrored.
int index_of(QAccessible::Id id)
{
    const auto& ids = mirror().ids;
    const auto found = std::ranges::find(ids, id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

void tell(int index, QAccessibleInterface* control)
{
    const char* kind = kind_of(control->role());
    const QAccessible::State state = control->state();
    page_control(index, kind, control->text(QAccessible::Name).toStdString().c_str(),
                 control->text(QAccessible::Description).toStdString().c_str(),
                 control->text(QAccessible::Value).toStdString().c_str(), state.checked ? 1 : 0,
                 state.disabled ? 1 : 0, state.invisible ? 1 : 0);
}

void collect(QAccessibleInterface* parent, int& focused)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child == nullptr) {
            continue;
        }
        if (kind_of(child->role()) != nullptr) {
            const int index = static_cast<int>(mirror().ids.size());
            mirror().ids.push_back(QAccessible::uniqueId(child));
            tell(index, child);
            if (child->state().focused) {
                focused = index;
            }
        }
        collect(child, focused);
    }
}

/// The page's elements, made once the window shows: every control, hidden ones too (marked so), in the
/// window's order.
void build()
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(mirror().window);
    if (root == nullptr || page_connect() == 0) {
        return;
    }
    mirror().built = true;
    int focused = -1;
    collect(root, focused);
    if (focused >= 0) {
        page_focus(focused);
    }
}

void on_update(QAccessibleEvent* event)
{
    Mirror& state = mirror();
    if (state.previous != nullptr) {
        state.previous(event);
    }
    if (!state.built) {
        if (!state.window->isVisible()) {
            return;
        }
        build();
        if (!state.built) {
            return;
        }
    }
    QAccessibleInterface* control = event->accessibleInterface();
    if (control == nullptr) {
        return;
    }
    const int index = index_of(QAccessible::uniqueId(control));
    if (index < 0) {
        return;
    }
    tell(index, control);
    if (event->type() == QAccessible::Focus) {
        page_focus(index);
    }
}

/// A reader's command on a control's element: "press" (a button pressed, a check box toggled), "focus",
/// or "value" (a field's text set to `value`).
void command(int index, const std::string& what, const std::string& value)
{
    if (index < 0 || index >= static_cast<int>(mirror().ids.size())) {
        return;
    }
    QAccessibleInterface* control =
        QAccessible::accessibleInterface(mirror().ids[static_cast<size_t>(index)]);
    // As with the keyboard and the mouse: nothing reaches a hidden control, and a disabled one takes
    // no press and no text (a zoom button at its bound, reported disabled, still takes the focus).
    if (control == nullptr || control->state().invisible || (control->state().disabled && what != "focus")) {
        return;
    }
    if (what == "value") {
        control->setText(QAccessible::Value, QString::fromStdString(value));
        return;
    }
    QAccessibleActionInterface* actions = control->actionInterface();
    if (actions == nullptr) {
        return;
    }
    if (what == "press") {
        const QStringList names = actions->actionNames();
        const QString action = control->role() == QAccessible::CheckBox &&
                                       names.contains(QAccessibleActionInterface::toggleAction())
                                   ? QAccessibleActionInterface::toggleAction()
                                   : QAccessibleActionInterface::pressAction();
        if (names.contains(action)) {
            actions->doAction(action);
        }
    } else if (what == "focus") {
        actions->doAction(QAccessibleActionInterface::setFocusAction());
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(attrazione_page_accessibility)
{
    emscripten::function("attrazione_control_command", &command);
}

void mirror_controls_to_page(QWidget* window)
{
    mirror().window = window;
    // Qt's own mirror of the widgets in the page is left without updates: this one replaces it.
    mirror().previous = QAccessible::installUpdateHandler(&on_update);
    QAccessible::setActive(true);
}
