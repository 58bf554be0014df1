// SPDX-License-Identifier: MIT
#include "platform/key_state.h"

// After our header: <windows.h> defines VK_LEFT and its siblings as macros.
#include <windows.h>

namespace platform {

namespace {

/// GetAsyncKeyState itself: bit 15 while the key is down, bit 0 when it was pressed since the previous
/// call, whichever window has the focus. Windows keeps both, so a tap between two ticks counts once.
///
/// Nothing need ask before an arrow goes down: the keyboard's raw input, heard by a message-only window
/// of our own in the background too (RIDEV_INPUTSINK), tells of every key press. Its WM_INPUT reaches
/// the window through the thread's message queue, which the event loop waits on and dispatches, so the
/// program sleeps until then. Windows updates the key state before it hands the input to programs: the
/// tick that a press wakes finds it.
class WindowsKeyState final : public WholeKeyboard {
  public:
    WindowsKeyState() = default;
    ~WindowsKeyState() override
    {
        if (m_window != nullptr) {
            const RAWINPUTDEVICE device = keyboard(RIDEV_REMOVE, nullptr);
            RegisterRawInputDevices(&device, 1, sizeof device);
            DestroyWindow(m_window);
        }
    }
    WindowsKeyState(const WindowsKeyState&) = delete;
    WindowsKeyState& operator=(const WindowsKeyState&) = delete;

    bool sees_every_press() const override { return true; }
    int16_t query(int virtualKey) override { return static_cast<int16_t>(GetAsyncKeyState(virtualKey)); }

    bool tell_arrow_presses(const std::function<void()>& pressed) override
    {
        if (m_window == nullptr && !listen()) {
            return false;
        }
        m_pressed = pressed;
        return true;
    }

  private:
    /// The keyboard (generic desktop page, usage 6) as RegisterRawInputDevices takes it.
    static RAWINPUTDEVICE keyboard(DWORD flags, HWND target)
    {
        RAWINPUTDEVICE device{};
        device.usUsagePage = 0x01;
        device.usUsage = 0x06;
        device.dwFlags = flags;
        device.hwndTarget = target;
        return device;
    }

    bool listen()
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowsKeyState::window_proc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = CLASS_NAME;
        // A second keyboard in the same program finds the class registered by the first.
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return false;
        }
        m_window =
            CreateWindowExW(0, CLASS_NAME, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
        if (m_window == nullptr) {
            return false;
        }
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        const RAWINPUTDEVICE device = keyboard(RIDEV_INPUTSINK, m_window);
        if (RegisterRawInputDevices(&device, 1, sizeof device) == FALSE) {
            DestroyWindow(m_window);
            m_window = nullptr;
            return false;
        }
        return true;
    }

    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INPUT) {
            // Windows hands both as integers: the keyboard we set in listen() and the input's handle.
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            auto* self = reinterpret_cast<WindowsKeyState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            auto* const input = reinterpret_cast<HRAWINPUT>(lParam);
            if (self != nullptr && self->m_pressed && is_arrow_press(input)) {
                self->m_pressed();
            }
        }
        // WM_INPUT too: the system frees the input's data there.
        return DefWindowProcW(window, message, wParam, lParam);
    }

    /// Whether the raw input is an arrow key going down (auto-repeat included: raw input does not tell
    /// it apart, and a held arrow keeps the tick awake anyway).
    static bool is_arrow_press(HRAWINPUT handle)
    {
        RAWINPUT input{};
        UINT size = sizeof input;
        if (GetRawInputData(handle, RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
                static_cast<UINT>(-1) ||
            input.header.dwType != RIM_TYPEKEYBOARD || (input.data.keyboard.Flags & RI_KEY_BREAK) != 0) {
            return false;
        }
        switch (input.data.keyboard.VKey) {
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                return true;
            default:
                return false;
        }
    }

    static constexpr const wchar_t* CLASS_NAME = L"AttrazioneKeyboardNews";
    HWND m_window = nullptr;
    std::function<void()> m_pressed;
};

}  // namespace

std::unique_ptr<WholeKeyboard> open_windows_key_state()
{
    return std::make_unique<WindowsKeyState>();
}

}  // namespace platform
