// SPDX-License-Identifier: MIT
// Preloaded into the program by kde_close_e2e.sh: holds Qt's frame thread for 12 ms at two moments of
// its handling of an answered frame callback. First as it frees the callback: Qt 6.4 frees it on that
// thread while a window hiding on the main thread may free it too. Then as it wakes those waiting for
// the answer, once it has queued the window's update request, still holding the window's frame lock:
// a window closed at that request without taking the lock is freed under the thread (a hang at exit or
// a corrupted heap). The delays widen those moments from microseconds to half a frame, so that a close
// which does not wait for the last answer, or for the lock, fails about every other time rather than
// once in hundreds.
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

struct wl_proxy;

namespace {

constexpr useconds_t DELAY_US = 12000;

void hold_frame_thread()
{
    // Qt gives both of its Wayland threads this name (cut to 15 characters); the one that only reads
    // frees nothing and wakes no one.
    char name[16] = {};
    if (syscall(SYS_gettid) != getpid() && pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
        std::strcmp(name, "WaylandEventThr") == 0) {
        usleep(DELAY_US);
    }
}

}  // namespace

extern "C" void wl_proxy_destroy(wl_proxy* proxy)
{
    using Destroy = void (*)(wl_proxy*);
    static const auto next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "wl_proxy_destroy"));
    hold_frame_thread();
    next(proxy);
}

// QWaitCondition::wakeAll(), which the frame thread calls last in its handling of an answer.
extern "C" void wake_all(void* condition) __asm__("_ZN14QWaitCondition7wakeAllEv");
extern "C" void wake_all(void* condition)
{
    using WakeAll = void (*)(void*);
    static const auto next = reinterpret_cast<WakeAll>(dlsym(RTLD_NEXT, "_ZN14QWaitCondition7wakeAllEv"));
    hold_frame_thread();
    next(condition);
}
