/*
 * vekXlib.h -- the toolkit's Xlib-style interface.
 *
 * The portable code of the toolkit (core and widgets) draws, makes windows
 * and reads input only through the types, constants and calls declared
 * here; the port (toolkit/os2/) implements them on the host's PM and GPI
 * calls.  Names, argument orders, record fields and constant values are
 * those of Xlib and the X protocol; widths follow this platform:
 *
 * - Every identifier that is a pointer on this port (Window, Drawable,
 *   Pixmap, Cursor, Colormap, Font, the XID family) is as wide as a pointer
 *   (uintptr_t); print it as "0x%" PRIxPTR and parse it back at full width.
 *   A Window or Pixmap is a VekOS2Drawable, a Colormap a VekOS2Colormap, a
 *   Cursor a VekOS2Cursor, a Font a slot of the port's font table.
 * - GC is a pointer to the port's record of XGCValues fields; Region holds
 *   a GPI region handle.
 * - Records keep Xlib's field order; their byte sizes follow from these
 *   types (an XEvent is larger than Xlib's 96 bytes of a 32-bit build).
 *
 * The header is C and stands alone: the toolkit's public header includes it.
 */
#ifndef VEKXLIB_H
#define VEKXLIB_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ------------------------------------------------------ */

typedef uintptr_t XID;
typedef XID Window;
typedef XID Drawable;
typedef XID Pixmap;
typedef XID Cursor;
typedef XID Colormap;
typedef XID Font;
typedef XID GContext;
typedef XID KeySym;
typedef uintptr_t Atom;
typedef uintptr_t VisualID;
typedef unsigned long Time;
typedef unsigned int KeyCode; /* wider than Xlib's byte: the port's keycodes go past 255 */
typedef int Bool;
typedef int Status;
typedef char *XPointer;

typedef struct VekGCRecord *GC;           /* the port's graphics context */
typedef struct VekRegionRecord *Region;   /* a GPI region handle */
typedef struct VekInputContext *XIC;      /* input contexts do not exist here */
typedef struct VekInputMethod *XIM;

#define None 0L
#define ParentRelative 1L
#define CopyFromParent 0L
#define PointerWindow 0L
#define InputFocus 1L
#define PointerRoot 1L
#define AnyPropertyType 0L
#define AnyKey 0L
#define AnyButton 0L
#define AllTemporary 0L
#define CurrentTime 0L
#define NoSymbol 0L

#define True 1
#define False 0

/* ---- Event types ------------------------------------------------------- */

#define KeyPress 2
#define KeyRelease 3
#define ButtonPress 4
#define ButtonRelease 5
#define MotionNotify 6
#define EnterNotify 7
#define LeaveNotify 8
#define FocusIn 9
#define FocusOut 10
#define KeymapNotify 11
#define Expose 12
#define GraphicsExpose 13
#define NoExpose 14
#define VisibilityNotify 15
#define CreateNotify 16
#define DestroyNotify 17
#define UnmapNotify 18
#define MapNotify 19
#define MapRequest 20
#define ReparentNotify 21
#define ConfigureNotify 22
#define ConfigureRequest 23
#define GravityNotify 24
#define ResizeRequest 25
#define CirculateNotify 26
#define CirculateRequest 27
#define PropertyNotify 28
#define SelectionClear 29
#define SelectionRequest 30
#define SelectionNotify 31
#define ColormapNotify 32
#define ClientMessage 33
#define MappingNotify 34
#define LASTEvent 35

/* ---- Event masks ---------------------------------------------------------- */

#define NoEventMask 0L
#define KeyPressMask (1L << 0)
#define KeyReleaseMask (1L << 1)
#define ButtonPressMask (1L << 2)
#define ButtonReleaseMask (1L << 3)
#define EnterWindowMask (1L << 4)
#define LeaveWindowMask (1L << 5)
#define PointerMotionMask (1L << 6)
#define PointerMotionHintMask (1L << 7)
#define Button1MotionMask (1L << 8)
#define Button2MotionMask (1L << 9)
#define Button3MotionMask (1L << 10)
#define Button4MotionMask (1L << 11)
#define Button5MotionMask (1L << 12)
#define ButtonMotionMask (1L << 13)
#define KeymapStateMask (1L << 14)
#define ExposureMask (1L << 15)
#define VisibilityChangeMask (1L << 16)
#define StructureNotifyMask (1L << 17)
#define ResizeRedirectMask (1L << 18)
#define SubstructureNotifyMask (1L << 19)
#define SubstructureRedirectMask (1L << 20)
#define FocusChangeMask (1L << 21)
#define PropertyChangeMask (1L << 22)
#define ColormapChangeMask (1L << 23)
#define OwnerGrabButtonMask (1L << 24)

/* ---- Modifier and button state ------------------------------------------- */

#define ShiftMask (1 << 0)
#define LockMask (1 << 1)
#define ControlMask (1 << 2)
#define Mod1Mask (1 << 3)
#define Mod2Mask (1 << 4)
#define Mod3Mask (1 << 5)
#define Mod4Mask (1 << 6)
#define Mod5Mask (1 << 7)
#define Button1Mask (1 << 8)
#define Button2Mask (1 << 9)
#define Button3Mask (1 << 10)
#define Button4Mask (1 << 11)
#define Button5Mask (1 << 12)
#define AnyModifier (1 << 15)

#define ShiftMapIndex 0
#define LockMapIndex 1
#define ControlMapIndex 2
#define Mod1MapIndex 3
#define Mod2MapIndex 4
#define Mod3MapIndex 5
#define Mod4MapIndex 6
#define Mod5MapIndex 7

#define Button1 1
#define Button2 2
#define Button3 3
#define Button4 4
#define Button5 5

/* ---- Notify modes and details, visibility, placement ---------------------- */

#define NotifyNormal 0
#define NotifyGrab 1
#define NotifyUngrab 2
#define NotifyWhileGrabbed 3
#define NotifyHint 1

#define NotifyAncestor 0
#define NotifyVirtual 1
#define NotifyInferior 2
#define NotifyNonlinear 3
#define NotifyNonlinearVirtual 4
#define NotifyPointer 5
#define NotifyPointerRoot 6
#define NotifyDetailNone 7

