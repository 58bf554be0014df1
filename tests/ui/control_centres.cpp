// SPDX-License-Identifier: MIT
// Writes the window's caption and where its controls are, for the scripts that drive the real window
// from outside, from the table the widget tests check the window against: a file for bash's `source`
// that sets `caption` and control_x[NAME] and control_y[NAME], the centre of the control NAME (its
// object name) in the window's client area, in pixels at scale 1.
#include "controls.h"

#include <QPoint>

#include <cstring>
#include <iostream>
#include <string>

namespace {

/// The control's box in the window's client area: its own box moved by its parents'.
QRect box_in_window(const Control& control)
{
    QRect box = control.box;
    for (const char* parent = control.parent; *parent != '\0';) {
        const Control* found = nullptr;
        for (const Control& other : CONTROLS) {
            if (std::strcmp(other.name, parent) == 0) {
                found = &other;
            }
        }
        if (found == nullptr) {
            return {};
        }
        box.translate(found->box.topLeft());
        parent = found->parent;
    }
    return box;
}

/// `text` in single quotes, as bash reads it back.
std::string shell_quoted(const char* text)
{
    std::string quoted = "'";
    for (const char* c = text; *c != '\0'; ++c) {
        quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    }
    return quoted + "'";
}

}  // namespace

int main()
{
    std::cout << "# Written by control_centres from tests/ui/controls.h: the caption, and each control's\n"
                 "# centre in the client area, in pixels at scale 1.\n"
              << "caption=" << shell_quoted(CAPTION) << "\n"
              << "declare -gA control_x=() control_y=()\n";
    for (const Control& control : CONTROLS) {
        const QRect box = box_in_window(control);
        if (box.isEmpty()) {
            continue;  // the announcer has no size; a control under an unknown parent has no place
        }
        const QPoint centre = box.center();
        std::cout << "control_x[" << control.name << "]=" << centre.x() << " control_y[" << control.name
                  << "]=" << centre.y() << '\n';
    }
    return 0;
}
