// The Xlib calls that have no counterpart on Presentation Manager
// (properties, input methods, window-manager hints, server queries): each
// exists with Xlib's arguments and a fixed, harmless result, so that the
// callers' failure paths take over.  Two do real work: atoms are numbered
// by a counter, and the visual query answers for the one visual.  None of
// these counts a request, but XInternAtom.
#include "vekOS2Int.h"

namespace {

// The last atom handed out; the protocol's 68 predefined atoms come first.
Atom lastAtom = XA_LAST_PREDEFINED;

// The one visual as an XVisualInfo.
XVisualInfo DefaultVisualInfo(Display *display)
{
    Visual *visual = DefaultVisual(display, 0);
    XVisualInfo info = {};
    info.visual = visual;
    info.visualid = visual->visualid;
    info.screen = 0;
    info.depth = visual->bits_per_rgb;
    info.c_class = visual->c_class;
    info.red_mask = visual->red_mask;
    info.green_mask = visual->green_mask;
    info.blue_mask = visual->blue_mask;
    info.colormap_size = visual->map_entries;
    info.bits_per_rgb = visual->bits_per_rgb;
    return info;
}

}  // namespace

extern "C" {

// A new atom number for every call; the toolkit core keeps the names, so each
// name is interned once per display.
Atom XInternAtom(Display *display, const char *atomName, Bool onlyIfExists)
{
    display->request++;
    return ++lastAtom;
}

// The visual of the screen when every field the mask selects equals the
// template's: a one-element list the caller frees with Kel_Free.
XVisualInfo *XGetVisualInfo(Display *display, long vinfoMask, XVisualInfo *vinfoTemplate,
                            int *nitemsReturn)
{
    XVisualInfo info = DefaultVisualInfo(display);
    const XVisualInfo &t = *vinfoTemplate;
    if (((vinfoMask & VisualIDMask) && t.visualid != info.visualid) ||
        ((vinfoMask & VisualScreenMask) && t.screen != info.screen) ||
        ((vinfoMask & VisualDepthMask) && t.depth != info.depth) ||
        ((vinfoMask & VisualClassMask) && t.c_class != info.c_class) ||
        ((vinfoMask & VisualRedMaskMask) && t.red_mask != info.red_mask) ||
        ((vinfoMask & VisualGreenMaskMask) && t.green_mask != info.green_mask) ||
        ((vinfoMask & VisualBlueMaskMask) && t.blue_mask != info.blue_mask) ||
        ((vinfoMask & VisualColormapSizeMask) && t.colormap_size != info.colormap_size) ||
        ((vinfoMask & VisualBitsPerRGBMask) && t.bits_per_rgb != info.bits_per_rgb)) {
        return nullptr;
    }
    auto *result = static_cast<XVisualInfo *>(Kel_Alloc(sizeof(XVisualInfo)));
    *result = info;
    *nitemsReturn = 1;
    return result;
}

Status XWithdrawWindow(Display *display, Window window, int screenNumber)
{
    XUnmapWindow(display, window);
    return 1;
}

// No window has properties: every property reads as absent.
int XGetWindowProperty(Display *display, Window window, Atom property, long longOffset,
                       long longLength, Bool deleteProperty, Atom reqType,
                       Atom *actualTypeReturn, int *actualFormatReturn,
                       unsigned long *nitemsReturn, unsigned long *bytesAfterReturn,
                       unsigned char **propReturn)
{
    *actualTypeReturn = None;
    *actualFormatReturn = 0;
    *nitemsReturn = 0;
    *bytesAfterReturn = 0;
    *propReturn = nullptr;
    return Success;
}

// No host list; both outputs say "no hosts, no access control", which the
// callers read.
XHostAddress *XListHosts(Display *display, int *nhostsReturn, Bool *stateReturn)
{
    *nhostsReturn = 0;
    *stateReturn = False;
    return nullptr;
}

int _XInitImageFuncPtrs(XImage *image)
{
    return 0;
}

Status XStringListToTextProperty(char **list, int count, XTextProperty *textPropReturn)
{
    return 0;
}

Cursor XCreateGlyphCursor(Display *display, Font sourceFont, Font maskFont,
                          unsigned int sourceChar, unsigned int maskChar,
                          XColor *foregroundColor, XColor *backgroundColor)
{
    return 1;
}

XIC XCreateIC(XIM im, ...)
{
    return nullptr;
}

Cursor XCreatePixmapCursor(Display *display, Pixmap source, Pixmap mask,
                           XColor *foregroundColor, XColor *backgroundColor, unsigned int x,
                           unsigned int y)
{
    return None;
}

Bool XFilterEvent(XEvent *event, Window window)
{
    return False;
}

GContext XGContextFromGC(GC gc)
{
    return 0;
}

char *XGetAtomName(Display *display, Atom atom)
{
    return nullptr;
}

Status XGetWindowAttributes(Display *display, Window window, XWindowAttributes *attributes)
{
    return 0;
}

Status XGetWMColormapWindows(Display *display, Window window, Window **windowsReturn,
                             int *countReturn)
{
    return 0;
}

Status XIconifyWindow(Display *display, Window window, int screenNumber)
{
    return 0;
}

Status XQueryTree(Display *display, Window window, Window *rootReturn, Window *parentReturn,
                  Window **childrenReturn, unsigned int *nchildrenReturn)
{
    return 0;
}

Status XSendEvent(Display *display, Window window, Bool propagate, long eventMask,
                  XEvent *eventSend)
{
    return 0;
}

// The port raises no asynchronous errors: the handler is not kept.
XErrorHandler XSetErrorHandler(XErrorHandler handler)
{
    return nullptr;
}

Status XSetWMColormapWindows(Display *display, Window window, Window *colormapWindows, int count)
{
    return 0;
}

Bool XTranslateCoordinates(Display *display, Window srcWindow, Window destWindow, int srcX,
                           int srcY, int *destXReturn, int *destYReturn, Window *childReturn)
{
    return False;
}

int XmbLookupString(XIC ic, XKeyEvent *event, char *bufferReturn, int bytesBuffer,
                    KeySym *keysymReturn, Status *statusReturn)
{
    return 0;
}

void XSetWMClientMachine(Display *display, Window window, XTextProperty *textProp)
{
}

void XChangeProperty(Display *display, Window window, Atom property, Atom type, int format,
                     int mode, const unsigned char *data, int nelements)
{
}

void XDeleteProperty(Display *display, Window window, Atom property)
{
}

void XDestroyIC(XIC ic)
{
}

void XForceScreenSaver(Display *display, int mode)
{
}

// Cursors are freed through the port's cursor records.
void XFreeCursor(Display *display, Cursor cursor)
{
}

// The toolkit reads events from the language's event queue, never here.
void XNextEvent(Display *display, XEvent *eventReturn)
{
}

void XPutBackEvent(Display *display, XEvent *event)
{
}

void XWindowEvent(Display *display, Window window, long eventMask, XEvent *eventReturn)
{
}

void XRefreshKeyboardMapping(XMappingEvent *event)
{
}

// Event selection is kept in the toolkit's own records.
void XSelectInput(Display *display, Window window, long eventMask)
{
}

void XSetCommand(Display *display, Window window, char **argv, int argc)
{
}

void XSetIconName(Display *display, Window window, const char *iconName)
{
}

void XSetTransientForHint(Display *display, Window window, Window propWindow)
{
}

// Window backgrounds, borders and colormaps are kept by the toolkit alone.
void XSetWindowBackground(Display *display, Window window, unsigned long pixel)
{
}

void XSetWindowBackgroundPixmap(Display *display, Window window, Pixmap pixmap)
{
}

void XSetWindowBorder(Display *display, Window window, unsigned long pixel)
{
}

void XSetWindowBorderPixmap(Display *display, Window window, Pixmap pixmap)
{
}

void XSetWindowBorderWidth(Display *display, Window window, unsigned int width)
{
}

void XSetWindowColormap(Display *display, Window window, Colormap colormap)
{
}

}  // extern "C"