#define VisibilityUnobscured 0
#define VisibilityPartiallyObscured 1
#define VisibilityFullyObscured 2

#define PlaceOnTop 0
#define PlaceOnBottom 1

#define PropertyNewValue 0
#define PropertyDelete 1

#define ColormapUninstalled 0
#define ColormapInstalled 1

#define MappingModifier 0
#define MappingKeyboard 1
#define MappingPointer 2

/* ---- Grabs and focus ------------------------------------------------------------ */

#define GrabModeSync 0
#define GrabModeAsync 1

#define GrabSuccess 0
#define AlreadyGrabbed 1
#define GrabInvalidTime 2
#define GrabNotViewable 3
#define GrabFrozen 4

#define RevertToNone 0
#define RevertToPointerRoot 1
#define RevertToParent 2

/* ---- Errors ----------------------------------------------------------------------- */

#define Success 0
#define BadRequest 1
#define BadValue 2
#define BadWindow 3
#define BadPixmap 4
#define BadAtom 5
#define BadCursor 6
#define BadFont 7
#define BadMatch 8
#define BadDrawable 9
#define BadAccess 10
#define BadAlloc 11
#define BadColor 12
#define BadGC 13
#define BadIDChoice 14
#define BadName 15
#define BadLength 16
#define BadImplementation 17

/* ---- Window attributes and configuration --------------------------------------- */

#define InputOutput 1
#define InputOnly 2

#define CWBackPixmap (1L << 0)
#define CWBackPixel (1L << 1)
#define CWBorderPixmap (1L << 2)
#define CWBorderPixel (1L << 3)
#define CWBitGravity (1L << 4)
#define CWWinGravity (1L << 5)
#define CWBackingStore (1L << 6)
#define CWBackingPlanes (1L << 7)
#define CWBackingPixel (1L << 8)
#define CWOverrideRedirect (1L << 9)
#define CWSaveUnder (1L << 10)
#define CWEventMask (1L << 11)
#define CWDontPropagate (1L << 12)
#define CWColormap (1L << 13)
#define CWCursor (1L << 14)

#define CWX (1 << 0)
#define CWY (1 << 1)
#define CWWidth (1 << 2)
#define CWHeight (1 << 3)
#define CWBorderWidth (1 << 4)
#define CWSibling (1 << 5)
#define CWStackMode (1 << 6)

#define ForgetGravity 0
#define UnmapGravity 0
#define NorthWestGravity 1
#define NorthGravity 2
#define NorthEastGravity 3
#define WestGravity 4
#define CenterGravity 5
#define EastGravity 6
#define SouthWestGravity 7
#define SouthGravity 8
#define SouthEastGravity 9
#define StaticGravity 10

#define NotUseful 0
#define WhenMapped 1
#define Always 2

#define IsUnmapped 0
#define IsUnviewable 1
#define IsViewable 2

#define Above 0
#define Below 1
#define TopIf 2
#define BottomIf 3
#define Opposite 4

#define RaiseLowest 0
#define LowerHighest 1

#define PropModeReplace 0
#define PropModePrepend 1
#define PropModeAppend 2

/* ---- Graphics contexts ------------------------------------------------------------ */

#define GXclear 0x0
#define GXand 0x1
#define GXandReverse 0x2
#define GXcopy 0x3
#define GXandInverted 0x4
#define GXnoop 0x5
#define GXxor 0x6
#define GXor 0x7
#define GXnor 0x8
#define GXequiv 0x9
#define GXinvert 0xa
#define GXorReverse 0xb
#define GXcopyInverted 0xc
#define GXorInverted 0xd
#define GXnand 0xe
#define GXset 0xf

#define LineSolid 0
#define LineOnOffDash 1
#define LineDoubleDash 2

#define CapNotLast 0
#define CapButt 1
#define CapRound 2
#define CapProjecting 3

#define JoinMiter 0
#define JoinRound 1
#define JoinBevel 2

#define FillSolid 0
#define FillTiled 1
#define FillStippled 2
#define FillOpaqueStippled 3

#define EvenOddRule 0
#define WindingRule 1

#define ClipByChildren 0
#define IncludeInferiors 1

#define Unsorted 0
#define YSorted 1
#define YXSorted 2
#define YXBanded 3

#define CoordModeOrigin 0
#define CoordModePrevious 1

#define Complex 0
#define Nonconvex 1
#define Convex 2

#define ArcChord 0
#define ArcPieSlice 1

#define GCFunction (1L << 0)
#define GCPlaneMask (1L << 1)
#define GCForeground (1L << 2)
#define GCBackground (1L << 3)
#define GCLineWidth (1L << 4)
#define GCLineStyle (1L << 5)
#define GCCapStyle (1L << 6)
#define GCJoinStyle (1L << 7)
#define GCFillStyle (1L << 8)
#define GCFillRule (1L << 9)
#define GCTile (1L << 10)
#define GCStipple (1L << 11)
#define GCTileStipXOrigin (1L << 12)
#define GCTileStipYOrigin (1L << 13)
#define GCFont (1L << 14)
#define GCSubwindowMode (1L << 15)
#define GCGraphicsExposures (1L << 16)
#define GCClipXOrigin (1L << 17)
#define GCClipYOrigin (1L << 18)
#define GCClipMask (1L << 19)
#define GCDashOffset (1L << 20)
#define GCDashList (1L << 21)
#define GCArcMode (1L << 22)
#define GCLastBit 22

/* ---- Fonts, images, colours, visuals ---------------------------------------------- */

#define FontLeftToRight 0
#define FontRightToLeft 1

#define XYBitmap 0
#define XYPixmap 1
#define ZPixmap 2

#define LSBFirst 0
#define MSBFirst 1

#define AllocNone 0
#define AllocAll 1

#define DoRed (1 << 0)
#define DoGreen (1 << 1)
#define DoBlue (1 << 2)

#define CursorShape 0
#define TileShape 1
#define StippleShape 2

#define StaticGray 0
#define GrayScale 1
#define StaticColor 2
#define PseudoColor 3
#define TrueColor 4
#define DirectColor 5

