// SPDX-License-Identifier: MIT
// Names what the window's title bar offers, as Windows keeps it in the window's styles: prints
// "title", "system-menu", "minimise", "maximise" and "resizable" for the styles that are set, one a
// line, for the first top-level window whose caption starts with the given text. Exit code 1 when
// there is none. Usage: window_style.exe CAPTION_START
#include "find_window.h"

#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_style.exe CAPTION_START\n");
        return 2;
    }
    const HWND window = find_window(argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "window_style: no window\n");
        return 1;
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const struct {
        LONG_PTR bits;
        const char* name;
    } styles[] = {{WS_CAPTION, "title"},
                  {WS_SYSMENU, "system-menu"},
                  {WS_MINIMIZEBOX, "minimise"},
                  {WS_MAXIMIZEBOX, "maximise"},
                  {WS_THICKFRAME, "resizable"}};
    for (const auto& entry : styles) {
        if ((style & entry.bits) == entry.bits) {
            std::printf("%s\n", entry.name);
        }
    }
    return 0;
}
