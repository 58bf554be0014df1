// SPDX-License-Identifier: MIT
// Preloaded into the program by kde_close_e2e.sh: holds each Wayland object that Qt's frame thread
// frees (an answered frame callback) for 12 ms first. Qt 6.4 frees such a callback on that thread
// while a window hiding on the main thread may free it too; the delay widens that moment from
// microseconds to half a frame, so that a close which does not wait for the last answer fails about
// every other time rather than once in hundreds.
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

struct wl_proxy;

extern "C" void wl_proxy_destroy(wl_proxy* proxy)
{
    using Destroy = void (*)(wl_proxy*);
    static const auto next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    constexpr useconds_t DELAY_US = 12000;
    // Qt gives both of its Wayland threads this name (cut to 15 characters); the one that only reads
    // frees nothing.
    char name[16] = {};
    if (syscall(SYS_gettid) != getpid() && pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
        std::strcmp(name, "WaylandEventThr") == 0) {
        usleep(DELAY_US);
    }
    next(proxy);
}
