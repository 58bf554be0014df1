#include "platform/wayland_decorations.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

void on_global(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

bool is_set(const char* name)
{
    return std::getenv(name) != nullptr;
}

}  // namespace

bool compositor_draws_title_bars()
{
    const std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr),
                                                                     wl_display_disconnect);
    if (display == nullptr) {
        return false;
    }
    bool offered = false;
    static const wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display.get()) >= 0;
    wl_registry_destroy(registry);
    return answered && offered;
}

void skip_unseen_title_bar()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::strstr(platform, "wayland") == nullptr) {
        return;
    }
    // Every Wayland session sets WAYLAND_DISPLAY; without a runtime directory libwayland would only
    // print an error.
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || (display[0] != '/' && !is_set("XDG_RUNTIME_DIR"))) {
        return;
    }
    if (is_set("QT_WAYLAND_DISABLE_WINDOWDECORATION") || is_set("QT_WAYLAND_DECORATION") ||
        is_set("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") || is_set("QT_WAYLAND_SHELL_INTEGRATION")) {
        return;
    }
    if (compositor_draws_title_bars()) {
        setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
    }
}

}  // namespace platform
