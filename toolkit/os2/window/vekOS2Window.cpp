// The PM window behind each toolkit window and the Xlib window calls on it:
// create, destroy, map, unmap, move, resize, raise, configure, clear and
// change attributes.  Every call adds 1 to the display's request serial; a
// call on a window whose PM window is gone (handle 0) does nothing more.
#include "vekOS2Int.h"

#include <algorithm>
#include <vector>

namespace {

// The drawable of a window id, or NULL when there is none or its PM window
// no longer exists.
VekOS2Drawable *LiveWindow(Window window)
{
    VekOS2Drawable *drawable = VekOS2DrawableOf(window);
    if (drawable == nullptr || drawable->handle == NULLHANDLE) {
        return nullptr;
    }
    return drawable;
}

// The PM height of a window's PM parent (the desktop's for a top-level).
LONG ParentHeight(HWND hwnd)
{
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    SWP pos;
    if (parent == NULLHANDLE || !WinQueryWindowPos(parent, &pos)) {
        return vekOS2PM.cyScreen;
    }
    return pos.cy;
}

// Moves and sizes a PM window to X geometry (y from the parent's top); a
// new height moves its children to their X places again.
void PlaceWindow(HWND hwnd, int x, int y, int width, int height, ULONG flags)
{
    SWP old;
    bool heightChanged =
        (flags & SWP_SIZE) && WinQueryWindowPos(hwnd, &old) && old.cy != height;
    WinSetWindowPos(hwnd, HWND_TOP, x, ParentHeight(hwnd) - height - y, width, height, flags);
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(hwnd);
    if (heightChanged && drawable != nullptr && drawable->window != nullptr) {
        VekOS2PlaceChildren(drawable->window, height);
    }
}

// Whether window's mapped child shows on the screen.
bool ChildShows(VekWindow *child)
{
    VekOS2Drawable *drawable = LiveWindow(child->windowId);
    return (child->flags & VEK_WIN_MAPPED) && drawable != nullptr && WinIsWindowShowing(drawable->handle);
}

// Queues a VisibilityNotify for window when it asked for them, then for its
// mapped children that show on the screen, depth first (with a stack of its
// own, so deep trees cost no depth of calls).
void QueueVisibility(VekWindow *window, XEvent *event)
{
    std::vector<VekWindow *> stack{window};
    while (!stack.empty()) {
        VekWindow *w = stack.back();
        stack.pop_back();
        if (w->attributes.event_mask & VisibilityChangeMask) {
            event->xvisibility.window = w->windowId;
            Vek_QueueWindowEvent(event, KEL_QUEUE_TAIL);
        }
        size_t first = stack.size();
        for (VekWindow *child = w->firstChild; child != nullptr; child = child->nextSibling) {
            if (ChildShows(child)) {
                stack.push_back(child);
            }
        }
        std::reverse(stack.begin() + first, stack.end());
    }
}

// Whether mapping window could queue a VisibilityNotify: it asks for them,
// or a mapped child of its might.
bool MayQueueVisibility(VekWindow *window)
{
    if (window->attributes.event_mask & VisibilityChangeMask) {
        return true;
    }
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        if (child->flags & VEK_WIN_MAPPED) {
            return true;
        }
    }
    return false;
}