#define VisualNoMask 0x0
#define VisualIDMask 0x1
#define VisualScreenMask 0x2
#define VisualDepthMask 0x4
#define VisualClassMask 0x8
#define VisualRedMaskMask 0x10
#define VisualGreenMaskMask 0x20
#define VisualBlueMaskMask 0x40
#define VisualColormapSizeMask 0x80
#define VisualBitsPerRGBMask 0x100
#define VisualAllMask 0x1FF

#define BitmapSuccess 0
#define BitmapOpenFailed 1
#define BitmapFileInvalid 2
#define BitmapNoMemory 3

#define RectangleOut 0
#define RectangleIn 1
#define RectanglePart 2

/* ---- Window-manager hints ------------------------------------------------------------ */

#define USPosition (1L << 0)
#define USSize (1L << 1)
#define PPosition (1L << 2)
#define PSize (1L << 3)
#define PMinSize (1L << 4)
#define PMaxSize (1L << 5)
#define PResizeInc (1L << 6)
#define PAspect (1L << 7)
#define PBaseSize (1L << 8)
#define PWinGravity (1L << 9)

#define InputHint (1L << 0)
#define StateHint (1L << 1)
#define IconPixmapHint (1L << 2)
#define IconWindowHint (1L << 3)
#define IconPositionHint (1L << 4)
#define IconMaskHint (1L << 5)
#define WindowGroupHint (1L << 6)
#define XUrgencyHint (1L << 8)

#define WithdrawnState 0
#define NormalState 1
#define IconicState 3

/* ---- Predefined atoms (the protocol's 68, in its order) ---------------------------- */

#define XA_PRIMARY ((Atom)1)
#define XA_SECONDARY ((Atom)2)
#define XA_ARC ((Atom)3)
#define XA_ATOM ((Atom)4)
#define XA_BITMAP ((Atom)5)
#define XA_CARDINAL ((Atom)6)
#define XA_COLORMAP ((Atom)7)
#define XA_CURSOR ((Atom)8)
#define XA_CUT_BUFFER0 ((Atom)9)
#define XA_CUT_BUFFER1 ((Atom)10)
#define XA_CUT_BUFFER2 ((Atom)11)
#define XA_CUT_BUFFER3 ((Atom)12)
#define XA_CUT_BUFFER4 ((Atom)13)
#define XA_CUT_BUFFER5 ((Atom)14)
#define XA_CUT_BUFFER6 ((Atom)15)
#define XA_CUT_BUFFER7 ((Atom)16)
#define XA_DRAWABLE ((Atom)17)
#define XA_FONT ((Atom)18)
#define XA_INTEGER ((Atom)19)
#define XA_PIXMAP ((Atom)20)
#define XA_POINT ((Atom)21)
#define XA_RECTANGLE ((Atom)22)
#define XA_RESOURCE_MANAGER ((Atom)23)
#define XA_RGB_COLOR_MAP ((Atom)24)
#define XA_RGB_BEST_MAP ((Atom)25)
#define XA_RGB_BLUE_MAP ((Atom)26)
#define XA_RGB_DEFAULT_MAP ((Atom)27)
#define XA_RGB_GRAY_MAP ((Atom)28)
#define XA_RGB_GREEN_MAP ((Atom)29)
#define XA_RGB_RED_MAP ((Atom)30)
#define XA_STRING ((Atom)31)
#define XA_VISUALID ((Atom)32)
#define XA_WINDOW ((Atom)33)
#define XA_WM_COMMAND ((Atom)34)
#define XA_WM_HINTS ((Atom)35)
#define XA_WM_CLIENT_MACHINE ((Atom)36)
#define XA_WM_ICON_NAME ((Atom)37)
#define XA_WM_ICON_SIZE ((Atom)38)
#define XA_WM_NAME ((Atom)39)
#define XA_WM_NORMAL_HINTS ((Atom)40)
#define XA_WM_SIZE_HINTS ((Atom)41)
#define XA_WM_ZOOM_HINTS ((Atom)42)
#define XA_MIN_SPACE ((Atom)43)
#define XA_NORM_SPACE ((Atom)44)
#define XA_MAX_SPACE ((Atom)45)
#define XA_END_SPACE ((Atom)46)
#define XA_SUPERSCRIPT_X ((Atom)47)
#define XA_SUPERSCRIPT_Y ((Atom)48)
#define XA_SUBSCRIPT_X ((Atom)49)
#define XA_SUBSCRIPT_Y ((Atom)50)
#define XA_UNDERLINE_POSITION ((Atom)51)
#define XA_UNDERLINE_THICKNESS ((Atom)52)
#define XA_STRIKEOUT_ASCENT ((Atom)53)
#define XA_STRIKEOUT_DESCENT ((Atom)54)
#define XA_ITALIC_ANGLE ((Atom)55)
#define XA_X_HEIGHT ((Atom)56)
#define XA_QUAD_WIDTH ((Atom)57)
#define XA_WEIGHT ((Atom)58)
#define XA_POINT_SIZE ((Atom)59)
#define XA_RESOLUTION ((Atom)60)
#define XA_COPYRIGHT ((Atom)61)
#define XA_NOTICE ((Atom)62)
#define XA_FONT_NAME ((Atom)63)
#define XA_FAMILY_NAME ((Atom)64)
#define XA_FULL_NAME ((Atom)65)
#define XA_CAP_HEIGHT ((Atom)66)
#define XA_WM_CLASS ((Atom)67)
#define XA_WM_TRANSIENT_FOR ((Atom)68)
#define XA_LAST_PREDEFINED ((Atom)68)

/* ---- Keysyms: the X standard values the toolkit names ------------------------------- */

