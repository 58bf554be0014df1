// SPDX-License-Identifier: MIT
// Names what the window's title bar offers, as Windows keeps it in the window's styles: prints
// "title", "system-menu", "minimise", "maximise" and "resizable" for the styles that are set, one a
// line, for the first top-level window whose caption starts with the given text. Exit code 1 when
// there is none. Usage: window_style.exe CAPTION_START
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

struct Search {
    const wchar_t* start;
    HWND found;
};

BOOL CALLBACK look_at(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t caption[512] = {};
    GetWindowTextW(window, caption, 512);
    if (IsWindowVisible(window) && std::wcsncmp(caption, search->start, std::wcslen(search->start)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_style.exe CAPTION_START\n");
        return 2;
    }
    Search search{argv[1], nullptr};
    EnumWindows(look_at, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::fprintf(stderr, "window_style: no window\n");
        return 1;
    }
    const LONG_PTR style = GetWindowLongPtrW(search.found, GWL_STYLE);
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