// True when every parent of window up to and including its top-level is
// mapped.
bool AncestorsMapped(VekWindow *window)
{
    for (VekWindow *parent = window->parent; parent != nullptr; parent = parent->parent) {
        if (!(parent->flags & VEK_WIN_MAPPED)) {
            return false;
        }
        if (parent->flags & VEK_WIN_TOP_LEVEL) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" {

// Creates the hidden PM window of a toolkit window under parent (0: the
// desktop, for a top-level) and returns its drawable; None when PM refuses.
Window VekMakeWindow(VekWindow *window, Window parent)
{
    HWND parentHandle = HWND_DESKTOP;
    LONG parentHeight = vekOS2PM.cyScreen;
    ULONG style = WS_CLIPCHILDREN | WS_PARENTCLIP;
    if (parent != None) {
        VekOS2Drawable *parentDrawable = LiveWindow(parent);
        if (parentDrawable == nullptr) {
            return None;
        }
        parentHandle = parentDrawable->handle;
        parentHeight = VekOS2WindowHeight(parentDrawable);
        style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    }
    auto *drawable = static_cast<VekOS2Drawable *>(Kel_Alloc(sizeof(VekOS2Drawable)));
    *drawable = VekOS2Drawable{};
    drawable->kind = VEK_OS2_WINDOW;
    drawable->window = window;
    const XWindowChanges &geometry = window->windowChanges;
    HWND hwnd = WinCreateWindow(parentHandle, VEK_OS2_CHILD_CLASS, "", style, geometry.x,
                                parentHeight - (geometry.y + geometry.height), geometry.width,
                                geometry.height, NULLHANDLE, HWND_TOP, FID_CLIENT, drawable,
                                nullptr);
    if (hwnd == NULLHANDLE) {
        Kel_Free(drawable);
        return None;
    }
    return VekOS2IdOf(drawable);
}

// Detaches the toolkit window from its drawable and destroys the PM window,
// unless the parent's destruction takes it along (VEK_WIN_PARENT_DYING): a
// top-level's PM window is no child of its parent's and always goes here.
void XDestroyWindow(Display *display, Window window)
{
    display->request++;
    VekOS2Drawable *drawable = VekOS2DrawableOf(window);
    if (drawable == nullptr) {
        return;
    }
    VekWindow *owner = drawable->window;
    drawable->window = nullptr;
    if (owner != nullptr) {
        VekOS2PointerDeadWindow(owner);
    }
    if (drawable->handle == NULLHANDLE) {
        Kel_Free(drawable);
    } else if (owner == nullptr || !(owner->flags & VEK_WIN_PARENT_DYING) ||
               (owner->flags & VEK_WIN_TOP_LEVEL)) {
        vekOS2PM.lastPMResult = WinDestroyWindow(drawable->handle);
    }
}

// Shows the window; a top-level gets a MapNotify, and the window and its
// shown descendants VisibilityNotify when their top-level shows.
void XMapWindow(Display *display, Window window)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable == nullptr || drawable->window == nullptr) {
        return;
    }
    VekWindow *owner = drawable->window;
    WinShowWindow(drawable->handle, TRUE);
    owner->flags |= VEK_WIN_MAPPED;

    XEvent event = {};
    if (owner->flags & VEK_WIN_TOP_LEVEL) {
        event.type = MapNotify;
        event.xmap.serial = display->request;
        event.xmap.display = display;
        event.xmap.event = window;
        event.xmap.window = window;
        event.xmap.override_redirect = owner->attributes.override_redirect;
        Vek_QueueWindowEvent(&event, KEL_QUEUE_TAIL);
    } else if (!MayQueueVisibility(owner) || !AncestorsMapped(owner)) {
        return;
    }
    event = XEvent{};
    event.type = VisibilityNotify;
    event.xvisibility.serial = display->request;
    event.xvisibility.display = display;
    event.xvisibility.state = VisibilityUnobscured;
    QueueVisibility(owner, &event);
}

// Hides the window; a top-level gets its UnmapNotify before this returns.
void XUnmapWindow(Display *display, Window window)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable == nullptr || drawable->window == nullptr) {
        return;
    }
    VekWindow *owner = drawable->window;
    WinShowWindow(drawable->handle, FALSE);
    owner->flags &= ~VEK_WIN_MAPPED;
    if (owner->flags & VEK_WIN_TOP_LEVEL) {
        XEvent event = {};
        event.type = UnmapNotify;
        event.xunmap.serial = display->request;
        event.xunmap.display = display;
        event.xunmap.event = window;
        event.xunmap.window = window;
        event.xunmap.from_configure = False;
        Vek_HandleEvent(&event);
    }
}