#define XK_BackSpace 0xFF08
#define XK_Tab 0xFF09
#define XK_Linefeed 0xFF0A
#define XK_Clear 0xFF0B
#define XK_Return 0xFF0D
#define XK_Pause 0xFF13
#define XK_Scroll_Lock 0xFF14
#define XK_Sys_Req 0xFF15
#define XK_Escape 0xFF1B
#define XK_Delete 0xFFFF
#define XK_Multi_key 0xFF20
#define XK_Home 0xFF50
#define XK_Left 0xFF51
#define XK_Up 0xFF52
#define XK_Right 0xFF53
#define XK_Down 0xFF54
#define XK_Prior 0xFF55
#define XK_Page_Up 0xFF55
#define XK_Next 0xFF56
#define XK_Page_Down 0xFF56
#define XK_End 0xFF57
#define XK_Begin 0xFF58
#define XK_Select 0xFF60
#define XK_Print 0xFF61
#define XK_Execute 0xFF62
#define XK_Insert 0xFF63
#define XK_Undo 0xFF65
#define XK_Redo 0xFF66
#define XK_Menu 0xFF67
#define XK_Find 0xFF68
#define XK_Cancel 0xFF69
#define XK_Help 0xFF6A
#define XK_Break 0xFF6B
#define XK_Mode_switch 0xFF7E
#define XK_script_switch 0xFF7E
#define XK_Num_Lock 0xFF7F
#define XK_KP_Space 0xFF80
#define XK_KP_Tab 0xFF89
#define XK_KP_Enter 0xFF8D
#define XK_KP_F1 0xFF91
#define XK_KP_F2 0xFF92
#define XK_KP_F3 0xFF93
#define XK_KP_F4 0xFF94
#define XK_KP_Home 0xFF95
#define XK_KP_Left 0xFF96
#define XK_KP_Up 0xFF97
#define XK_KP_Right 0xFF98
#define XK_KP_Down 0xFF99
#define XK_KP_Prior 0xFF9A
#define XK_KP_Next 0xFF9B
#define XK_KP_End 0xFF9C
#define XK_KP_Begin 0xFF9D
#define XK_KP_Insert 0xFF9E
#define XK_KP_Delete 0xFF9F
#define XK_KP_Equal 0xFFBD
#define XK_KP_Multiply 0xFFAA
#define XK_KP_Add 0xFFAB
#define XK_KP_Separator 0xFFAC
#define XK_KP_Subtract 0xFFAD
#define XK_KP_Decimal 0xFFAE
#define XK_KP_Divide 0xFFAF
#define XK_KP_0 0xFFB0
#define XK_KP_1 0xFFB1
#define XK_KP_2 0xFFB2
#define XK_KP_3 0xFFB3
#define XK_KP_4 0xFFB4
#define XK_KP_5 0xFFB5
#define XK_KP_6 0xFFB6
#define XK_KP_7 0xFFB7
#define XK_KP_8 0xFFB8
#define XK_KP_9 0xFFB9
#define XK_F1 0xFFBE
#define XK_F2 0xFFBF
#define XK_F3 0xFFC0
#define XK_F4 0xFFC1
#define XK_F5 0xFFC2
#define XK_F6 0xFFC3
#define XK_F7 0xFFC4
#define XK_F8 0xFFC5
#define XK_F9 0xFFC6
#define XK_F10 0xFFC7
#define XK_F11 0xFFC8
#define XK_F12 0xFFC9
#define XK_F13 0xFFCA
#define XK_F14 0xFFCB
#define XK_F15 0xFFCC
#define XK_F16 0xFFCD
#define XK_F17 0xFFCE
#define XK_F18 0xFFCF
#define XK_F19 0xFFD0
#define XK_F20 0xFFD1
#define XK_F21 0xFFD2
#define XK_F22 0xFFD3
#define XK_F23 0xFFD4
#define XK_F24 0xFFD5
#define XK_Shift_L 0xFFE1
#define XK_Shift_R 0xFFE2
#define XK_Control_L 0xFFE3
#define XK_Control_R 0xFFE4
#define XK_Caps_Lock 0xFFE5
#define XK_Shift_Lock 0xFFE6
#define XK_Meta_L 0xFFE7
#define XK_Meta_R 0xFFE8
#define XK_Alt_L 0xFFE9
#define XK_Alt_R 0xFFEA
#define XK_Super_L 0xFFEB
#define XK_Super_R 0xFFEC
#define XK_Hyper_L 0xFFED
#define XK_Hyper_R 0xFFEE
#define XK_space 0x020

/* ---- Display, screen and visual ----------------------------------------------------------- */

typedef struct XExtData XExtData;

/* A visual; the field that Xlib calls class is c_class here (C++ code reads it). */
typedef struct Visual {
    XExtData *ext_data;
    VisualID visualid;
    int c_class;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    int bits_per_rgb;
    int map_entries;
} Visual;

typedef struct Depth {
    int depth;
    int nvisuals;
    Visual *visuals;
} Depth;

struct Display;

typedef struct Screen {
    XExtData *ext_data;
    struct Display *display;
    Window root;
    int width, height;   /* pels */
    int mwidth, mheight; /* millimetres */
    int ndepths;
    Depth *depths;
    int root_depth;
    Visual *root_visual;
    GC default_gc;
    Colormap cmap;
    unsigned long white_pixel;
    unsigned long black_pixel;
    int max_maps, min_maps;
    int backing_store;
    Bool save_unders;
    long root_input_mask;
} Screen;

/* The one emulated display of the process. request is the serial of the last
 * request; every emulated call that acts on the display adds 1. */
typedef struct Display {
    XExtData *ext_data;
    char *display_name;
    unsigned long request;
    int nscreens;
    int default_screen;
    Screen *screens;
} Display;

