/*
 * xpoison.cpp -- a library that defines X names of its own, as the
 * toolkit's library does: every libX11 call the host's view makes, and the
 * calls libX11 makes among its own functions on the view's behalf (making
 * a bitmap makes a pixmap and a GC, a cursor loads the cursor font, the
 * keyboard extension looks keys up ...). Each ends the process, naming
 * itself. A program linked with it ahead of libos2host shows that neither
 * the view nor the libX11 it uses ever reaches a definition outside that
 * libX11.
 */
#include "view/xlibcalls.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void poisoned(const char *name)
{
    fprintf(stderr, "the program's own %s was called\n", name);
    abort();
}

} // namespace

#define XPOISON_DEFINE(name)                                                                                  \
    extern "C" void name() { poisoned(#name); }
VIEW_XLIB_CALLS(XPOISON_DEFINE)
XPOISON_DEFINE(XCreatePixmap)
XPOISON_DEFINE(XLoadFont)
XPOISON_DEFINE(XUnloadFont)
XPOISON_DEFINE(XCreateGlyphCursor)
XPOISON_DEFINE(XSetWMSizeHints)
XPOISON_DEFINE(XkbUseExtension)
XPOISON_DEFINE(XkbLookupKeySym)
XPOISON_DEFINE(XkbTranslateKeySym)
XPOISON_DEFINE(XGetImage)
XPOISON_DEFINE(XSync)
