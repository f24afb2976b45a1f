/*
 * xlib.h -- the X11 library, reached privately by the view.
 *
 * The toolkit exports an Xlib-style interface under Xlib's own names, from
 * a library that comes before this one in a program's lookup order. Were
 * this library to import libX11's names, they would bind to the toolkit's
 * functions. Nor is loading libX11 with RTLD_LOCAL enough: libX11 calls
 * many of its own exported functions through the lookup (making a bitmap
 * makes a GC, reading an image makes an XImage), and a library loaded into
 * the program's namespace sees the program's symbols first, so those calls
 * would reach the toolkit too. The view therefore loads libX11, with all
 * it needs, into a link-map namespace of its own (dlmopen), where nothing
 * sees the program's symbols and from where nothing is seen by the
 * program, and calls it only through the table below, filled by dlsym.
 * This library imports no X name at all. (RTLD_DEEPBIND would not do
 * either: the extension libraries libX11 loads later itself, such as the
 * cursor library, would still look in the program first; in the namespace
 * they land beside libX11.)
 *
 * libX11 is loaded the first time an X11 view is tried, and stays: a
 * program that never shows a view never loads it. Xlib's macros
 * (DefaultScreen, ConnectionNumber, XPutPixel, XDestroyImage ...) read the
 * records the library returns or call through their function pointers,
 * so they work unchanged on what the table's calls return.
 */
#ifndef VIEW_XLIB_H
#define VIEW_XLIB_H

#include "view/xlibcalls.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace view {

/* Pointers to libX11's functions, named as the functions are. */
struct Xlib {
#define VIEW_XLIB_POINTER(name) decltype(&::name) name = nullptr;
    VIEW_XLIB_CALLS(VIEW_XLIB_POINTER)
#undef VIEW_XLIB_POINTER
};

/* The table, loading the library on the first call; nullptr when it
 * cannot be loaded, with the reason in *why. */
const Xlib *xlib(std::string *why);

} // namespace view

#endif