#define ConnectionNumber(dpy) (-1)
#define ScreenOfDisplay(dpy, scr) (&(dpy)->screens[(scr)])
#define DefaultScreenOfDisplay(dpy) ScreenOfDisplay((dpy), DefaultScreen(dpy))
#define DefaultScreen(dpy) ((dpy)->default_screen)
#define ScreenCount(dpy) ((dpy)->nscreens)
#define DisplayString(dpy) ((dpy)->display_name)
#define NextRequest(dpy) ((dpy)->request + 1)
#define LastKnownRequestProcessed(dpy) ((dpy)->request)
#define RootWindow(dpy, scr) (ScreenOfDisplay((dpy), (scr))->root)
#define DefaultRootWindow(dpy) (ScreenOfDisplay((dpy), DefaultScreen(dpy))->root)
#define DefaultVisual(dpy, scr) (ScreenOfDisplay((dpy), (scr))->root_visual)
#define DefaultDepth(dpy, scr) (ScreenOfDisplay((dpy), (scr))->root_depth)
#define DefaultColormap(dpy, scr) (ScreenOfDisplay((dpy), (scr))->cmap)
#define BlackPixel(dpy, scr) (ScreenOfDisplay((dpy), (scr))->black_pixel)
#define WhitePixel(dpy, scr) (ScreenOfDisplay((dpy), (scr))->white_pixel)
#define DisplayWidth(dpy, scr) (ScreenOfDisplay((dpy), (scr))->width)
#define DisplayHeight(dpy, scr) (ScreenOfDisplay((dpy), (scr))->height)
#define DisplayWidthMM(dpy, scr) (ScreenOfDisplay((dpy), (scr))->mwidth)
#define DisplayHeightMM(dpy, scr) (ScreenOfDisplay((dpy), (scr))->mheight)
#define DisplayCells(dpy, scr) (DefaultVisual((dpy), (scr))->map_entries)
#define DisplayPlanes(dpy, scr) (ScreenOfDisplay((dpy), (scr))->root_depth)
#define DisplayOfScreen(s) ((s)->display)
#define RootWindowOfScreen(s) ((s)->root)
#define DefaultVisualOfScreen(s) ((s)->root_visual)
#define DefaultDepthOfScreen(s) ((s)->root_depth)
#define DefaultColormapOfScreen(s) ((s)->cmap)
#define WidthOfScreen(s) ((s)->width)
#define HeightOfScreen(s) ((s)->height)
#define WidthMMOfScreen(s) ((s)->mwidth)
#define HeightMMOfScreen(s) ((s)->mheight)
#define BlackPixelOfScreen(s) ((s)->black_pixel)
#define WhitePixelOfScreen(s) ((s)->white_pixel)
#define CellsOfScreen(s) (DefaultVisualOfScreen(s)->map_entries)
#define PlanesOfScreen(s) ((s)->root_depth)

typedef struct XVisualInfo {
    Visual *visual;
    VisualID visualid;
    int screen;
    int depth;
    int c_class;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    int colormap_size;
    int bits_per_rgb;
} XVisualInfo;

/* ---- Geometry records ------------------------------------------------------------------- */

typedef struct XPoint {
    short x, y;
} XPoint;

typedef struct XRectangle {
    short x, y;
    unsigned short width, height;
} XRectangle;

typedef struct XSegment {
    short x1, y1, x2, y2;
} XSegment;

typedef struct XArc {
    short x, y;
    unsigned short width, height;
    short angle1, angle2; /* 64ths of a degree */
} XArc;

/* ---- Windows ------------------------------------------------------------------------------- */

typedef struct XSetWindowAttributes {
    Pixmap background_pixmap;
    unsigned long background_pixel;
    Pixmap border_pixmap;
    unsigned long border_pixel;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    Bool save_under;
    long event_mask;
    long do_not_propagate_mask;
    Bool override_redirect;
    Colormap colormap;
    Cursor cursor;
} XSetWindowAttributes;

typedef struct XWindowAttributes {
    int x, y;
    int width, height;
    int border_width;
    int depth;
    Visual *visual;
    Window root;
    int c_class;
    int bit_gravity;
    int win_gravity;
    int backing_store;
    unsigned long backing_planes;
    unsigned long backing_pixel;
    Bool save_under;
    Colormap colormap;
    Bool map_installed;
    int map_state;
    long all_event_masks;
    long your_event_mask;
    long do_not_propagate_mask;
    Bool override_redirect;
    Screen *screen;
} XWindowAttributes;

typedef struct XWindowChanges {
    int x, y;
    int width, height;
    int border_width;
    Window sibling;
    int stack_mode;
} XWindowChanges;

typedef struct XSizeHints {
    long flags;
    int x, y;
    int width, height;
    int min_width, min_height;
    int max_width, max_height;
    int width_inc, height_inc;
    struct {
        int x;
        int y;
    } min_aspect, max_aspect;
    int base_width, base_height;
    int win_gravity;
} XSizeHints;

typedef struct XWMHints {
    long flags;
    Bool input;
    int initial_state;
    Pixmap icon_pixmap;
    Window icon_window;
    int icon_x, icon_y;
    Pixmap icon_mask;
    XID window_group;
} XWMHints;

typedef struct XClassHint {
    char *res_name;
    char *res_class;
} XClassHint;

typedef struct XTextProperty {
    unsigned char *value;
    Atom encoding;
    int format;
    unsigned long nitems;
} XTextProperty;

typedef struct XHostAddress {
    int family;
    int length;
    char *address;
} XHostAddress;

/* ---- Graphics contexts ------------------------------------------------------------------- */

typedef struct XGCValues {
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
    Pixmap clip_mask;
    int dash_offset;
    char dashes;
} XGCValues;

/* ---- Colours ------------------------------------------------------------------------------ */

typedef struct XColor {
    unsigned long pixel;
    unsigned short red, green, blue; /* 16 bits each */
    char flags;                      /* DoRed | DoGreen | DoBlue */
    char pad;
} XColor;

/* ---- Fonts --------------------------------------------------------------------------------- */

typedef struct XCharStruct {
    short lbearing;
    short rbearing;
    short width;
    short ascent;
    short descent;
    unsigned short attributes;
} XCharStruct;

typedef struct XFontProp {
    Atom name;
    unsigned long card32;
} XFontProp;

typedef struct XFontStruct {
    XExtData *ext_data;
    Font fid;
    unsigned direction;
    unsigned min_char_or_byte2;
    unsigned max_char_or_byte2;
    unsigned min_byte1;
    unsigned max_byte1;
    Bool all_chars_exist;
    unsigned default_char;
    int n_properties;
    XFontProp *properties;
    XCharStruct min_bounds;
    XCharStruct max_bounds;
    XCharStruct *per_char;
    int ascent;
    int descent;
} XFontStruct;

/* ---- Images -------------------------------------------------------------------------------- */

