// The window procedure of class VekChild, behind every toolkit window: it
// keeps the handle table and window word 0 in step with the PM window's
// life, and passes input and window-system requests to the event
// translation.
#include "vekOS2Int.h"

namespace {

// True when a key message must reach the toolkit instead of PM's help, menu
// or system-menu accelerators: F1, F10 and the space bar.
bool KeyForToolkit(const QMSG *queued)
{
    if (queued == nullptr || queued->msg != WM_CHAR) {
        return false;
    }
    USHORT flags = SHORT1FROMMP(queued->mp1);
    USHORT character = SHORT1FROMMP(queued->mp2);
    USHORT vk = SHORT2FROMMP(queued->mp2);
    if (flags & KC_VIRTUALKEY) {
        return vk == VK_F1 || vk == VK_SPACE || vk == VK_F10;
    }
    return character == ' ';
}

// Whether a click in the window may bring its top-level forward and give
// it the focus, as PM's default processing does: not while the toolkit
// holds a pointer grab, whose client alone hears of clicks (as in X, so
// that the windows it serves, such as posted menus, stay in front), and
// never in an override-redirect top-level, which no window manager
// activates.
bool ClickActivates(HWND hwnd)
{
    if (VekOS2PointerGrabbed()) {
        return false;
    }
    auto *drawable = static_cast<VekOS2Drawable *>(WinQueryWindowPtr(hwnd, 0));
    VekWindow *window = drawable != nullptr ? drawable->window : nullptr;
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window == nullptr || !window->attributes.override_redirect;
}

// WM_CREATE: the drawable given as control data learns its handle and is
// entered in the handle table and window word 0.
void WindowCreated(HWND hwnd, VekOS2Drawable *drawable)
{
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(
        &VekOS2HandleTable, reinterpret_cast<const char *>(uintptr_t(hwnd)), &isNew);
    if (!isNew) {
        panic("Duplicate window handle: %p", reinterpret_cast<void *>(uintptr_t(hwnd)));
    }
    Kel_SetHashValue(entry, drawable);
    drawable->handle = hwnd;
    WinSetWindowPtr(hwnd, 0, drawable);
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

}  // namespace

extern "C" {

MRESULT VekOS2ChildProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        WindowCreated(hwnd, static_cast<VekOS2Drawable *>(PVOIDFROMMP(mp1)));
        return nullptr;
    case WM_DESTROY:
        VekOS2WindowDestroyed(hwnd);
        return nullptr;
    case WM_SETFOCUS:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_DESTROYCLIPBOARD:
    case WM_MOUSEMOVE:
    case WM_CHAR:
        VekOS2TranslateEvent(hwnd, msg, mp1, mp2);
        return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3UP:
        VekOS2TranslateEvent(hwnd, msg, mp1, mp2);
        return ClickActivates(hwnd) ? WinDefWindowProc(hwnd, msg, mp1, mp2) : nullptr;
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
        // PM sends DOWN, UP, DBLCLK, UP for a double click: the second
        // press is the double click, and its release the UP that follows.
        VekOS2TranslateEvent(hwnd, msg - WM_BUTTON1DBLCLK + WM_BUTTON1DOWN, mp1, mp2);
        return ClickActivates(hwnd) ? WinDefWindowProc(hwnd, msg, mp1, mp2) : nullptr;
    case WM_RENDERFMT: {
        auto *drawable = static_cast<VekOS2Drawable *>(WinQueryWindowPtr(hwnd, 0));
        if (drawable != nullptr && drawable->window != nullptr) {
            VekOS2ClipboardRender(drawable->window, SHORT1FROMMP(mp1));
        }
        return nullptr;
    }
    case WM_TRANSLATEACCEL:
        if (KeyForToolkit(static_cast<const QMSG *>(PVOIDFROMMP(mp1)))) {
            return nullptr;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // extern "C"
