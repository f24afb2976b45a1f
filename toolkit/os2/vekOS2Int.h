/*
 * vekOS2Int.h -- the Presentation Manager port: its records and the calls
 * between the port and the rest of the toolkit.
 *
 * Every Window and Pixmap the core holds is a VekOS2Drawable; every GC a
 * VekGCRecord; every Colormap a VekOS2Colormap; every Cursor a VekOS2Cursor;
 * every Font a slot number of the logical-font table.
 *
 * Coordinates: X positions run from the top-left corner with y downwards,
 * PM positions from the bottom-left corner with y upwards.  With H the
 * height (VekOS2WindowHeight of the drawable, cyScreen for root and desktop
 * coordinates): an edge (of a window or a rectangle) at X y lies at PM
 * H - y, and the pel in X row y is the pel in PM row H - 1 - y
 * (VekOS2FlipRow), so that the pel the pointer is on and the pel drawn at
 * the same X point are one pel.
 *
 * The toolkit core calls the port only through the calls of the section
 * "Calls the core makes into the port" and the Xlib-style calls; it never
 * reads the records of this header.
 */
#ifndef VEKOS2INT_H
#define VEKOS2INT_H

#include "vekInt.h"

#include "os2gpi.h"
#include "os2pm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Drawables ---------------------------------------------------------------- */

#define VEK_OS2_PIXMAP 1
#define VEK_OS2_WINDOW 2
#define VEK_OS2_FRAME 3

/* The record behind every Window and Pixmap identifier. */
typedef struct VekOS2Drawable {
    int32_t kind;  /* VEK_OS2_PIXMAP, VEK_OS2_WINDOW or VEK_OS2_FRAME */
    ULONG handle;  /* HBITMAP of a pixmap; HWND of a window or frame (0 once PM
                      destroyed a top-level's window before the toolkit did) */
    VekWindow *window; /* window or frame: its toolkit window; NULL for the root
                          drawable and once XDestroyWindow detached it */
    /* Pixmaps only. */
    Colormap colormap;
    int depth;
    HWND hwnd; /* the PM window whose palette the pixmap follows */
    HDC hdc;
    HPS hps;
} VekOS2Drawable;

#define VekOS2DrawableOf(id) ((VekOS2Drawable *)(id))
#define VekOS2IdOf(drawable) ((XID)(drawable))

/* The pel row of something height pels high counted from the other edge. */
#define VekOS2FlipRow(height, row) ((height) - 1 - (row))

/* ---- Process-wide PM state ------------------------------------------------------- */

typedef struct VekOS2PMState {
    HMODULE dllHandle; /* the toolkit library's module; 0 after unload */
    HAB anchorBlock;
    HMQ messageQueue;
    LONG cxScreen, cyScreen;
    LONG cyTitleBar;
    LONG cxBorder, cyBorder;
    LONG cxSizeBorder, cySizeBorder;
    LONG cxDlgFrame, cyDlgFrame;
    LONG deviceCaps[CAPS_COUNT]; /* of the memory device context */
    HDC memoryDC;
    HPS memoryPS;
    HBITMAP memoryBitmap;
    ULONG lastPMResult;  /* result of the last PM call whose result is kept */
    Display *theDisplay; /* NULL until the first XOpenDisplay */
} VekOS2PMState;

extern VekOS2PMState vekOS2PM;

/* Palette mode: colormaps are GPI palettes and pixels palette indices. */
#define VekOS2PaletteMode() \
    ((vekOS2PM.deviceCaps[CAPS_ADDITIONAL_GRAPHICS] & CAPS_PALETTE_MANAGER) != 0)

/* ---- Key events made by the port --------------------------------------------------
 * Key events whose send_event is -1 carry the typed characters behind the
 * XKeyEvent fields, inside the XEvent union. */

typedef struct VekOS2KeyEvent {
    XKeyEvent key;
    char trans_chars[4];
    int nchars; /* 0 to 4 */
} VekOS2KeyEvent;

#ifdef __cplusplus
static_assert(sizeof(VekOS2KeyEvent) <= sizeof(XEvent), "key characters fit in an XEvent");
#endif

/* The send_event value of key events made by the port. */
#define VEK_OS2_KEY_EVENT (-1)

/* Keycodes: 1 to 255 are character codes (their own keysyms from 32 up); PM
 * virtual key v is keycode VEK_OS2_VK_BASE + v, so that virtual keys (VK_F1
 * is 32) never collide with characters. */
#define VEK_OS2_VK_BASE 0x100u
#define VEK_OS2_VK_KEYCODE(vk) (VEK_OS2_VK_BASE + (vk))

