// Position, size and border of windows.  Values go into the record; a window
// that exists is changed at once and, unless it is a top-level (whose
// ConfigureNotify comes from the platform), told so with a synthetic
// ConfigureNotify; a window that does not exist yet keeps the changes
// pending and is owed one ConfigureNotify for when it is made.
#include "vekOS2Int.h"

namespace {

// After the record changed: the notification now, or the change pending.
void ChangesMade(VekWindow *window, unsigned int mask)
{
    if (window->windowId != None) {
        if (!(window->flags & VEK_WIN_TOP_LEVEL)) {
            VekSendConfigureNotify(window);
        }
    } else {
        window->pendingChanges |= mask;
        window->flags |= VEK_WIN_CONFIGURE_OWED;
    }
}

}  // namespace

extern "C" {

// Sets position, size and border width by mask; sibling and stack mode go
// through Vek_RestackWindow.
void Vek_ConfigureWindow(VekWindow *window, unsigned int valueMask, XWindowChanges *valuePtr)
{
    if (valueMask & (CWSibling | CWStackMode)) {
        panic("Can't set sibling or stack mode from Vek_ConfigureWindow.");
    }
    if (valueMask & CWX) {
        window->windowChanges.x = valuePtr->x;
    }
    if (valueMask & CWY) {
        window->windowChanges.y = valuePtr->y;
    }
    if (valueMask & CWWidth) {
        window->windowChanges.width = valuePtr->width;
    }
    if (valueMask & CWHeight) {
        window->windowChanges.height = valuePtr->height;
    }
    if (valueMask & CWBorderWidth) {
        window->windowChanges.border_width = valuePtr->border_width;
    }
    if (window->windowId != None) {
        XConfigureWindow(window->display, window->windowId, valueMask, &window->windowChanges);
    }
    ChangesMade(window, valueMask);
}

void Vek_MoveWindow(VekWindow *window, int x, int y)
{
    window->windowChanges.x = x;
    window->windowChanges.y = y;
    if (window->windowId != None) {
        XMoveWindow(window->display, window->windowId, x, y);
    }
    ChangesMade(window, CWX | CWY);
}

void Vek_ResizeWindow(VekWindow *window, int width, int height)
{
    window->windowChanges.width = width;
    window->windowChanges.height = height;
    if (window->windowId != None) {
        XResizeWindow(window->display, window->windowId, width, height);
    }
    ChangesMade(window, CWWidth | CWHeight);
}

void Vek_MoveResizeWindow(VekWindow *window, int x, int y, int width, int height)
{
    window->windowChanges.x = x;
    window->windowChanges.y = y;
    window->windowChanges.width = width;
    window->windowChanges.height = height;
    if (window->windowId != None) {
        XMoveResizeWindow(window->display, window->windowId, x, y, width, height);
    }
    ChangesMade(window, CWX | CWY | CWWidth | CWHeight);
}

void Vek_SetWindowBorderWidth(VekWindow *window, int width)
{
    window->windowChanges.border_width = width;
    if (window->windowId != None) {
        XSetWindowBorderWidth(window->display, window->windowId, width);
    }
    ChangesMade(window, CWBorderWidth);
}

// Delivers a synthetic ConfigureNotify with the record's geometry at once.
void VekSendConfigureNotify(VekWindow *window)
{
    XEvent event = {};
    event.type = ConfigureNotify;
    event.xconfigure.serial = LastKnownRequestProcessed(window->display);
    event.xconfigure.send_event = False;
    event.xconfigure.display = window->display;
    event.xconfigure.event = window->windowId;
    event.xconfigure.window = window->windowId;
    event.xconfigure.x = window->windowChanges.x;
    event.xconfigure.y = window->windowChanges.y;
    event.xconfigure.width = window->windowChanges.width;
    event.xconfigure.height = window->windowChanges.height;
    event.xconfigure.border_width = window->windowChanges.border_width;
    event.xconfigure.above =
        window->windowChanges.stack_mode == Above ? window->windowChanges.sibling : None;
    event.xconfigure.override_redirect = window->attributes.override_redirect;
    Vek_HandleEvent(&event);
}

}  // extern "C"