typedef struct XImage XImage;
struct XImage {
    int width, height;
    int xoffset;
    int format;
    char *data;
    int byte_order;
    int bitmap_unit;
    int bitmap_bit_order;
    int bitmap_pad;
    int depth;
    int bytes_per_line;
    int bits_per_pixel;
    unsigned long red_mask;
    unsigned long green_mask;
    unsigned long blue_mask;
    XPointer obdata;
    struct funcs {
        XImage *(*create_image)(struct Display *, Visual *, unsigned int, int, int, char *,
                                unsigned int, unsigned int, int, int);
        int (*destroy_image)(XImage *);
        unsigned long (*get_pixel)(XImage *, int, int);
        int (*put_pixel)(XImage *, int, int, unsigned long);
        XImage *(*sub_image)(XImage *, int, int, unsigned int, unsigned int);
        int (*add_pixel)(XImage *, long);
    } f;
};

#define XPutPixel(image, x, y, pixel) ((*((image)->f.put_pixel))((image), (x), (y), (pixel)))
#define XGetPixel(image, x, y) ((*((image)->f.get_pixel))((image), (x), (y)))
#define XDestroyImage(image) ((*((image)->f.destroy_image))((image)))

/* ---- Keyboard ------------------------------------------------------------------------------- */

typedef struct XModifierKeymap {
    int max_keypermod;
    KeyCode *modifiermap; /* 8 rows of max_keypermod keycodes */
} XModifierKeymap;

typedef struct XComposeStatus {
    XPointer compose_ptr;
    int chars_matched;
} XComposeStatus;

/* ---- Events --------------------------------------------------------------------------------- */

typedef struct XAnyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
} XAnyEvent;

typedef struct XKeyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    unsigned int keycode;
    Bool same_screen;
} XKeyEvent;
typedef XKeyEvent XKeyPressedEvent;
typedef XKeyEvent XKeyReleasedEvent;

typedef struct XButtonEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    unsigned int button;
    Bool same_screen;
} XButtonEvent;
typedef XButtonEvent XButtonPressedEvent;
typedef XButtonEvent XButtonReleasedEvent;

typedef struct XMotionEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    char is_hint;
    Bool same_screen;
} XMotionEvent;
typedef XMotionEvent XPointerMovedEvent;

typedef struct XCrossingEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    int mode;
    int detail;
    Bool same_screen;
    Bool focus;
    unsigned int state;
} XCrossingEvent;
typedef XCrossingEvent XEnterWindowEvent;
typedef XCrossingEvent XLeaveWindowEvent;

typedef struct XFocusChangeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    int mode;
    int detail;
} XFocusChangeEvent;
typedef XFocusChangeEvent XFocusInEvent;
typedef XFocusChangeEvent XFocusOutEvent;

typedef struct XKeymapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    char key_vector[32];
} XKeymapEvent;

typedef struct XExposeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    int x, y;
    int width, height;
    int count;
} XExposeEvent;

typedef struct XGraphicsExposeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Drawable drawable;
    int x, y;
    int width, height;
    int count;
    int major_code;
    int minor_code;
} XGraphicsExposeEvent;

typedef struct XNoExposeEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Drawable drawable;
    int major_code;
    int minor_code;
} XNoExposeEvent;

typedef struct XVisibilityEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    int state;
} XVisibilityEvent;

typedef struct XCreateWindowEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window parent;
    Window window;
    int x, y;
    int width, height;
    int border_width;
    Bool override_redirect;
} XCreateWindowEvent;

typedef struct XDestroyWindowEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
} XDestroyWindowEvent;

typedef struct XUnmapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    Bool from_configure;
} XUnmapEvent;

typedef struct XMapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    Bool override_redirect;
} XMapEvent;

typedef struct XMapRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window parent;
    Window window;
} XMapRequestEvent;

typedef struct XReparentEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    Window parent;
    int x, y;
    Bool override_redirect;
} XReparentEvent;

typedef struct XConfigureEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    int x, y;
    int width, height;
    int border_width;
    Window above;
    Bool override_redirect;
} XConfigureEvent;

typedef struct XGravityEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    int x, y;
} XGravityEvent;

typedef struct XResizeRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    int width, height;
} XResizeRequestEvent;

typedef struct XConfigureRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window parent;
    Window window;
    int x, y;
    int width, height;
    int border_width;
    Window above;
    int detail;
    unsigned long value_mask;
} XConfigureRequestEvent;

typedef struct XCirculateEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window window;
    int place;
} XCirculateEvent;

typedef struct XCirculateRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window parent;
    Window window;
    int place;
} XCirculateRequestEvent;

typedef struct XPropertyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Atom atom;
    Time time;
    int state;
} XPropertyEvent;

typedef struct XSelectionClearEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Atom selection;
    Time time;
} XSelectionClearEvent;

typedef struct XSelectionRequestEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window owner;
    Window requestor;
    Atom selection;
    Atom target;
    Atom property;
    Time time;
} XSelectionRequestEvent;

typedef struct XSelectionEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window requestor;
    Atom selection;
    Atom target;
    Atom property;
    Time time;
} XSelectionEvent;

typedef struct XColormapEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Colormap colormap;
    Bool c_new;
    int state;
} XColormapEvent;

typedef struct XClientMessageEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    Atom message_type;
    int format;
    union {
        char b[20];
        short s[10];
        long l[5];
    } data;
} XClientMessageEvent;

typedef struct XMappingEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
    int request;
    int first_keycode;
    int count;
} XMappingEvent;

typedef struct XErrorEvent {
    int type;
    Display *display;
    XID resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
} XErrorEvent;

/* Every event the toolkit handles, and room for the toolkit's own records
 * (virtual events, the port's key characters) that share the union's size. */
typedef union XEvent {
    int type;
    XAnyEvent xany;
    XKeyEvent xkey;
    XButtonEvent xbutton;
    XMotionEvent xmotion;
    XCrossingEvent xcrossing;
    XFocusChangeEvent xfocus;
    XExposeEvent xexpose;
    XGraphicsExposeEvent xgraphicsexpose;
    XNoExposeEvent xnoexpose;
    XVisibilityEvent xvisibility;
    XCreateWindowEvent xcreatewindow;
    XDestroyWindowEvent xdestroywindow;
    XUnmapEvent xunmap;
    XMapEvent xmap;
    XMapRequestEvent xmaprequest;
    XReparentEvent xreparent;
    XConfigureEvent xconfigure;
    XGravityEvent xgravity;
    XResizeRequestEvent xresizerequest;
    XConfigureRequestEvent xconfigurerequest;
    XCirculateEvent xcirculate;
    XCirculateRequestEvent xcirculaterequest;
    XPropertyEvent xproperty;
    XSelectionClearEvent xselectionclear;
    XSelectionRequestEvent xselectionrequest;
    XSelectionEvent xselection;
    XColormapEvent xcolormap;
    XClientMessageEvent xclient;
    XMappingEvent xmapping;
    XErrorEvent xerror;
    XKeymapEvent xkeymap;
    long pad[24];
} XEvent;

