// SPDX-License-Identifier: MIT
// Reads the running program's window through UI Automation, as a Windows screen reader does, and
// checks it against the table the widget tests check the window against (tests/ui/controls.h): every
// shown control's name, control type, description, whether it is enabled, keyboard-focusable and
// focused, and the hidden ones absent; then the tab order as UI Automation sees the focus move; then
// the start's spoken line.
//
// Wine's UI Automation has no working Invoke, Value, Toggle or SetFocus, so this program acts through
// its caller: it prints "press KEY" on a line of its own and waits for what the key does, while the
// caller (tests/windows/uia_e2e.sh) presses KEY on the window with xdotool. Output is UTF-8; the exit
// code is 0 when everything read as expected.
#include "controls.h"
#include "find_window.h"
#include "ui/announcer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ole2.h>
#include <optional>
#include <string>
#include <thread>
#include <uiautomationclient.h>
#include <vector>
#include <windows.h>

namespace {

constexpr auto DEADLINE = std::chrono::seconds(20);

std::string utf8(const std::wstring& text)
{
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::wstring wide(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

/// A property of the element, asked by its id through GetCurrentPropertyValueEx: wine 10 answers
/// E_NOTIMPL to GetCurrentPropertyValue and to most get_Current* (IsEnabled, AutomationId).
struct Property {
    VARIANT value;
    Property(IUIAutomationElement* element, PROPERTYID id)
    {
        VariantInit(&value);
        if (FAILED(element->GetCurrentPropertyValueEx(id, FALSE, &value))) {
            VariantInit(&value);
        }
    }
    ~Property() { VariantClear(&value); }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    std::wstring text() const
    {
        return value.vt == VT_BSTR && value.bstrVal != nullptr
                   ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal))
                   : std::wstring();
    }
    bool flag() const { return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE; }
    int number() const { return value.vt == VT_I4 ? value.lVal : 0; }
};

/// What a screen reader reads of one element.
struct Read {
    std::wstring id;  ///< the automation id: the object names of the control and its parents
    std::wstring name;
    std::wstring description;
    CONTROLTYPEID type = 0;
    bool enabled = false;
    bool focusable = false;
    bool focused = false;
};

Read read(IUIAutomationElement* element)
{
    Read out;
    out.id = Property(element, UIA_AutomationIdPropertyId).text();
    out.name = Property(element, UIA_NamePropertyId).text();
    out.description = Property(element, UIA_FullDescriptionPropertyId).text();
    out.type = Property(element, UIA_ControlTypePropertyId).number();
    out.enabled = Property(element, UIA_IsEnabledPropertyId).flag();
    out.focusable = Property(element, UIA_IsKeyboardFocusablePropertyId).flag();
    out.focused = Property(element, UIA_HasKeyboardFocusPropertyId).flag();
    return out;
}

/// The object name an automation id ends with (Qt joins the names of the control's parents with dots).
std::wstring object_name(const std::wstring& id)
{
    const size_t dot = id.rfind(L'.');
    return dot == std::wstring::npos ? id : id.substr(dot + 1);
}

/// The control type a screen reader announces for each role the table gives.
CONTROLTYPEID control_type(QAccessible::Role role)
{
    switch (role) {
        case QAccessible::Graphic:
            return UIA_ImageControlTypeId;
        case QAccessible::EditableText:
            return UIA_EditControlTypeId;
        case QAccessible::StaticText:
            return UIA_TextControlTypeId;
        case QAccessible::CheckBox:
            return UIA_CheckBoxControlTypeId;
        case QAccessible::Button:
            return UIA_ButtonControlTypeId;
        default:
            return 0;
    }
}

const char* type_name(CONTROLTYPEID type)
{
    switch (type) {
        case UIA_ImageControlTypeId:
            return "image";
        case UIA_EditControlTypeId:
            return "edit";
        case UIA_TextControlTypeId:
            return "text";
        case UIA_CheckBoxControlTypeId:
            return "check box";
        case UIA_ButtonControlTypeId:
            return "button";
        case UIA_GroupControlTypeId:
            return "group";
        case UIA_WindowControlTypeId:
            return "window";
        case UIA_PaneControlTypeId:
            return "pane";
        case UIA_CustomControlTypeId:
            return "custom";
        default:
            return "other";
    }
}

std::string say(const Read& read)
{
    std::string line = "'" + utf8(read.name) + "', " + type_name(read.type);
    if (!read.enabled) {
        line += ", unavailable";
    }
    if (read.focusable) {
        line += ", focusable";
    }
    if (read.focused) {
        line += ", focused";
    }
    if (!read.description.empty()) {
        line += ", '" + utf8(read.description) + "'";
    }
    return line + " [" + utf8(read.id) + "]";
}

int g_failures = 0;

void fail(const std::string& message)
{
    std::printf("FAIL: %s\n", message.c_str());
    std::fflush(stdout);
    ++g_failures;
}

/// Asks the caller to press KEY on the window.
void press(const char* key)
{
    std::printf("press %s\n", key);
    std::fflush(stdout);
}

/// The focus as UI Automation reports its moves, from the thread its events come on.
class FocusLog : public IUIAutomationFocusChangedEventHandler {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One on main's stack, removed from UI Automation before it goes: nothing to count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override
    {
        Read moved = read(sender);
        const std::lock_guard lock(m_mutex);
        m_moves.push_back(std::move(moved));
        m_changed.notify_all();
        return S_OK;
    }

