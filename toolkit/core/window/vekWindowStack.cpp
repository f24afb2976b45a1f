// Stacking order: a window's children are kept lowest first, and the
// platform windows of those that exist are stacked in the same order.
#include "vekOS2Int.h"

extern "C" {

// Removes window from its parent's child list (nothing without a parent).
void VekUnlinkWindow(VekWindow *window)
{
    VekWindow *parent = window->parent;
    if (parent == nullptr) {
        return;
    }
    VekWindow *previous = nullptr;
    VekWindow *child = parent->firstChild;
    while (child != window) {
        if (child == nullptr) {
            panic("UnlinkWindow couldn't find child in parent");
        }
        previous = child;
        child = child->nextSibling;
    }
    if (previous == nullptr) {
        parent->firstChild = window->nextSibling;
    } else {
        previous->nextSibling = window->nextSibling;
    }
    if (parent->lastChild == window) {
        parent->lastChild = previous;
    }
}

// Puts window just above (Above) or below (Below) other among its siblings,
// or at the top or bottom without other.  A top-level is restacked by the
// window manager, its frame against other's top-level's frame.  KEL_ERROR
// (no message) when other is not in the same top-level tree.
int Vek_RestackWindow(VekWindow *window, int aboveOrBelow, VekWindow *other)
{
    XWindowChanges changes = {};
    changes.stack_mode = aboveOrBelow;
    unsigned int mask = CWStackMode;

    if (window->flags & VEK_WIN_TOP_LEVEL) {
        while (other != nullptr && !(other->flags & VEK_WIN_TOP_LEVEL)) {
            other = other->parent;
        }
        VekWmRestackToplevel(window, aboveOrBelow, other);
        return KEL_OK;
    }
    VekWindow *parent = window->parent;
    if (parent == nullptr) {
        return KEL_OK;
    }
    if (other == nullptr) {
        other = aboveOrBelow == Above ? parent->lastChild : parent->firstChild;
    } else {
        while (other->parent != parent) {
            if (other->parent == nullptr || (other->flags & VEK_WIN_TOP_LEVEL)) {
                return KEL_ERROR;
            }
            other = other->parent;
        }
    }
    if (other == window) {
        return KEL_OK;
    }
    VekUnlinkWindow(window);
    if (aboveOrBelow == Above) {
        window->nextSibling = other->nextSibling;
        other->nextSibling = window;
        if (parent->lastChild == other) {
            parent->lastChild = window;
        }
    } else {
        VekWindow *previous = nullptr;
        for (VekWindow *child = parent->firstChild; child != other; child = child->nextSibling) {
            previous = child;
        }
        window->nextSibling = other;
        if (previous == nullptr) {
            parent->firstChild = window;
        } else {
            previous->nextSibling = window;
        }
    }
    if (window->windowId != None) {
        VekWindow *sibling = window->nextSibling;
        while (sibling != nullptr &&
               (sibling->windowId == None || (sibling->flags & VEK_WIN_TOP_LEVEL))) {
            sibling = sibling->nextSibling;
        }
        if (sibling != nullptr) {
            changes.sibling = sibling->windowId;
            changes.stack_mode = Below;
            mask = CWSibling | CWStackMode;
        } else {
            changes.stack_mode = Above;
        }
        XConfigureWindow(window->display, window->windowId, mask, &changes);
    }
    return KEL_OK;
}

}  // extern "C"