/* ---- Graphics contexts, regions, colormaps, fonts, cursors ------------------------------ */

#define VEK_CLIP_PIXMAP 0
#define VEK_CLIP_REGION 1

/* A GC's clip: a depth-1 pixmap or a region, owned by the caller. */
typedef struct VekClipMask {
    int type; /* VEK_CLIP_PIXMAP or VEK_CLIP_REGION */
    union {
        Pixmap pixmap;
        Region region;
    } value;
} VekClipMask;

/* A GC: the fields of XGCValues in their order, with the clip mask record in
 * place of the clip pixmap. */
struct VekGCRecord {
    int function;
    unsigned long plane_mask;
    unsigned long foreground;
    unsigned long background;
    int line_width;
    int line_style;
    int cap_style;
    int join_style;
    int fill_style;
    int fill_rule;
    int arc_mode;
    Pixmap tile;
    Pixmap stipple;
    int ts_x_origin;
    int ts_y_origin;
    Font font;
    int subwindow_mode;
    Bool graphics_exposures;
    int clip_x_origin;
    int clip_y_origin;
    VekClipMask *clip_mask;
    int dash_offset;
    char dashes;
};

/* A region is a GPI region handle carried in the Region pointer. */
#define VekOS2RegionHandle(region) ((HRGN)(uintptr_t)(region))
#define VekOS2RegionOf(hrgn) ((Region)(uintptr_t)(hrgn))

/* A colormap. */
typedef struct VekOS2Colormap {
    HPAL palette;   /* 0 in RGB mode */
    int size;       /* palette entries in use */
    int reserved;
    Kel_HashTable refCounts; /* pixel to allocations not yet freed */
} VekOS2Colormap;

/* One slot of the logical-font table (ids 1 to 254). */
typedef struct VekOS2LogFont {
    FATTRS fattrs;
    POINTL shear;
    int setShear;
    int outline;
    int pointSize; /* decipoints */
    FONTMETRICS metrics;
} VekOS2LogFont;

#define VEK_OS2_MAX_LOGICAL_FONTS 255

/* A cursor: the core's header, then the PM pointer. */
typedef struct VekOS2Cursor {
    VekCursor info;
    HPOINTER handle;
    int system; /* 1 for a PM system pointer, 0 for a resource pointer */
} VekOS2Cursor;

/* ---- Window manager of top-levels ---------------------------------------------------------- */

struct WmProtocolHandler;

/* The window manager's record of a top-level. */
struct VekWmInfo {
    VekWindow *window;
    VekOS2Drawable *frame;
    Vek_Uid title;
    Vek_Uid iconName;
    Window master;
    XWMHints hints;
    char *leaderName;
    char *masterWindowName;
    VekWindow *icon;
    VekWindow *iconFor;
    int withdrawn;
    int pmMinTrackWidth, pmMinTrackHeight;
    int pmMaxTrackWidth, pmMaxTrackHeight;
    long sizeHintsFlags;
    int minWidth, minHeight;
    int maxWidth, maxHeight;
    VekWindow *gridWindow;
    int widthInc, heightInc;
    int minAspectX, minAspectY, maxAspectX, maxAspectY;
    int reqGridWidth, reqGridHeight;
    int gravity;
    int width, height;
    int x, y;
    int xInParent, yInParent;
    int decoWidth, decoHeight;
    int configWidth, configHeight;
    ULONG frameStyle;
    ULONG frameFlags;
    VekWindow **colormapWindows;
    int colormapWindowCount;
    struct WmProtocolHandler *protocolHandlers;
    int commandCount;
    char **commandArgv;
    char *clientMachine;
    int flags;
    struct VekWmInfo *next;
};

typedef struct VekWmInfo VekWmInfo;

/* ---- Calls the core makes into the port ------------------------------------------------------ */

const char *VekGetDefaultScreenName(Kel_Interp *interp, const char *screenName);
int VekPlatformInit(Kel_Interp *interp);
void VekGetServerInfo(Kel_Interp *interp, VekWindow *window);

Window VekMakeWindow(VekWindow *window, Window parent);

void VekWmNewWindow(VekWindow *window);
void VekWmMapWindow(VekWindow *window);
void VekWmUnmapWindow(VekWindow *window);
void VekWmDeadWindow(VekWindow *window);
void VekWmSetClass(VekWindow *window);
void VekWmRestackToplevel(VekWindow *window, int aboveOrBelow, VekWindow *other);
void VekWmAddToColormapWindows(VekWindow *window);
void VekWmRemoveFromColormapWindows(VekWindow *window);
void VekWmProtocolEventProc(VekWindow *window, XEvent *eventPtr);

