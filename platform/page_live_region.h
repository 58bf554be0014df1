// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

/// How a line in the page's live region interrupts: news waits for a screen reader to finish what it
/// says (ARIA "polite"); an alert cuts in ("assertive").
enum class Urgency { News, Alert };

/// Where the program runs in a web page: hands `line` (UTF-8) to the page's ARIA live region, which the
/// browser passes to a screen reader, since the canvas the program draws on tells it nothing. The page
/// provides the region (globalThis.attrazione.say); without one, and outside a browser, this does
/// nothing: on the desktop the accessibility bridge speaks the line from the window.
void say_in_page(std::string_view line, Urgency urgency);

}  // namespace platform
