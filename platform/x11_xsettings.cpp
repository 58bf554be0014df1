// SPDX-License-Identifier: MIT
#include "platform/desktop_services.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

int ignore_error(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

}  // namespace

std::string read_xsettings()
{
    if (std::getenv("DISPLAY") == nullptr) {
        return {};
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    const std::string selectionName = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, selectionName.c_str(), False);
    const Atom property = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    std::string data;
    // The manager may go between the two requests: its window is then gone, which is no error here.
    const auto previous = XSetErrorHandler(ignore_error);
    const Window owner = XGetSelectionOwner(display, selection);
    if (owner != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* value = nullptr;
        // Up to 1 MB, in 32-bit units; the desktops' settings take a few kilobytes.
        if (XGetWindowProperty(display, owner, property, 0, 1L << 18, False, property, &type, &format, &items,
                               &left, &value) == Success &&
            value != nullptr) {
            if (type == property && format == 8) {
                data.assign(reinterpret_cast<const char*>(value), items);
            }
            XFree(value);
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return data;
}

}  // namespace platform