void VekGetPointerCoords(VekWindow *window, int *xPtr, int *yPtr);

VekCursor *VekGetCursorByName(Kel_Interp *interp, VekWindow *window, Vek_Uid string);
VekCursor *VekCreateCursorFromData(VekWindow *window, char *source, char *mask, int width,
                                   int height, int xHot, int yHot, XColor fg, XColor bg);
void VekFreeCursor(VekCursor *cursorPtr);

Region VekCreateRegion(void);
void VekDestroyRegion(Region region);
void VekSetRegion(Display *display, GC gc, Region region);
void VekClipBox(Region region, XRectangle *rectPtr);
void VekIntersectRegion(Region sra, Region srb, Region dr_return);
void VekUnionRectWithRegion(XRectangle *rectangle, Region srcRegion, Region destRegion);
int VekRectInRegion(Region region, int x, int y, unsigned int width, unsigned int height);

void VekSetPixmapColormap(Pixmap pixmap, Colormap colormap);
void VekPutImage(unsigned long *colors, int ncolors, Display *display, Drawable drawable, GC gc,
                 XImage *image, int srcX, int srcY, int destX, int destY, unsigned int width,
                 unsigned int height);
int VekScrollWindow(VekWindow *window, GC gc, int x, int y, int width, int height, int dx, int dy,
                    Region damageRgn);

int VekSelGetSelection(Kel_Interp *interp, VekWindow *window, Atom selection, Atom target,
                       Vek_GetSelProc *proc, ClientData clientData);
void VekSelEventProc(VekWindow *window, XEvent *eventPtr);
void VekSelPropProc(XEvent *eventPtr);
void VekSelUpdateClipboard(VekWindow *window, VekClipboardTarget *targetPtr);

/* ---- Calls inside the port --------------------------------------------------------------------- */

/* Start-up and shut-down (once per process). */
#define VEK_OS2_CHILD_CLASS "VekChild"
BOOL VekOS2InitPM(void);
void VekOS2ExitPM(void);
void VekOS2XInit(HAB anchor);
HMODULE VekOS2GetVekModule(void);
HAB VekOS2GetAppInstance(void);

/* Drawables and PM windows.  The handle table maps PM window handles (one-word
 * keys) to drawables; it exists from the first XOpenDisplay on. */
extern Kel_HashTable VekOS2HandleTable;
void VekOS2WindowDestroyed(HWND hwnd);
VekOS2Drawable *VekOS2GetDrawableFromHandle(HWND hwnd);
LONG VekOS2WindowHeight(VekOS2Drawable *drawable);
LONG VekOS2WindowWidth(VekOS2Drawable *drawable);
void VekOS2PlaceChildren(VekWindow *window, LONG height);

/* Window procedures and event translation. */
MRESULT VekOS2ChildProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT VekOS2FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void VekOS2TranslateEvent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
unsigned int VekOS2GetModifierState(ULONG msg, USHORT flags, MPARAM mp1, MPARAM mp2);
void VekOS2EnterModalLoop(void);
void VekOS2LeaveModalLoop(void);

/* Pointer tracking. */
void VekOS2PointerInit(void);
void VekOS2PointerEvent(XEvent *eventPtr, VekWindow *window);
void VekOS2PointerDeadWindow(VekWindow *window);
VekWindow *VekOS2CursorWindow(void);
int VekOS2PointerGrabbed(void);

/* Top-level frames. */
void VekOS2WmSetLimits(HWND frame, PTRACKINFO trackInfo);
void VekOS2WmConfigure(VekWindow *window, PSWP pos);
void VekOS2WmInstallColormaps(HWND frame);
HPAL VekOS2GetSystemPalette(void);

/* Presentation spaces, colours, fonts, cursors, images. */
HPS VekOS2GetDrawablePS(Display *display, Drawable drawable, HPAL *oldPalPtr);
void VekOS2ReleaseDrawablePS(Drawable drawable, HPS hps, HPAL oldPal);
HPAL VekOS2SelectPalette(HPS hps, HWND hwnd, Colormap colormap);
void VekOS2ScaleFont(HPS hps, ULONG pointSize, ULONG pointWidth);
void VekOS2UpdateCursor(VekWindow *window);
void VekOS2DefinePointers(HMODULE module);
unsigned char *VekAlignImageData(XImage *image, int alignment, int bitOrder);
unsigned char *VekOS2ReverseImageLines(XImage *image, int height);

/* The PM clipboard. */
void VekOS2ClipboardRender(VekWindow *window, ULONG format);

#ifdef __cplusplus
}
#endif

#endif /* VEKOS2INT_H */
