// Destroying a window: children first, then the window's DestroyNotify, its
// platform window, and every module's state for it; the application goes
// with its last window.
//
// Re-entrancy: handlers of the DestroyNotify may destroy windows again, so
// VEK_WIN_DEAD is set before anything else and a second call returns at
// once; the child loop re-reads the first child after every destruction.
#include "vekGeomManagers.h"
#include "vekOS2Int.h"
#include "vekWindowDying.h"

namespace {

// Delivers the window's DestroyNotify at once (making its platform window
// exist first, so that the event has an id).
void DeliverDestroyNotify(VekWindow *window)
{
    Vek_MakeWindowExist(window);
    XEvent event = {};
    event.type = DestroyNotify;
    event.xdestroywindow.serial = LastKnownRequestProcessed(window->display);
    event.xdestroywindow.send_event = False;
    event.xdestroywindow.display = window->display;
    event.xdestroywindow.event = window->windowId;
    event.xdestroywindow.window = window->windowId;
    VekHandleDestroyNotify(&event);
}

// The application's last window (window) is gone: its toolkit commands now
// report the application as destroyed, and its record is freed, with the
// record of its main window when that died before.
void FreeApplication(VekMainWindowInfo *mainInfo, VekWindow *window)
{
    VekWindow *mainWindow = mainInfo->mainWindow;
    Kel_Interp *interp = mainInfo->interp;
    if (interp != nullptr && !Kel_InterpDeleted(interp)) {
        for (const VekCmd *cmd = VekBuiltinCommands; cmd->name != nullptr; cmd++) {
            Kel_CreateCommand(interp, cmd->name, VekDeadAppCmd, nullptr, nullptr);
        }
        Kel_CreateCommand(interp, "send", VekDeadAppCmd, nullptr, nullptr);
        Kel_UnlinkVar(interp, "vek_strictMotif");
    }
    Kel_DeleteHashTable(&mainInfo->nameTable);
    VekBindFree(mainInfo);
    VekDeleteAllImages(mainInfo);
    Kel_Free(mainInfo);
    if (mainWindow != window) {
        Kel_EventuallyFree(mainWindow, KEL_DYNAMIC);
    }
}

}  // namespace

extern "C" {

// Whether the window's destruction has begun, its own or an ancestor's.  A
// dead window's parent may already be gone, so the walk stops at the first
// dead window; the ancestors of a live one are all still there.
int VekWindowDying(VekWindow *window)
{
    for (VekWindow *w = window; w != nullptr; w = w->parent) {
        if (w->flags & VEK_WIN_DEAD) {
            return 1;
        }
    }
    return 0;
}

// Destroys window and its descendants.  The record is freed before the call
// returns; callers must not touch it afterwards.
void Vek_DestroyWindow(VekWindow *window)
{
    if (window->flags & VEK_WIN_DEAD) {
        return;
    }
    window->flags |= VEK_WIN_DEAD;
    // Focus is the first module to forget the window.
    VekFocusDeadWindow(window);
    VekMainWindowInfo *mainInfo = window->mainInfo;
    if (mainInfo != nullptr && mainInfo->mainWindow == window) {
        VekUnlinkMainWindow(mainInfo);
    }
    VekDisplay *vekDisplay = window->vekDisplay;
    vekDisplay->destroyNesting++;

    while (window->firstChild != nullptr) {
        VekWindow *child = window->firstChild;
        child->flags |= VEK_WIN_PARENT_DYING;
        Vek_DestroyWindow(child);
        if (window->firstChild == child) {
            window->firstChild = child->nextSibling;
            child->parent = nullptr;
        }
    }
    if (window->pathName != nullptr) {
        DeliverDestroyNotify(window);
    }
    if (window->flags & VEK_WIN_TOP_LEVEL) {
        VekWmDeadWindow(window);
    } else if (window->flags & VEK_WIN_COLORMAP_WINDOW) {
        VekWmRemoveFromColormapWindows(window);
    }
    if (window->windowId != None) {
        Kel_HashEntry *entry = Kel_FindHashEntry(&vekDisplay->windowTable,
                                                 reinterpret_cast<const char *>(window->windowId));
        XDestroyWindow(window->display, window->windowId);
        if (entry != nullptr) {
            Kel_DeleteHashEntry(entry);
        }
        window->windowId = None;
    }
    vekDisplay->destroyNesting--;

    // Each module drops its state for the window, in this order: events,
    // binding tags, options, selections, grabs (focus went first, above),
    // and the geometry managers' records that a binding of the window's
    // DestroyNotify made after theirs had gone.
    VekUnlinkWindow(window);
    VekEventDeadWindow(window);
    if (window->bindTags != nullptr) {
        VekFreeBindingTags(window);
    }
    VekOptionDeadWindow(window);
    VekSelDeadWindow(window);
    VekGrabDeadWindow(window);
    VekGeomDeadWindow(window);

    if (mainInfo != nullptr) {
        if (window->pathName != nullptr) {
            Vek_DeleteAllBindings(mainInfo->bindingTable, window->pathName);
            Kel_HashEntry *entry = Kel_FindHashEntry(&mainInfo->nameTable, window->pathName);
            if (entry != nullptr) {
                Kel_DeleteHashEntry(entry);
            }
        }
        if (--mainInfo->refCount == 0) {
            FreeApplication(mainInfo, window);
        } else if (mainInfo->mainWindow == window) {
            // The application's commands hold the main window as client
            // data, and bindings of its windows still dying may call them:
            // the record stays, dead, until the application goes.
            return;
        }
    }
    // A caller that delivered the event whose binding destroyed the window
    // may still hold the record (Kel_Preserve): it goes when they let go.
    Kel_EventuallyFree(window, KEL_DYNAMIC);
}

}  // extern "C"
