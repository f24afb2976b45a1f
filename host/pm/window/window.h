/*
 * window.h -- the window record and the window tree.
 *
 * Every window, the desktop (HWND_DESKTOP) and the root of object windows
 * (HWND_OBJECT) included, is a Window in one table keyed by handle. A
 * window's children are kept in z-order, topmost first; its position is the
 * lower-left corner in its parent's coordinates (PM orientation).
 *
 * Window procedures may destroy any window, so code that calls one never
 * keeps a Window pointer across the call: it keeps the handle and looks the
 * window up again (findWindow) afterwards.
 */
#ifndef PM_WINDOW_H
#define PM_WINDOW_H

#include "os2pm.h"

#include "pm/window/children.h"
#include "pm/paint/update.h"

#include "gpi/region.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pm {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct FrameData;

/* Where a window lies on the desktop, worked out from the top down and kept
 * until it or an ancestor changes (see geometry.h). */
struct DesktopPlace {
    bool valid = false;   /* the fields below hold for the tree as it is */
    POINTL origin{0, 0};  /* lower-left corner in desktop coordinates */
    gpi::Rect clip;       /* its rectangle cut to every ancestor's */
    bool showing = false; /* as isShowing */
};

/* A position and size in the parent's coordinates. */
struct Placement {
    LONG x = 0, y = 0, cx = 0, cy = 0;
};

struct Window {
    HWND hwnd = 0;
    HMQ hmq = 0;                        /* queue of the creating thread; 0 for system windows */
    const WindowClass *cls = nullptr;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    Window *parent = nullptr;
    HWND owner = 0;
    Children children;                  /* in z-order, topmost first */
    Place place;                        /* its place among its parent's children */
    LONG x = 0, y = 0, cx = 0, cy = 0;  /* in the parent's coordinates */
    Placement restore;                  /* normal position while minimised or maximised */
    bool restoreMaximized = false;      /* minimised from the maximised state */
    std::vector<uint64_t> words;        /* one slot per 4 bytes of window words */
    ULONG cbWords = 0;
    std::string text;
    HWND focusSave = 0;                 /* focus window when the frame was deactivated */
    bool destroying = false;            /* WinDestroyWindow has begun */
    UpdateRegion update;                /* invalid area, in window coordinates */
    std::unique_ptr<FrameData> frame;   /* frame windows only */
    mutable DesktopPlace desktop;       /* see geometry.h */

    Window();
    ~Window();
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool minimized() const { return (style & WS_MINIMIZED) != 0; }
};

inline Children::Iterator &Children::Iterator::operator++()
{
    w_ = up_ ? w_->place.above : w_->place.below;
    return *this;
}

/* The live window with that handle (HWND_DESKTOP and HWND_OBJECT included), or nullptr. */
Window *findWindow(HWND hwnd);
Window &desktopWindow();
Window &objectWindow();

/* Whether hwnd lies below ancestor in the tree (not itself). */
bool isDescendant(HWND hwnd, HWND ancestor);

/* The window's child of the desktop (or of the object root), or nullptr for the roots. */
Window *topLevelOf(Window *w);

/* Adds a new window to the table, which owns it from then on. */
Window *adopt(std::unique_ptr<Window> w);
/* Removes a window from the table and frees it. */
void discard(HWND hwnd);

/* Puts w among parent's children: first for HWND_TOP, last for HWND_BOTTOM,
 * else just below the sibling behind (first when behind is no child of parent). */
void linkChild(Window *parent, Window *w, HWND behind);
/* Takes w out of its parent's children. */
void unlinkChild(Window *w);

/* Brings the paint maps of w's ancestors up to date after w's update region
 * or the paint map of its children changed. */
void notePaint(Window *w);

/* The window and its descendants, parents before children. */
std::vector<HWND> subtree(Window *w);

/* Destroys every top-level window of the queue without sending messages. */
void destroyQueueWindows(HMQ hmq);

/* Calls the window's procedure (WinSendMsg without the error report). */
MRESULT sendMsg(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr);

/* The registered class of that name, the host's own classes included. */
const WindowClass *findClass(const char *name);

/* Registers one of the host's own classes (names begin with '#'). */
void registerSystemClass(const char *name, PFNWP proc, ULONG style, ULONG cbWindowData);

} // namespace pm

#endif