    /// Waits for the move after the first `seen`; false at the deadline.
    bool wait_past(size_t seen, Read& out)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, DEADLINE, [&] { return m_moves.size() > seen; })) {
            return false;
        }
        out = m_moves[seen];
        return true;
    }

    size_t count()
    {
        const std::lock_guard lock(m_mutex);
        return m_moves.size();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Read> m_moves;
};

const Control& table_entry(const char* name)
{
    for (const Control& control : CONTROLS) {
        if (std::strcmp(control.name, name) == 0) {
            return control;
        }
    }
    std::printf("no control %s in the table\n", name);
    std::exit(2);
}

/// The controls a user reaches with Tab from INIZIO, where the focus is at start: the hidden buttons
/// and the disabled respawn box are passed over, and the last Tab comes back to INIZIO.
const char* const TAB_ORDER[] = {"Text1",  "Text2",    "Text3",    "Text4",   "Text5",
                                 "Check2", "Command1", "Command2", "cmdOrbit"};
/// The one control the window opens disabled.
constexpr const char* DISABLED = "Check1";

/// Every element in the window, read. Property conditions on strings are not there in every UI
/// Automation (wine's), so all are listed and matched here.
std::vector<Read> read_all(IUIAutomation* automation, IUIAutomationElement* window)
{
    std::vector<Read> out;
    IUIAutomationCondition* all = nullptr;
    IUIAutomationElementArray* found = nullptr;
    if (FAILED(automation->CreateTrueCondition(&all)) ||
        FAILED(window->FindAll(TreeScope_Descendants, all, &found)) || found == nullptr) {
        fail("FindAll gave nothing");
        return out;
    }
    int length = 0;
    found->get_Length(&length);
    for (int i = 0; i < length; ++i) {
        IUIAutomationElement* element = nullptr;
        if (SUCCEEDED(found->GetElement(i, &element)) && element != nullptr) {
            out.push_back(read(element));
            element->Release();
        }
    }
    found->Release();
    all->Release();
    return out;
}

const Read* by_object_name(const std::vector<Read>& elements, const char* name)
{
    const std::wstring wanted = wide(name);
    for (const Read& element : elements) {
        if (object_name(element.id) == wanted) {
            return &element;
        }
    }
    return nullptr;
}

