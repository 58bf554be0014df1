// SPDX-License-Identifier: MIT
#include "platform/display_platform.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace platform {

namespace {

/// What the Wayland compositor named by WAYLAND_DISPLAY answered.
struct CompositorProbe {
    bool answered = false;        ///< it accepted a connection and sent its globals
    bool drawsTitleBars = false;  ///< among them the xdg-decoration protocol
};

void on_global(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        static_cast<CompositorProbe*>(data)->drawsTitleBars = true;
    }
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

bool is_set(const char* name)
{
    return std::getenv(name) != nullptr;
}

std::string value_of(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

/// An X server listens on DISPLAY: its socket is there (Xwayland's, before the server has started,
/// is the compositor's, which starts it on the first connection), or DISPLAY names a remote one.
bool x_server_at_hand()
{
    const std::string display = value_of("DISPLAY");
    if (display.empty()) {
        return false;
    }
    const std::string socket = x11_socket_path(display);
    if (socket.empty()) {
        return display.find(':') != std::string::npos;
    }
    struct stat info {};
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

/// Connects once to WAYLAND_DISPLAY and reads the compositor's globals. Nothing answers where none
/// can be reached.
CompositorProbe probe_compositor()
{
    CompositorProbe probe;
    // Without a runtime directory libwayland would only print an error.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || (name[0] != '/' && !is_set("XDG_RUNTIME_DIR"))) {
        return probe;
    }
    const std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr),
                                                                     wl_display_disconnect);
    if (display == nullptr) {
        return probe;
    }
    static const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &listener, &probe);
    probe.answered = wl_display_roundtrip(display.get()) >= 0;
    wl_registry_destroy(registry);
    if (!probe.answered) {
        probe.drawsTitleBars = false;
    }
    return probe;
}

}  // namespace

void use_display_platform(int argc, char** argv)
{
    DisplayFacts facts;
    facts.userPlatform = platform_argument(argc, argv);
    if (facts.userPlatform.empty()) {
        facts.userPlatform = value_of("QT_QPA_PLATFORM");
    }
    facts.userWaylandSettings =
        is_set("QT_WAYLAND_DISABLE_WINDOWDECORATION") || is_set("QT_WAYLAND_DECORATION") ||
        is_set("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") || is_set("QT_WAYLAND_SHELL_INTEGRATION");
    facts.sessionType = value_of("XDG_SESSION_TYPE");
    // The compositor matters only where Qt may run on Wayland.
    if (facts.userPlatform.empty() || wayland_first(facts.userPlatform)) {
        const CompositorProbe probe = probe_compositor();
        facts.waylandCompositor = probe.answered;
        facts.titleBarsOffered = probe.drawsTitleBars;
    }
    facts.xServer = x_server_at_hand();

    const DisplayChoice choice = choose_display_platform(facts);
    if (choice.qtPlatform != nullptr) {
        setenv("QT_QPA_PLATFORM", choice.qtPlatform, 1);
    }
    if (choice.skipQtTitleBar) {
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
    }
}

}  // namespace platform
