/*
 * xlibcalls.h -- the names of every libX11 call the host makes, as a list
 * macro: CALL(name) for each. The view's table (xlib.h) has a pointer for
 * each; a test defines each name itself to show that the view never calls
 * a definition outside its private libX11.
 */
#ifndef VIEW_XLIBCALLS_H
#define VIEW_XLIBCALLS_H

#define VIEW_XLIB_CALLS(CALL)                                                                                \
    CALL(XOpenDisplay) CALL(XCloseDisplay) CALL(XSetErrorHandler) CALL(XSetIOErrorHandler)                  \
    CALL(XCreateSimpleWindow) CALL(XDestroyWindow) CALL(XMapWindow) CALL(XStoreName) CALL(XSelectInput)     \
    CALL(XAllocSizeHints) CALL(XSetWMNormalHints) CALL(XSetWMProtocols) CALL(XkbSetDetectableAutoRepeat)    \
    CALL(XCreateGC) CALL(XFreeGC) CALL(XCreateImage) CALL(XPutImage) CALL(XCreateBitmapFromData)            \
    CALL(XFreePixmap) CALL(XCreatePixmapCursor) CALL(XCreateFontCursor) CALL(XDefineCursor)                 \
    CALL(XFreeCursor) CALL(XFlush) CALL(XPending) CALL(XQLength) CALL(XNextEvent) CALL(XLookupString)       \
    CALL(XInternAtom) CALL(XSetSelectionOwner) CALL(XGetSelectionOwner) CALL(XConvertSelection)             \
    CALL(XChangeProperty) CALL(XGetWindowProperty) CALL(XSendEvent) CALL(XFree)

#endif
