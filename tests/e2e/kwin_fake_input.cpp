// SPDX-License-Identifier: MIT
// Sends input through KWin's fake-input protocol (org_kde_kwin_fake_input), as a remote keyboard and
// mouse do: KWin routes it as its own devices' input, to the window under the pointer or with the
// focus, and through its own shortcuts. KWin grants the protocol to any client when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
// KWin gives the seat a pointer only while a device has one, and a fake-input client is such a
// device: a client that starts sees no pointer at all unless this runs beside it. So it stays: it
// reads lines of actions from its standard input and writes "done" once each line has reached KWin.
// Usage: kwin_fake_input   (the compositor from WAYLAND_DISPLAY); the actions of a line:
//   move X Y        the pointer to X, Y of the screen, in logical pixels
//   click           the left button pressed and released
//   keys A[+B...]   Linux key codes (input-event-codes.h) pressed in order and released in reverse
//   type DIGITS     each digit pressed and released

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PRESSED = 1;
constexpr uint32_t RELEASED = 0;
constexpr uint32_t VERSION = 4;  // keyboard_key and pointer_motion_absolute

struct Globals {
    org_kde_kwin_fake_input* input = nullptr;
    wl_seat* seat = nullptr;
    uint32_t capabilities = 0;
};

void on_capabilities(void* data, wl_seat* /*seat*/, uint32_t capabilities)
{
    static_cast<Globals*>(data)->capabilities = capabilities;
}

void on_name(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= VERSION) {
        static_cast<Globals*>(data)->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, VERSION));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        auto* globals = static_cast<Globals*>(data);
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        static const wl_seat_listener listener = {on_capabilities, on_name};
        wl_seat_add_listener(globals->seat, &listener, globals);
    }
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// The key code of a digit: KEY_1 to KEY_9 follow each other, KEY_0 comes after them.
uint32_t digit_key(char digit)
{
    return digit == '0' ? KEY_0 : KEY_1 + static_cast<uint32_t>(digit - '1');
}

void tap(org_kde_kwin_fake_input* input, const std::vector<uint32_t>& keys)
{
    for (const uint32_t key : keys) {
        org_kde_kwin_fake_input_keyboard_key(input, key, PRESSED);
    }
    // Released in the reverse order (by index: clang 14 cannot compile std::views::reverse here).
    for (size_t i = keys.size(); i > 0; --i) {
        org_kde_kwin_fake_input_keyboard_key(input, keys[i - 1], RELEASED);
    }
}

/// Sends the actions of one line; false when one is not understood.
bool act(org_kde_kwin_fake_input* input, const std::string& line)
{
    std::istringstream words(line);
    for (std::string action; words >> action;) {
        if (action == "move") {
            double x = 0;
            double y = 0;
            if (!(words >> x >> y)) {
                return false;
            }
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (action == "click") {
            org_kde_kwin_fake_input_button(input, BTN_LEFT, PRESSED);
            org_kde_kwin_fake_input_button(input, BTN_LEFT, RELEASED);
        } else if (action == "keys") {
            std::string chord;
            words >> chord;
            std::vector<uint32_t> keys;
            std::istringstream codes(chord);
            for (std::string code; std::getline(codes, code, '+');) {
                keys.push_back(static_cast<uint32_t>(std::strtoul(code.c_str(), nullptr, 10)));
            }
            if (keys.empty()) {
                return false;
            }
            tap(input, keys);
        } else if (action == "type") {
            std::string digits;
            words >> digits;
            for (const char digit : digits) {
                if (digit < '0' || digit > '9') {
                    return false;
                }
                tap(input, {digit_key(digit)});
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main()
{
    const std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr),
                                                                     wl_display_disconnect);
    if (display == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: no compositor on WAYLAND_DISPLAY\n");
        return 1;
    }
    Globals globals;
    static const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display.get());
    if (globals.input == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: the compositor offers no fake input of version %u\n", VERSION);
        return 1;
    }
    org_kde_kwin_fake_input* input = globals.input;
    org_kde_kwin_fake_input_authenticate(input, "attrazione tests", "end-to-end test input");
    // The seat has its pointer once KWin has made this client's device.
    while ((globals.capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
        if (wl_display_dispatch(display.get()) < 0) {
            std::fprintf(stderr, "kwin_fake_input: the compositor closed the connection\n");
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        if (!act(input, line)) {
            std::fprintf(stderr, "kwin_fake_input: not understood: %s\n", line.c_str());
            return 2;
        }
        // Each line reaches KWin, and is handled, before the next is read.
        if (wl_display_roundtrip(display.get()) < 0) {
            std::fprintf(stderr, "kwin_fake_input: the compositor closed the connection\n");
            return 1;
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    org_kde_kwin_fake_input_destroy(input);
    if (globals.seat != nullptr) {
        wl_seat_destroy(globals.seat);
    }
    wl_registry_destroy(registry);
    return 0;
}
