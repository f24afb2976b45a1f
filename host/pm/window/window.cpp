/*
 * window.cpp -- the window table, the two root windows and tree helpers.
 */
#include "pm/window/window.h"

#include "pm/desktop/desktop.h"
#include "pm/frame/frame.h"
#include "pm/position/geometry.h"
#include "pm/window/state.h"

#include <unordered_map>

namespace pm {

// Defined here because window.h only declares FrameData, and the unique_ptr member needs the
// complete type to destroy it.
Window::Window() = default;
Window::~Window() = default;

namespace {

using WindowTable = std::unordered_map<HWND, std::unique_ptr<Window>>;

// Takes the table as a parameter because it runs while table() is still initialising its static;
// calling findWindow or adopt from here would enter that initialisation again.
Window *makeRoot(WindowTable &t, HWND hwnd, const char *cls, ULONG style, SIZEL size)
{
    auto w = std::make_unique<Window>();
    w->hwnd = hwnd;
    w->cls = findClass(cls);
    w->proc = w->cls->proc;
    w->style = style;
    w->cx = size.cx;
    w->cy = size.cy;
    Window *p = w.get();
    t.emplace(hwnd, std::move(w));
    return p;
}

WindowTable &table()
{
    // Built on first use and never deleted, so lookups made while the process exits still work.
    static WindowTable *t = [] {
        auto *t = new WindowTable;
        SIZEL screen = screenSize();
        makeRoot(*t, HWND_DESKTOP, desktopClassName, WS_VISIBLE | WS_CLIPCHILDREN, screen);
        makeRoot(*t, HWND_OBJECT, objectClassName, 0, {0, 0});
        return t;
    }();
    return *t;
}

} // namespace

// Sets no error; that is left to the caller. The pointer survives additions to the table, since
// the records are held by unique_ptr, but not discard of its window.
Window *findWindow(HWND hwnd)
{
    auto &t = table();
    auto it = t.find(hwnd);
    return it == t.end() ? nullptr : it->second.get();
}

Window &desktopWindow() { return *findWindow(HWND_DESKTOP); }
Window &objectWindow() { return *findWindow(HWND_OBJECT); }

bool isDescendant(HWND hwnd, HWND ancestor)
{
    Window *w = findWindow(hwnd);
    for (Window *p = w ? w->parent : nullptr; p; p = p->parent)
        if (p->hwnd == ancestor)
            return true;
    return false;
}

Window *topLevelOf(Window *w)
{
    // Climbs while there is a grandparent. From a button in a frame on the desktop it moves to the
    // frame and stops, as the desktop has no parent.
    while (w && w->parent && w->parent->parent)
        w = w->parent;
    return w && w->parent ? w : nullptr;
}

void linkChild(Window *parent, Window *w, HWND behind)
{
    placeChanged(w);
    w->parent = parent;
    Window *above = nullptr;
    if (behind != HWND_TOP && behind != HWND_BOTTOM) {
        Window *b = findWindow(behind);
        if (b && b != w && b->parent == parent)
            above = b;
    }
    parent->children.insert(w, above, behind == HWND_BOTTOM);
    // A window can arrive with an invalid area of its own or below it, so its flag is set here and
    // passed on to the new ancestors.
    if (!w->update.empty() || w->children.anyPainting()) {
        parent->children.setPainting(w, true);
        notePaint(parent);
    }
}

void unlinkChild(Window *w)
{
    placeChanged(w);
    if (Window *parent = w->parent) {
        // Read before w leaves the list. If it was set, the parent may have lost its last painting
        // child.
        bool painting = w->place.painting;
        parent->children.erase(w);
        if (painting)
            notePaint(parent);
    }
    w->parent = nullptr;
}

void notePaint(Window *w)
{
    for (; w && w->parent; w = w->parent) {
        bool want = !w->update.empty() || w->children.anyPainting();
        // An ancestor's flag depends on the levels below only through this one, so an unchanged
        // flag ends the climb. If one of two invalid siblings is cleared, the parent's flag stays
        // set and nothing above it is touched.
        if (want == w->place.painting)
            return;
        w->parent->children.setPainting(w, want);
    }
}

std::vector<HWND> subtree(Window *w)
{
    std::vector<HWND> out;
    std::vector<Window *> stack{w};
    while (!stack.empty()) {
        Window *cur = stack.back();
        stack.pop_back();
        out.push_back(cur->hwnd);
        // Pushed bottom up so that the topmost child is popped first: a window P with A (child A1)
        // above B gives P, A, A1, B.
        for (Window *c : cur->children.bottomUp())
            stack.push_back(c);
    }
    return out;
}

MRESULT sendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = findWindow(hwnd);
    if (!w || !w->proc)
        return nullptr;
    return w->proc(hwnd, msg, mp1, mp2);
}

Window *adopt(std::unique_ptr<Window> w)
{
    Window *p = w.get();
    // The handle must be set and not yet in the table, since emplace leaves an existing entry in
    // place.
    table().emplace(p->hwnd, std::move(w));
    return p;
}

void discard(HWND hwnd)
{
    table().erase(hwnd);
}

} // namespace pm

extern "C" MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return nullptr;
    }
    return pm::sendMsg(hwnd, msg, mp1, mp2);
}