void check_controls(const std::vector<Read>& elements)
{
    std::printf("at start-up, %zu elements:\n", elements.size());
    for (const Read& element : elements) {
        std::printf("  %s\n", say(element).c_str());
    }
    for (const Control& control : CONTROLS) {
        if (!control.told) {
            continue;
        }
        const Read* element = by_object_name(elements, control.name);
        // What is hidden at start (OPZIONI, Chiudi Opzioni, the announcer) is not in the tree at all.
        if (!control.visible) {
            if (element != nullptr) {
                fail(std::string(control.name) + ", hidden, is in the tree: " + say(*element));
            }
            continue;
        }
        if (element == nullptr) {
            fail(std::string(control.name) + " is not in the tree");
            continue;
        }
        const std::string label = std::string(control.name) + " (" + say(*element) + ")";
        if (element->name != wide(control.told->name)) {
            fail(label + ": named, not '" + control.told->name + "'");
        }
        if (element->type != control_type(control.told->role)) {
            fail(label + ": of type " + type_name(element->type) + ", not " +
                 type_name(control_type(control.told->role)));
        }
        const bool enabled = std::strcmp(control.name, DISABLED) != 0;
        if (element->enabled != enabled) {
            fail(label + (enabled ? ": unavailable" : ": available"));
        }
        // Every field, box and button takes the focus, the unavailable box too (it keeps it when
        // it is greyed out); the picture and the labels do not.
        const CONTROLTYPEID type = control_type(control.told->role);
        const bool focusable = type == UIA_EditControlTypeId || type == UIA_CheckBoxControlTypeId ||
                               type == UIA_ButtonControlTypeId;
        if (element->focusable != focusable) {
            fail(label + (focusable ? ": not focusable" : ": focusable"));
        }
        // The picture's description tells what is in play, which the table does not give.
        if (control.told->role != QAccessible::Graphic &&
            element->description != wide(control.told->description)) {
            fail(label + ": described, not as '" + control.told->description + "'");
        }
        if (element->focused != (std::strcmp(control.name, "cmdOrbit") == 0)) {
            fail(label +
                 (element->focused ? ": has the focus at start-up" : ": has not the focus at start-up"));
        }
    }
}

void check_tab_order(FocusLog& log)
{
    std::printf("the focus through Tab:\n");
    for (const char* name : TAB_ORDER) {
        const size_t seen = log.count();
        press("Tab");
        Read moved;
        if (!log.wait_past(seen, moved)) {
            fail(std::string("no focus move after Tab, expected ") + name);
            return;
        }
        std::printf("  %s\n", say(moved).c_str());
        const std::optional<Told>& told = table_entry(name).told;
        if (object_name(moved.id) != wide(name) || !told || moved.name != wide(told->name)) {
            fail(std::string("after Tab, expected ") + name);
        }
    }
}

void check_start_line(IUIAutomation* automation, IUIAutomationElement* window)
{
    const Control& stars = table_entry("Text3");
    const Control& asteroids = table_entry("Text1");
    const std::wstring line = start_line(std::atoi(stars.text), std::atoi(asteroids.text)).toStdWString();
    press("Return");
    const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
    std::wstring said;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<Read> elements = read_all(automation, window);
        const Read* announcer = by_object_name(elements, "announcer");
        said = announcer != nullptr ? announcer->name : L"";
        if (said == line) {
            std::printf("the start said: %s\n", say(*announcer).c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    fail("the start's line reads '" + utf8(said) + "', not '" + utf8(line) + "'");
}

}  // namespace

int main()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        std::printf("no COM\n");
        return 2;
    }
    IUIAutomation* automation = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IUIAutomation), reinterpret_cast<void**>(&automation)))) {
        std::printf("no UI Automation\n");
        return 2;
    }
    const std::wstring caption = wide(CAPTION);
    HWND handle = find_window(caption.c_str());
    IUIAutomationElement* window = nullptr;
    if (handle == nullptr || FAILED(automation->ElementFromHandle(handle, &window)) || window == nullptr) {
        std::printf("no window '%s'\n", CAPTION);
        return 2;
    }
    std::printf("window: %s\n", say(read(window)).c_str());

    check_controls(read_all(automation, window));

    FocusLog log;
    if (FAILED(automation->AddFocusChangedEventHandler(nullptr, &log))) {
        fail("no focus-changed events");
    } else {
        check_tab_order(log);
        automation->RemoveFocusChangedEventHandler(&log);
    }
    check_start_line(automation, window);

    window->Release();
    automation->Release();
    CoUninitialize();
    if (g_failures != 0) {
        std::printf("%d failure(s)\n", g_failures);
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}