typedef int (*XErrorHandler)(Display *display, XErrorEvent *event);

/* ---- Calls ------------------------------------------------------------------------------------
 * Each call keeps Xlib's arguments and result; what it does on this port is
 * described where it is implemented.  Calls that PM cannot support exist
 * with fixed, harmless results. */

/* Display, server and errors. */
Display *XOpenDisplay(const char *displayName);
Window XRootWindow(Display *display, int screenNumber);
void XBell(Display *display, int percent);
void XForceScreenSaver(Display *display, int mode);
XHostAddress *XListHosts(Display *display, int *nhostsReturn, Bool *stateReturn);
XErrorHandler XSetErrorHandler(XErrorHandler handler);

/* Windows. */
void XDestroyWindow(Display *display, Window window);
void XMapWindow(Display *display, Window window);
void XUnmapWindow(Display *display, Window window);
Status XWithdrawWindow(Display *display, Window window, int screenNumber);
void XMoveWindow(Display *display, Window window, int x, int y);
void XResizeWindow(Display *display, Window window, unsigned int width, unsigned int height);
void XMoveResizeWindow(Display *display, Window window, int x, int y, unsigned int width,
                       unsigned int height);
void XRaiseWindow(Display *display, Window window);
void XConfigureWindow(Display *display, Window window, unsigned int valueMask,
                      XWindowChanges *changes);
void XClearWindow(Display *display, Window window);
void XChangeWindowAttributes(Display *display, Window window, unsigned long valueMask,
                             XSetWindowAttributes *attributes);
void XSetWindowBorderWidth(Display *display, Window window, unsigned int width);
void XSetWindowBackground(Display *display, Window window, unsigned long pixel);
void XSetWindowBackgroundPixmap(Display *display, Window window, Pixmap pixmap);
void XSetWindowBorder(Display *display, Window window, unsigned long pixel);
void XSetWindowBorderPixmap(Display *display, Window window, Pixmap pixmap);
void XSetWindowColormap(Display *display, Window window, Colormap colormap);
void XDefineCursor(Display *display, Window window, Cursor cursor);
Status XGetWindowAttributes(Display *display, Window window, XWindowAttributes *attributes);
Status XGetGeometry(Display *display, Drawable drawable, Window *rootReturn, int *xReturn,
                    int *yReturn, unsigned int *widthReturn, unsigned int *heightReturn,
                    unsigned int *borderWidthReturn, unsigned int *depthReturn);
Status XQueryTree(Display *display, Window window, Window *rootReturn, Window *parentReturn,
                  Window **childrenReturn, unsigned int *nchildrenReturn);
Bool XTranslateCoordinates(Display *display, Window srcWindow, Window destWindow, int srcX,
                           int srcY, int *destXReturn, int *destYReturn, Window *childReturn);
void XSelectInput(Display *display, Window window, long eventMask);
Status XIconifyWindow(Display *display, Window window, int screenNumber);

/* Window-manager hints and properties. */
void XSetCommand(Display *display, Window window, char **argv, int argc);
void XSetIconName(Display *display, Window window, const char *iconName);
void XSetTransientForHint(Display *display, Window window, Window propWindow);
void XSetWMClientMachine(Display *display, Window window, XTextProperty *textProp);
Status XStringListToTextProperty(char **list, int count, XTextProperty *textPropReturn);
Status XSetWMColormapWindows(Display *display, Window window, Window *colormapWindows,
                             int count);
Status XGetWMColormapWindows(Display *display, Window window, Window **windowsReturn,
                             int *countReturn);
int XGetWindowProperty(Display *display, Window window, Atom property, long longOffset,
                       long longLength, Bool deleteProperty, Atom reqType,
                       Atom *actualTypeReturn, int *actualFormatReturn,
                       unsigned long *nitemsReturn, unsigned long *bytesAfterReturn,
                       unsigned char **propReturn);
void XChangeProperty(Display *display, Window window, Atom property, Atom type, int format,
                     int mode, const unsigned char *data, int nelements);
void XDeleteProperty(Display *display, Window window, Atom property);

/* Atoms. */
Atom XInternAtom(Display *display, const char *atomName, Bool onlyIfExists);
char *XGetAtomName(Display *display, Atom atom);

/* Events. */
void XNextEvent(Display *display, XEvent *eventReturn);
void XPutBackEvent(Display *display, XEvent *event);
void XWindowEvent(Display *display, Window window, long eventMask, XEvent *eventReturn);
Status XSendEvent(Display *display, Window window, Bool propagate, long eventMask,
                  XEvent *eventSend);
Bool XFilterEvent(XEvent *event, Window window);

/* Keyboard. */
int XLookupString(XKeyEvent *event, char *bufferReturn, int bytesBuffer, KeySym *keysymReturn,
                  XComposeStatus *statusInOut);
KeySym XKeycodeToKeysym(Display *display, unsigned int keycode, int index);
KeyCode XKeysymToKeycode(Display *display, KeySym keysym);
XModifierKeymap *XGetModifierMapping(Display *display);
void XFreeModifiermap(XModifierKeymap *modmap);
KeySym XStringToKeysym(const char *string);
char *XKeysymToString(KeySym keysym);
void XRefreshKeyboardMapping(XMappingEvent *event);
XIC XCreateIC(XIM im, ...);
void XDestroyIC(XIC ic);
int XmbLookupString(XIC ic, XKeyEvent *event, char *bufferReturn, int bytesBuffer,
                    KeySym *keysymReturn, Status *statusReturn);

/* Pointer, focus and grabs. */
int XGrabPointer(Display *display, Window grabWindow, Bool ownerEvents, unsigned int eventMask,
                 int pointerMode, int keyboardMode, Window confineTo, Cursor cursor, Time time);
