// The window manager's record of each top-level: made with the window,
// listed, and freed with it (its frame destroyed too).  Every top-level is
// managed by the geometry manager "wm", which carries the window's
// requested size to its frame at idle time.
#include "vekOS2Wm.h"

#include <initializer_list>

VekWmInfo *vekOS2WmList = nullptr;

namespace {

// The top-level's requested size changed: its frame follows at idle time.
void WmGeometryRequestProc(ClientData clientData, VekWindow *window)
{
    VekOS2WmScheduleUpdate(window->wmInfo);
}

Vek_GeometryManager wmGeomType = {"wm", WmGeometryRequestProc, nullptr};

int CatchAnyError(ClientData clientData, XErrorEvent *errEventPtr)
{
    return 0;
}

// A top-level whose platform window went away underneath is destroyed
// (errors of the platform calls on the lost window are ignored).
void WmWindowEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *window = static_cast<VekWindow *>(clientData);
    if (eventPtr->type != DestroyNotify || (window->flags & VEK_WIN_DEAD)) {
        return;
    }
    Vek_ErrorHandler handler =
        Vek_CreateErrorHandler(window->display, -1, -1, -1, CatchAnyError, nullptr);
    Vek_DestroyWindow(window);
    Vek_DeleteErrorHandler(handler);
}

}  // namespace

extern "C" {

// Gives a new top-level its window-manager record with the defaults of a
// window never mapped, in normal state, without size hints.
void VekWmNewWindow(VekWindow *window)
{
    auto *wmPtr = static_cast<VekWmInfo *>(Kel_Alloc(sizeof(VekWmInfo)));
    *wmPtr = VekWmInfo{};
    wmPtr->window = window;
    wmPtr->hints.flags = InputHint | StateHint;
    wmPtr->hints.input = True;
    wmPtr->hints.initial_state = NormalState;
    wmPtr->pmMaxTrackWidth = static_cast<int>(vekOS2PM.cxScreen);
    wmPtr->pmMaxTrackHeight = static_cast<int>(vekOS2PM.cyScreen);
    wmPtr->minWidth = 1;
    wmPtr->minHeight = 1;
    wmPtr->widthInc = 1;
    wmPtr->heightInc = 1;
    wmPtr->minAspectX = wmPtr->minAspectY = wmPtr->maxAspectX = wmPtr->maxAspectY = 1;
    wmPtr->reqGridWidth = -1;
    wmPtr->reqGridHeight = -1;
    wmPtr->gravity = NorthWestGravity;
    wmPtr->width = -1;
    wmPtr->height = -1;
    wmPtr->x = window->windowChanges.x;
    wmPtr->y = window->windowChanges.y;
    wmPtr->decoWidth = -1;
    wmPtr->decoHeight = -1;
    wmPtr->configWidth = -1;
    wmPtr->configHeight = -1;
    wmPtr->frameStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    wmPtr->frameFlags = VEK_WM_FRAME_NORMAL;
    wmPtr->flags = VEK_WM_NEVER_MAPPED;
    wmPtr->next = vekOS2WmList;
    vekOS2WmList = wmPtr;
    window->wmInfo = wmPtr;

    Vek_CreateEventHandler(window, StructureNotifyMask, WmWindowEventProc, window);
    Vek_ManageGeometry(window, &wmGeomType, nullptr);
}

// Frees a dying top-level's record and destroys its frame (which takes the
// top-level's PM window with it).  A window without a record is ignored.
void VekWmDeadWindow(VekWindow *window)
{
    VekWmInfo *wmPtr = window->wmInfo;
    if (wmPtr == nullptr) {
        return;
    }
    VekWmInfo **link = &vekOS2WmList;
    while (*link != wmPtr) {
        if (*link == nullptr) {
            panic("couldn't unlink window in VekWmDeadWindow");
        }
        link = &(*link)->next;
    }
    *link = wmPtr->next;

    if (wmPtr->hints.flags & IconPixmapHint) {
        Vek_FreeBitmap(window->display, wmPtr->hints.icon_pixmap);
    }
    if (wmPtr->hints.flags & IconMaskHint) {
        Vek_FreeBitmap(window->display, wmPtr->hints.icon_mask);
    }
    if (wmPtr->icon != nullptr && wmPtr->icon->wmInfo != nullptr) {
        VekWmInfo *iconInfo = wmPtr->icon->wmInfo;
        iconInfo->iconFor = nullptr;
        iconInfo->withdrawn = 1;
    }
    if (wmPtr->iconFor != nullptr && wmPtr->iconFor->wmInfo != nullptr) {
        VekWmInfo *ownerInfo = wmPtr->iconFor->wmInfo;
        ownerInfo->icon = nullptr;
        ownerInfo->hints.flags &= ~IconWindowHint;
    }
    VekOS2WmFreeProtocols(wmPtr);
    if (wmPtr->commandArgv != nullptr) {
        Kel_Free(wmPtr->commandArgv);
    }
    for (char *string : {wmPtr->clientMachine, wmPtr->leaderName, wmPtr->masterWindowName}) {
        if (string != nullptr) {
            Kel_Free(string);
        }
    }
    VekOS2WmFreeColormapWindows(wmPtr);
    VekWmRemoveFromColormapWindows(window);
    if (wmPtr->flags & VEK_WM_UPDATE_PENDING) {
        Kel_CancelIdleCall(VekOS2WmUpdateGeometry, window);
    }
    if (wmPtr->frame != nullptr) {
        VekOS2Drawable *frame = wmPtr->frame;
        frame->window = nullptr;
        if (frame->handle != NULLHANDLE) {
            WinDestroyWindow(frame->handle);
        } else {
            Kel_Free(frame);
        }
    }
    Kel_Free(wmPtr);
    window->wmInfo = nullptr;
}

// Told that a top-level's class changed: nothing on this platform.
void VekWmSetClass(VekWindow *window)
{
}

}  // extern "C"