void XMoveResizeWindow(Display *display, Window window, int x, int y, unsigned int width,
                       unsigned int height)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable != nullptr) {
        PlaceWindow(drawable->handle, x, y, static_cast<int>(width), static_cast<int>(height),
                    SWP_MOVE | SWP_SIZE);
    }
}

// Moves the window; its size is the toolkit window's.
void XMoveWindow(Display *display, Window window, int x, int y)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable != nullptr && drawable->window != nullptr) {
        const XWindowChanges &geometry = drawable->window->windowChanges;
        PlaceWindow(drawable->handle, x, y, geometry.width, geometry.height, SWP_MOVE);
    }
}

// Resizes the window keeping its X position (its top edge stays), from the
// toolkit window's geometry, which the core updated before the call.
void XResizeWindow(Display *display, Window window, unsigned int width, unsigned int height)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable != nullptr && drawable->window != nullptr) {
        const XWindowChanges &geometry = drawable->window->windowChanges;
        PlaceWindow(drawable->handle, geometry.x, geometry.y, static_cast<int>(width),
                    static_cast<int>(height), SWP_MOVE | SWP_SIZE);
    }
}

void XRaiseWindow(Display *display, Window window)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable != nullptr) {
        vekOS2PM.lastPMResult =
            WinSetWindowPos(drawable->handle, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    }
}

// Applies position and size from the toolkit window's record, and stacking
// relative to a sibling (or to the top or bottom).
void XConfigureWindow(Display *display, Window window, unsigned int valueMask,
                      XWindowChanges *changes)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable == nullptr) {
        return;
    }
    HWND hwnd = drawable->handle;
    if ((valueMask & (CWX | CWY | CWWidth | CWHeight)) && drawable->window != nullptr) {
        const XWindowChanges &geometry = drawable->window->windowChanges;
        PlaceWindow(hwnd, geometry.x, geometry.y, geometry.width, geometry.height,
                    SWP_MOVE | SWP_SIZE);
    }
    if (!(valueMask & CWStackMode)) {
        return;
    }
    VekOS2Drawable *sibling =
        (valueMask & CWSibling) ? LiveWindow(changes->sibling) : nullptr;
    if (sibling != nullptr) {
        WinSetWindowPos(hwnd, sibling->handle, 0, 0, 0, 0, SWP_ZORDER);
        if (changes->stack_mode == Above) {
            WinSetWindowPos(sibling->handle, hwnd, 0, 0, 0, 0, SWP_ZORDER);
        }
    } else {
        WinSetWindowPos(hwnd, changes->stack_mode == Above ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                        SWP_ZORDER);
    }
}

// Fills the whole window with its background pixel, a pixel of the
// window's colormap.
void XClearWindow(Display *display, Window window)
{
    display->request++;
    VekOS2Drawable *drawable = LiveWindow(window);
    if (drawable == nullptr || drawable->window == nullptr) {
        return;
    }
    HPS hps = WinGetPS(drawable->handle);
    VekOS2SelectPalette(hps, drawable->handle, drawable->window->attributes.colormap);
    LONG oldPattern = GpiQueryPattern(hps);
    GpiSetPattern(hps, PATSYM_SOLID);
    RECTL rect;
    WinQueryWindowRect(drawable->handle, &rect);
    WinFillRect(hps, &rect, static_cast<LONG>(drawable->window->attributes.background_pixel));
    GpiSetPattern(hps, oldPattern);
    WinReleasePS(hps);
}

// Attributes stay in the toolkit's record; only a cursor change has an
// effect (as XDefineCursor).
void XChangeWindowAttributes(Display *display, Window window, unsigned long valueMask,
                             XSetWindowAttributes *attributes)
{
    display->request++;
    if (valueMask & CWCursor) {
        XDefineCursor(display, window, attributes->cursor);
    }
}

}  // extern "C"