void XUngrabPointer(Display *display, Time time);
int XGrabKeyboard(Display *display, Window grabWindow, Bool ownerEvents, int pointerMode,
                  int keyboardMode, Time time);
void XUngrabKeyboard(Display *display, Time time);
Bool XQueryPointer(Display *display, Window window, Window *rootReturn, Window *childReturn,
                   int *rootXReturn, int *rootYReturn, int *winXReturn, int *winYReturn,
                   unsigned int *maskReturn);
void XGetInputFocus(Display *display, Window *focusReturn, int *revertToReturn);
void XSetInputFocus(Display *display, Window focus, int revertTo, Time time);

/* Colours, colormaps and visuals. */
Status XParseColor(Display *display, Colormap colormap, const char *spec, XColor *exactDefReturn);
Status XAllocColor(Display *display, Colormap colormap, XColor *screenInOut);
Status XAllocNamedColor(Display *display, Colormap colormap, const char *colorName,
                        XColor *screenDefReturn, XColor *exactDefReturn);
Status XLookupColor(Display *display, Colormap colormap, const char *colorName,
                    XColor *exactDefReturn, XColor *screenDefReturn);
void XQueryColors(Display *display, Colormap colormap, XColor *defsInOut, int ncolors);
void XFreeColors(Display *display, Colormap colormap, unsigned long *pixels, int npixels,
                 unsigned long planes);
XVisualInfo *XGetVisualInfo(Display *display, long vinfoMask, XVisualInfo *vinfoTemplate,
                            int *nitemsReturn);
Colormap XCreateColormap(Display *display, Window window, Visual *visual, int alloc);
void XFreeColormap(Display *display, Colormap colormap);

/* Graphics contexts. */
GC XCreateGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values);
void XChangeGC(Display *display, GC gc, unsigned long valueMask, XGCValues *values);
void XFreeGC(Display *display, GC gc);
GContext XGContextFromGC(GC gc);
void XSetForeground(Display *display, GC gc, unsigned long foreground);
void XSetBackground(Display *display, GC gc, unsigned long background);
void XSetFunction(Display *display, GC gc, int function);
void XSetFillRule(Display *display, GC gc, int fillRule);
void XSetFillStyle(Display *display, GC gc, int fillStyle);
void XSetFont(Display *display, GC gc, Font font);
void XSetArcMode(Display *display, GC gc, int arcMode);
void XSetStipple(Display *display, GC gc, Pixmap stipple);
void XSetTSOrigin(Display *display, GC gc, int tsXOrigin, int tsYOrigin);
void XSetClipOrigin(Display *display, GC gc, int clipXOrigin, int clipYOrigin);
void XSetClipMask(Display *display, GC gc, Pixmap pixmap);
void XSetLineAttributes(Display *display, GC gc, unsigned int lineWidth, int lineStyle,
                        int capStyle, int joinStyle);

/* Drawing. */
void XCopyArea(Display *display, Drawable src, Drawable dest, GC gc, int srcX, int srcY,
               unsigned int width, unsigned int height, int destX, int destY);
void XCopyPlane(Display *display, Drawable src, Drawable dest, GC gc, int srcX, int srcY,
                unsigned int width, unsigned int height, int destX, int destY,
                unsigned long plane);
void XDrawString(Display *display, Drawable drawable, GC gc, int x, int y, const char *string,
                 int length);
void XFillRectangles(Display *display, Drawable drawable, GC gc, XRectangle *rectangles,
                     int nrectangles);
void XFillRectangle(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
                    unsigned int height);
void XDrawLines(Display *display, Drawable drawable, GC gc, XPoint *points, int npoints,
                int mode);
void XDrawLine(Display *display, Drawable drawable, GC gc, int x1, int y1, int x2, int y2);
void XFillPolygon(Display *display, Drawable drawable, GC gc, XPoint *points, int npoints,
                  int shape, int mode);
void XDrawRectangle(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
                    unsigned int height);
void XDrawArc(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
              unsigned int height, int angle1, int angle2);
void XFillArc(Display *display, Drawable drawable, GC gc, int x, int y, unsigned int width,
              unsigned int height, int angle1, int angle2);

/* Fonts. */
Font XLoadFont(Display *display, const char *name);
XFontStruct *XQueryFont(Display *display, XID fontId);
XFontStruct *XLoadQueryFont(Display *display, const char *name);
void XFreeFont(Display *display, XFontStruct *fontStruct);
int XTextWidth(XFontStruct *fontStruct, const char *string, int count);
void XTextExtents(XFontStruct *fontStruct, const char *string, int nchars, int *directionReturn,
                  int *fontAscentReturn, int *fontDescentReturn, XCharStruct *overallReturn);
Bool XGetFontProperty(XFontStruct *fontStruct, Atom atom, unsigned long *valueReturn);

/* Cursors. */
Cursor XCreateGlyphCursor(Display *display, Font sourceFont, Font maskFont,
                          unsigned int sourceChar, unsigned int maskChar,
                          XColor *foregroundColor, XColor *backgroundColor);
Cursor XCreatePixmapCursor(Display *display, Pixmap source, Pixmap mask,
                           XColor *foregroundColor, XColor *backgroundColor, unsigned int x,
                           unsigned int y);
void XFreeCursor(Display *display, Cursor cursor);

/* Pixmaps, bitmaps and images. */
Pixmap XCreateBitmapFromData(Display *display, Drawable drawable, const char *data,
                             unsigned int width, unsigned int height);
int XReadBitmapFile(Display *display, Drawable drawable, const char *filename,
                    unsigned int *widthReturn, unsigned int *heightReturn, Pixmap *bitmapReturn,
                    int *xHotReturn, int *yHotReturn);
XImage *XCreateImage(Display *display, Visual *visual, unsigned int depth, int format,
                     int offset, char *data, unsigned int width, unsigned int height,
                     int bitmapPad, int bytesPerLine);
XImage *XGetImage(Display *display, Drawable drawable, int x, int y, unsigned int width,
                  unsigned int height, unsigned long planeMask, int format);
int _XInitImageFuncPtrs(XImage *image);

/* Selection. */
void XSetSelectionOwner(Display *display, Atom selection, Window owner, Time time);

#ifdef __cplusplus
}
#endif

#endif /* VEKXLIB_H */
