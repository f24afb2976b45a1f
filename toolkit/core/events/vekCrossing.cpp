// Where windows lie relative to each other in the window tree, and the
// Enter/Leave and FocusIn/FocusOut events that move the pointer or the focus
// from one window to another along the tree, with the details X gives them.
#include "vekInt.h"
#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The lowest common ancestor of window1 and window2 within one top-level,
// or NULL; *levels1 and *levels2 count the windows from each up to it (up
// to and including the top-level when there is none).
VekWindow *CommonAncestor(VekWindow *window1, VekWindow *window2, int *levels1, int *levels2)
{
    for (VekWindow *w = window1; w != nullptr; w = w->parent) {
        w->flags |= VEK_WIN_MARK;
        if (w->flags & VEK_WIN_TOP_LEVEL) {
            break;
        }
    }
    VekWindow *ancestor = nullptr;
    int count2 = 0;
    for (VekWindow *w = window2; w != nullptr; count2++, w = w->parent) {
        if (w->flags & VEK_WIN_MARK) {
            ancestor = w;
            break;
        }
        if (w->flags & VEK_WIN_TOP_LEVEL) {
            count2++;
            break;
        }
    }
    int count1 = 0;
    if (window1 != nullptr) {
        count1 = -1;
        int i = 0;
        for (VekWindow *w = window1; w != nullptr; i++, w = w->parent) {
            w->flags &= ~VEK_WIN_MARK;
            if (w == ancestor) {
                count1 = i;
            }
            if (w->flags & VEK_WIN_TOP_LEVEL) {
                if (count1 == -1) {
                    count1 = i + 1;
                }
                break;
            }
        }
    }
    *levels1 = count1;
    *levels2 = count2;
    return ancestor;
}

// The ancestor of window `levels` windows up (0: the window itself).
VekWindow *Up(VekWindow *window, int levels)
{
    while (levels-- > 0) {
        window = window->parent;
    }
    return window;
}

}  // namespace

extern "C" {

// Where window lies relative to the tree of treeRoot: VEK_GRAB_INSIDE when
// treeRoot is the window or one of its ancestors (also for a NULL tree),
// VEK_GRAB_ANCESTOR when the window is an ancestor of treeRoot within its
// top-level, else VEK_GRAB_OUTSIDE (also for a NULL window).
int VekPositionInTree(VekWindow *window, VekWindow *treeRoot)
{
    for (VekWindow *w = window; w != treeRoot; w = w->parent) {
        if (w == nullptr) {
            for (VekWindow *up = treeRoot; up != nullptr; up = up->parent) {
                if (up == window) {
                    return VEK_GRAB_ANCESTOR;
                }
                if (up->flags & VEK_WIN_TOP_LEVEL) {
                    break;
                }
            }
            return VEK_GRAB_OUTSIDE;
        }
    }
    return VEK_GRAB_INSIDE;
}

// Retargets a pointer or crossing event to window: coordinates relative to
// it (from the root coordinates), and the topmost child under the point.
void VekChangeEventWindow(XEvent *eventPtr, VekWindow *window)
{
    eventPtr->xmotion.window = window->windowId;
    int sameScreen = 0;
    if (eventPtr->xmotion.root == RootWindow(window->display, window->screenNum)) {
        int rootX, rootY;
        Vek_GetRootCoords(window, &rootX, &rootY);
        // Far root positions (of generated events) are held within an int.
        auto relative = [](int root, int origin) {
            return static_cast<int>(std::clamp<int64_t>(int64_t{root} - origin, INT_MIN, INT_MAX));
        };
        eventPtr->xmotion.x = relative(eventPtr->xmotion.x_root, rootX);
        eventPtr->xmotion.y = relative(eventPtr->xmotion.y_root, rootY);
        eventPtr->xmotion.subwindow = None;
        for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
            if ((child->flags & VEK_WIN_TOP_LEVEL) || child->windowId == None) {
                continue;
            }
            const XWindowChanges &c = child->windowChanges;
            const int64_t x = int64_t{eventPtr->xmotion.x} - c.x;
            const int64_t y = int64_t{eventPtr->xmotion.y} - c.y;
            const int bd = c.border_width;
            if (x >= -bd && y >= -bd && x < c.width + bd && y < c.height + bd) {
                eventPtr->xmotion.subwindow = child->windowId;
            }
        }
        sameScreen = 1;
    } else {
        eventPtr->xmotion.x = 0;
        eventPtr->xmotion.y = 0;
        eventPtr->xmotion.subwindow = None;
    }
    if (eventPtr->type == MotionNotify) {
        eventPtr->xmotion.same_screen = sameScreen;
    } else {
        eventPtr->xbutton.same_screen = sameScreen;
    }
}

// Queues at position the events of moving from source to destination (either
// may be NULL): leaveType events up from the source, enterType events down
// to the destination (a type of 0 makes none), with the details of X for
// each window on the way.  In focus mode (FocusOut or FocusIn) the events
// keep the template's fields; crossing events are retargeted to each window.
// Windows without a platform window get no event.
void VekInOutEvents(XEvent *eventPtr, VekWindow *sourceWindow, VekWindow *destWindow,
                    int leaveType, int enterType, int position)
{
    if (sourceWindow == destWindow) {
        return;
    }
    const bool focus = leaveType == FocusOut || enterType == FocusIn;
    auto queue = [&](VekWindow *window, int type, int detail) {
        if (window->windowId == None) {
            return;
        }
        eventPtr->type = type;
        if (focus) {
            eventPtr->xfocus.window = window->windowId;
            eventPtr->xfocus.detail = detail;
        } else {
            eventPtr->xcrossing.detail = detail;
            VekChangeEventWindow(eventPtr, window);
        }
        Vek_QueueWindowEvent(eventPtr, position);
    };
    int upLevels, downLevels;
    CommonAncestor(sourceWindow, destWindow, &upLevels, &downLevels);
    if (downLevels == 0) {
        // The source lies inside the destination.
        if (leaveType != 0) {
            queue(sourceWindow, leaveType, NotifyAncestor);
            for (int i = 1; i < upLevels; i++) {
                queue(Up(sourceWindow, i), leaveType, NotifyVirtual);
            }
        }
        if (enterType != 0 && destWindow != nullptr) {
            queue(destWindow, enterType, NotifyInferior);
        }
    } else if (upLevels == 0) {
        // The destination lies inside the source.
        if (leaveType != 0 && sourceWindow != nullptr) {
            queue(sourceWindow, leaveType, NotifyInferior);
        }
        if (enterType != 0) {
            for (int i = downLevels - 1; i > 0; i--) {
                queue(Up(destWindow, i), enterType, NotifyVirtual);
            }
            queue(destWindow, enterType, NotifyAncestor);
        }
    } else {
        // Neither lies inside the other.
        if (leaveType != 0) {
            queue(sourceWindow, leaveType, NotifyNonlinear);
            for (int i = 1; i < upLevels; i++) {
                queue(Up(sourceWindow, i), leaveType, NotifyNonlinearVirtual);
            }
        }
        if (enterType != 0) {
            for (int i = downLevels - 1; i > 0; i--) {
                queue(Up(destWindow, i), enterType, NotifyNonlinearVirtual);
            }
            queue(destWindow, enterType, NotifyNonlinear);
        }
    }
}

}  // extern "C"
