// The states of a top-level: never mapped (no frame), then normal, iconic
// (frame minimised, client unmapped) or withdrawn (frame and task-list
// entry hidden, client unmapped).  The first map wraps the top-level's PM
// window in its frame, whose kind (normal, transient or override-redirect)
// is chosen then, once.
#include "vekOS2Wm.h"

namespace {

// PM activates only the first top-level the process maps in normal state.
bool activateFirstTopLevel = true;

bool Mapped(const VekWindow *window)
{
    return (window->flags & VEK_WIN_MAPPED) != 0;
}

HWND ClientHandle(const VekWindow *window)
{
    VekOS2Drawable *drawable = VekOS2DrawableOf(window->windowId);
    return drawable != nullptr ? drawable->handle : NULLHANDLE;
}

HWND FrameHandle(const VekWmInfo *wmPtr)
{
    return wmPtr->frame != nullptr ? wmPtr->frame->handle : NULLHANDLE;
}

// Unmaps the client (its UnmapNotify is delivered at once) when mapped.
void UnmapClient(VekWindow *window)
{
    if (Mapped(window)) {
        XUnmapWindow(window->display, window->windowId);
    }
}

// Moves, sizes or shows the frame as the port's own change.
void PlaceFrame(VekWmInfo *wmPtr, ULONG flags)
{
    HWND frame = FrameHandle(wmPtr);
    if (frame == NULLHANDLE) {
        return;
    }
    wmPtr->flags |= VEK_WM_PORT_CHANGE;
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, flags);
    wmPtr->flags &= ~VEK_WM_PORT_CHANGE;
}

// The kind of frame and its style, chosen at the first map.
void ChooseFrame(VekWindow *window, VekWmInfo *wmPtr)
{
    if (window->attributes.override_redirect) {
        wmPtr->frameFlags = VEK_WM_FRAME_OVERRIDE;
    } else if (wmPtr->master != None) {
        wmPtr->frameFlags = VEK_WM_FRAME_TRANSIENT;
    } else {
        wmPtr->frameFlags = VEK_WM_FRAME_NORMAL;
    }
    wmPtr->frameStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (wmPtr->hints.initial_state == NormalState) {
        wmPtr->frameStyle |= WS_VISIBLE;
    }
    if (!(wmPtr->sizeHintsFlags & (USPosition | PPosition))) {
        wmPtr->frameStyle |= FS_MOUSEALIGN;
    }
    LONG border = 0;
    LONG borderHeight = 0;
    if (wmPtr->frameFlags & FCF_SIZEBORDER) {
        border = vekOS2PM.cxSizeBorder;
        borderHeight = vekOS2PM.cySizeBorder;
    } else if (wmPtr->frameFlags & FCF_DLGBORDER) {
        border = vekOS2PM.cxDlgFrame;
        borderHeight = vekOS2PM.cyDlgFrame;
    } else if (wmPtr->frameFlags & FCF_BORDER) {
        border = vekOS2PM.cxBorder;
        borderHeight = vekOS2PM.cyBorder;
    }
    wmPtr->xInParent = static_cast<int>(border);
    wmPtr->yInParent = static_cast<int>(borderHeight);
    wmPtr->decoWidth = static_cast<int>(2 * border);
    wmPtr->decoHeight = static_cast<int>(2 * borderHeight);
    if (wmPtr->frameFlags & FCF_TITLEBAR) {
        wmPtr->decoHeight += static_cast<int>(vekOS2PM.cyTitleBar);
    }
}

// The first map: the frame is made around the top-level's PM window, which
// becomes its client; the toolkit hears of the new parent and of the
// geometry the top-level now has.
void FirstMap(VekWindow *window, VekWmInfo *wmPtr)
{
    wmPtr->flags &= ~VEK_WM_NEVER_MAPPED;
    if (wmPtr->title == nullptr) {
        wmPtr->title = window->nameUid;
    }
    ChooseFrame(window, wmPtr);

    wmPtr->flags |= VEK_WM_CREATING | VEK_WM_MOVE_PENDING;
    VekOS2WmUpdateGeometry(window);
    wmPtr->flags &= ~(VEK_WM_CREATING | VEK_WM_MOVE_PENDING);

    const XWindowChanges &geometry = window->windowChanges;
    int x = 0;
    int y = 0;
    if (wmPtr->sizeHintsFlags & (USPosition | PPosition)) {
        x = geometry.x;
        y = geometry.y;
    }
    int frameWidth = geometry.width + wmPtr->decoWidth;
    int frameHeight = geometry.height + wmPtr->decoHeight;
    VekOS2WmCreateFrame(wmPtr, x, y, frameWidth, frameHeight);

    HWND client = ClientHandle(window);
    if (client != NULLHANDLE && FrameHandle(wmPtr) != NULLHANDLE) {
        WinSetParent(client, FrameHandle(wmPtr), TRUE);
        WinSetWindowPos(client, HWND_TOP, wmPtr->xInParent, wmPtr->yInParent, geometry.width,
                        geometry.height, SWP_SHOW | SWP_MOVE | SWP_SIZE);
        VekOS2PlaceChildren(window, geometry.height);
    }

    XEvent event = {};
    event.type = ReparentNotify;
    event.xreparent.serial = ++window->display->request;
    event.xreparent.send_event = False;
    event.xreparent.display = window->display;
    event.xreparent.event = window->windowId;
    event.xreparent.window = window->windowId;
    event.xreparent.parent = VekOS2IdOf(wmPtr->frame);
    event.xreparent.x = wmPtr->xInParent;
    event.xreparent.y = wmPtr->yInParent;
    event.xreparent.override_redirect = window->attributes.override_redirect;
    Vek_QueueWindowEvent(&event, KEL_QUEUE_TAIL);
    // The frame gives the top-level its size without a move of the frame
    // that would report it: the toolkit is told here.
    VekOS2WmQueueConfigure(window);
}

