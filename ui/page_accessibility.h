// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

/// Where the program runs in a web page: what assistive technology is told of `window`'s controls (its
/// buttons, check boxes, fields and the picture: role, name, description, value and state, through Qt's
/// accessibility interfaces) is mirrored as ARIA elements on the page and kept current, the reader's
/// focus follows the keyboard focus, and a reader's commands on an element (press, toggle, set a value,
/// focus) reach the control. The page provides the elements' place (globalThis.attrazione.controls);
/// without one, and outside a browser, this does nothing: on the desktop the platform's own
/// accessibility bridge reads the window. Call it once, before the window is shown.
void mirror_controls_to_page(QWidget* window);
