// Making a window's platform window exist: windows are born without one and
// collect geometry and attributes in their record until the first map,
// focus, grab or destruction needs it.
#include "vekOS2Int.h"

namespace {

// The first later sibling of window that exists and is not a top-level: the
// platform window that window's must lie just below, so that platform
// stacking follows the child list.
VekWindow *NextExistingSibling(VekWindow *window)
{
    for (VekWindow *sibling = window->nextSibling; sibling != nullptr;
         sibling = sibling->nextSibling) {
        if (sibling->windowId != None && !(sibling->flags & VEK_WIN_TOP_LEVEL)) {
            return sibling;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

// Creates the platform window of window (and of its ancestors first) when it
// has none.  When the platform refuses, the window stays without one (its
// pending changes kept) rather than recording a null id.
void Vek_MakeWindowExist(VekWindow *window)
{
    if (window->windowId != None) {
        return;
    }
    Window parentId;
    if ((window->flags & VEK_WIN_TOP_LEVEL) || window->parent == nullptr) {
        parentId = XRootWindow(window->display, window->screenNum);
    } else {
        // Making an ancestor exist sends it the ConfigureNotify it is owed,
        // whose bindings may destroy this window too: hold the record, and
        // make nothing for a window whose destruction began meanwhile.
        const bool wasDying = (window->flags & VEK_WIN_DEAD) != 0;
        Kel_Preserve(window);
        Vek_MakeWindowExist(window->parent);
        const bool destroyed = !wasDying && (window->flags & VEK_WIN_DEAD);
        Kel_Release(window);
        if (destroyed || window->windowId != None) {
            return;
        }
        if (window->parent == nullptr) {
            // A binding of the parent's ConfigureNotify destroyed the parent
            // and took this (dying) window out of the tree: it still needs a
            // platform window for its own DestroyNotify, so it gets one on
            // the root, never shown.
            parentId = XRootWindow(window->display, window->screenNum);
        } else {
            parentId = window->parent->windowId;
            if (parentId == None) {
                return;
            }
        }
    }
    Window id = VekMakeWindow(window, parentId);
    if (id == None) {
        return;
    }
    window->windowId = id;
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&window->vekDisplay->windowTable,
                                               reinterpret_cast<const char *>(id), &isNew);
    Kel_SetHashValue(entry, window);
    window->pendingAttributes = 0;
    window->pendingChanges = 0;

    if (!(window->flags & VEK_WIN_TOP_LEVEL) && window->parent != nullptr) {
        VekWindow *sibling = NextExistingSibling(window);
        if (sibling != nullptr) {
            XWindowChanges changes = {};
            changes.sibling = sibling->windowId;
            changes.stack_mode = Below;
            XConfigureWindow(window->display, window->windowId, CWSibling | CWStackMode,
                             &changes);
        }
        if (window->parent != nullptr &&
            window->attributes.colormap != window->parent->attributes.colormap) {
            VekWmAddToColormapWindows(window);
            window->flags |= VEK_WIN_COLORMAP_WINDOW;
        }
    }
    if ((window->flags & (VEK_WIN_CONFIGURE_OWED | VEK_WIN_DEAD)) == VEK_WIN_CONFIGURE_OWED) {
        window->flags &= ~VEK_WIN_CONFIGURE_OWED;
        VekSendConfigureNotify(window);
    }
}

}  // extern "C"