// Shows, minimises or leaves hidden the frame by the top-level's state.
void ApplyState(VekWindow *window, VekWmInfo *wmPtr)
{
    switch (wmPtr->hints.initial_state) {
    case IconicState:
        PlaceFrame(wmPtr, SWP_MINIMIZE | SWP_SHOW);
        if (!wmPtr->withdrawn) {
            UnmapClient(window);
        }
        break;
    case WithdrawnState:
        break;
    default: {
        XMapWindow(window->display, window->windowId);
        ULONG flags = SWP_RESTORE | SWP_SHOW | SWP_ZORDER;
        if (activateFirstTopLevel) {
            flags |= SWP_ACTIVATE;
            activateFirstTopLevel = false;
        }
        PlaceFrame(wmPtr, flags);
        break;
    }
    }
}

}  // namespace

// Shows or hides the frame's task-list entry.
void VekOS2WmSetTaskListVisible(VekWmInfo *wmPtr, ULONG visibility)
{
    HWND frame = FrameHandle(wmPtr);
    if (frame == NULLHANDLE || !(wmPtr->frameFlags & FCF_TASKLIST)) {
        return;
    }
    HSWITCH entry = WinQuerySwitchHandle(frame, 0);
    SWCNTRL control;
    vekOS2PM.lastPMResult = WinQuerySwitchEntry(entry, &control);
    if (vekOS2PM.lastPMResult != 0) {
        return;
    }
    control.uchVisibility = visibility;
    vekOS2PM.lastPMResult = WinChangeSwitchEntry(entry, &control);
}

// Makes the top-level iconic: its frame is minimised and its client
// unmapped (a withdrawn one is mapped again, as an icon).
void VekOS2WmIconify(VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    wmPtr->hints.initial_state = IconicState;
    if (wmPtr->flags & VEK_WM_NEVER_MAPPED) {
        return;
    }
    if (wmPtr->withdrawn) {
        Vek_MapWindow(window);
        wmPtr->withdrawn = 0;
        return;
    }
    PlaceFrame(wmPtr, SWP_MINIMIZE);
    UnmapClient(window);
}

// Puts the top-level back into normal state, mapping it unless it was never
// mapped.
void VekOS2WmDeiconify(VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    wmPtr->hints.initial_state = NormalState;
    wmPtr->withdrawn = 0;
    if (!(wmPtr->flags & VEK_WM_NEVER_MAPPED)) {
        Vek_MapWindow(window);
    }
}

extern "C" {

// Maps a top-level: the first time in a new frame; a withdrawn one stays
// hidden; then it is shown, minimised or left hidden by its state.
void VekWmMapWindow(VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    if (wmPtr == nullptr) {
        return;
    }
    if (wmPtr->flags & VEK_WM_NEVER_MAPPED) {
        FirstMap(window, wmPtr);
    } else {
        if (wmPtr->hints.initial_state == WithdrawnState) {
            return;
        }
        VekOS2WmUpdateNow(wmPtr);
        VekOS2WmSetTaskListVisible(wmPtr, SWL_VISIBLE);
    }
    ApplyState(window, wmPtr);
}

// Withdraws a top-level: frame and task-list entry hidden, client unmapped.
void VekWmUnmapWindow(VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    if (wmPtr != nullptr && FrameHandle(wmPtr) != NULLHANDLE) {
        wmPtr->flags |= VEK_WM_PORT_CHANGE;
        WinShowWindow(FrameHandle(wmPtr), FALSE);
        VekOS2WmSetTaskListVisible(wmPtr, SWL_INVISIBLE);
        wmPtr->flags &= ~VEK_WM_PORT_CHANGE;
    }
    UnmapClient(window);
}

// Restacks a top-level's frame above or below another top-level's frame (or
// all of them); a top-level never mapped is mapped first, so that its frame
// exists.
void VekWmRestackToplevel(VekWindow *window, int aboveOrBelow, VekWindow *other)
{
    VekWindow *windows[2] = {window, other};
    for (VekWindow *w : windows) {
        if (w == nullptr) {
            continue;
        }
        Vek_MakeWindowExist(w);
        if (w->wmInfo != nullptr && (w->wmInfo->flags & VEK_WM_NEVER_MAPPED)) {
            VekWmMapWindow(w);
        }
    }
    auto frameOrSelf = [](VekWindow *w) {
        return w->wmInfo != nullptr && w->wmInfo->frame != nullptr ? VekOS2IdOf(w->wmInfo->frame)
                                                                   : w->windowId;
    };
    XWindowChanges changes = {};
    changes.stack_mode = aboveOrBelow;
    unsigned int mask = CWStackMode;
    if (other != nullptr) {
        changes.sibling = frameOrSelf(other);
        mask |= CWSibling;
    }
    XConfigureWindow(window->display, frameOrSelf(window), mask, &changes);
}

}  // extern "C"
