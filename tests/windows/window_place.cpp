// SPDX-License-Identifier: MIT
// Where the window lies, in the screen's device pixels: writes "frame L T R B", "client L T W H" and
// "work L T R B" (the work area of the window's monitor) for the first visible top-level window whose
// caption starts with the given text, on this desktop or on DESKTOP (a wine virtual desktop's name).
// Exit code 1 when there is none. Usage: window_place.exe CAPTION_START [DESKTOP]
#include "find_window.h"

#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_place.exe CAPTION_START [DESKTOP]\n");
        return 2;
    }
    // Device pixels whatever the desktop's scale: an unaware program would be told scaled ones.
    SetProcessDPIAware();
    // On that desktop, its windows and its monitor are this thread's.
    if (argc == 3) {
        HDESK desktop = OpenDesktopW(argv[2], 0, FALSE, GENERIC_ALL);
        if (desktop == nullptr || !SetThreadDesktop(desktop)) {
            std::fprintf(stderr, "window_place: no desktop\n");
            return 1;
        }
    }
    const HWND window = find_window(argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "window_place: no window\n");
        return 1;
    }
    RECT frame{};
    RECT client{};
    POINT origin{0, 0};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    std::printf("work %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
    return 0;
}
