// SPDX-License-Identifier: MIT
#pragma once

#include <cwchar>
#include <windows.h>

/// The first visible top-level window whose caption starts with `start`, on this thread's desktop, or
/// nullptr. For the small tools that report on the program's window from outside.
inline HWND find_window(const wchar_t* start)
{
    struct Search {
        const wchar_t* start;
        HWND found;
    } search{start, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t caption[512] = {};
            GetWindowTextW(window, caption, 512);
            if (IsWindowVisible(window) &&
                std::wcsncmp(caption, search->start, std::wcslen(search->start)) == 0) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
