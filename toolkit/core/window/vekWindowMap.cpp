// Mapping and unmapping windows.  Children get their MapNotify and
// UnmapNotify from the toolkit at once; top-levels are mapped and unmapped
// by the window manager and get theirs from the port.
#include "vekOS2Int.h"

namespace {

// Delivers a synthetic MapNotify or UnmapNotify of window at once.
void DeliverStructureEvent(VekWindow *window, int type)
{
    XEvent event = {};
    event.type = type;
    event.xany.serial = LastKnownRequestProcessed(window->display);
    event.xany.send_event = False;
    event.xany.display = window->display;
    if (type == MapNotify) {
        event.xmap.event = window->windowId;
        event.xmap.window = window->windowId;
        event.xmap.override_redirect = window->attributes.override_redirect;
    } else {
        event.xunmap.event = window->windowId;
        event.xunmap.window = window->windowId;
        event.xunmap.from_configure = False;
    }
    Vek_HandleEvent(&event);
}

}  // namespace

extern "C" {

// Maps window, making it exist first; nothing when it is mapped already.
// A top-level is mapped by the window manager, in its frame.  Making the
// window exist may deliver the ConfigureNotify it is owed, and a binding
// may destroy the window then: the record is held until this returns, and
// a destroyed window (its id gone) is left alone.
void Vek_MapWindow(VekWindow *window)
{
    if (window->flags & VEK_WIN_MAPPED) {
        return;
    }
    Kel_Preserve(window);
    Vek_MakeWindowExist(window);
    if (window->windowId != None && !(window->flags & VEK_WIN_DEAD)) {
        if (window->flags & VEK_WIN_TOP_LEVEL) {
            VekWmMapWindow(window);
        } else {
            window->flags |= VEK_WIN_MAPPED;
            XMapWindow(window->display, window->windowId);
            DeliverStructureEvent(window, MapNotify);
        }
    }
    Kel_Release(window);
}

// Unmaps window; nothing unless it is mapped and not dying.
void Vek_UnmapWindow(VekWindow *window)
{
    if (!(window->flags & VEK_WIN_MAPPED) || (window->flags & VEK_WIN_DEAD)) {
        return;
    }
    if (window->flags & VEK_WIN_TOP_LEVEL) {
        VekWmUnmapWindow(window);
        return;
    }
    window->flags &= ~VEK_WIN_MAPPED;
    XUnmapWindow(window->display, window->windowId);
    DeliverStructureEvent(window, UnmapNotify);
}

}  // extern "C"
