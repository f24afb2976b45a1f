/*
 * desktopview.cpp -- finding the desktop view's window through Xlib.
 */
#include "xserver.h"

#include <X11/Xlib.h>

#include <cstring>

// Looks through the root window's direct children for the first one named exactly "Desktop",
// freeing each fetched name and the child list; returns 0 when none matches.
unsigned long findDesktopView(Display *x)
{
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &kids, &n);
    for (unsigned i = 0; i < n && !found; i++) {
        char *name = nullptr;
        if (XFetchName(x, kids[i], &name) && name && !strcmp(name, "Desktop"))
            found = kids[i];
        if (name)
            XFree(name);
    }
    if (kids)
        XFree(kids);
    return found;
}
