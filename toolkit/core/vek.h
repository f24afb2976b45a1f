/*
 * vek.h -- public interface of the vek42 toolkit library.
 *
 * Everything a program or an extension outside the library needs: the
 * public view of a window and its access macros, the records by which code
 * plugs into the toolkit (option tables, custom options, image types, photo
 * formats, geometry managers, canvas item types, argument tables) and the
 * toolkit's calls.  The Xlib-style interface of the port comes with it.
 *
 * The toolkit's records keep their documented fields in order; widgets and
 * the port inside the library use the full records of vekInt.h.
 */
#ifndef VEK_H
#define VEK_H

#include "kel.h"
#include "vekXlib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The patch level below repeats this text before its suffix, so the two strings have to be changed
   together. */
#define VEK_VERSION "4.2"
#define VEK_PATCH_LEVEL "4.2p2"

/* ---- Records known by name only --------------------------------------------- */

typedef struct VekWindow VekWindow;               /* a window (public view Vek_FakeWin) */
/* The struct stays incomplete for users of this header: they can hold and pass the pointer but not
   take its size or reach its fields. The send code, which reads commWindow and commProperty, needs
   the full record. */
typedef struct VekDisplay VekDisplay;             /* an open display */
typedef struct VekMainWindowInfo VekMainWindowInfo; /* an application */
/* The pointer is part of the typedef from here on, so const in front of such a handle fixes the
   handle and not the record behind it. */
typedef struct VekBindingTable *Vek_BindingTable; /* a table of event bindings */
typedef struct VekErrorHandler *Vek_ErrorHandler; /* an open X error handler */
typedef struct VekBorder *Vek_3DBorder;           /* a reference-counted 3-D border */
typedef struct ImageMaster *Vek_ImageMaster;      /* one named image of an application */
typedef struct VekCanvas *Vek_Canvas;             /* a canvas, as item types see it */
/* Unlike the struct handles above, a void pointer accepts any object pointer without a cast, so
   the compiler does not notice a wrong handle passed to a photo call. */
typedef void *Vek_PhotoHandle;                    /* a photo image, for the photo calls */

/* An interned string: equal texts give the same pointer, compared by address
 * and never freed. */
typedef const char *Vek_Uid;

/* ---- The public view of a window --------------------------------------------
 * Same size and field order as the library's VekWindow. */

typedef struct Vek_FakeWin {
    /* The macros below read these fields through a plain cast of a VekWindow. A field added, moved
       or resized here without the same change in VekWindow shifts everything after it, and the
       macros then read the wrong bytes with no diagnostic. */
    Display *display;
    VekDisplay *vekDisplay;
    int screenNum;
    Visual *visual;
    int depth;
    /* For the comm window this id is the return address of a send: VekSendCommandMessage prints it
       in hexadecimal and ReceiveCommand parses it back with base 16. CommEventFilter also compares
       it with the window of an event. */
    Window windowId;
    VekWindow *firstChild;
    VekWindow *lastChild;
    VekWindow *parent;
    /* The chain of children runs one way. To unlink a window, its predecessor has to be found by
       walking from the parent's firstChild, and lastChild needs an update when the last one goes. */
    VekWindow *nextSibling;
    VekMainWindowInfo *mainInfo;
    char *pathName;
    /* A Vek_Uid, so it may be compared by address with another Vek_Uid. Against an ordinary string
       it needs strcmp, since equal text at another address compares unequal. */
    Vek_Uid nameUid;
    Vek_Uid classUid;
    XWindowChanges windowChanges;
    unsigned int pendingChanges;
    XSetWindowAttributes attributes;
    unsigned int pendingAttributes;
    unsigned int flags;
    /* Declared void so that the library's own record types need no names here. The layout still
       matches because only the pointer's size counts. */
    void *eventHandlers;
    ClientData *bindTags;
    int bindTagCount;
    int optionLevel;
    void *selectionHandlers;
    void *geometryManager;
    ClientData geometryData;
    /* The wished size is kept apart from the size in windowChanges, so Vek_ReqWidth and Vek_Width
       can differ for the same window. Layout code has to pick the right one. */
    int requestedWidth;
    int requestedHeight;
    int internalBorder;
    void *wmInfo;
} Vek_FakeWin;

/* Window flags. */
#define VEK_WIN_MAPPED 0x1
/* The flags are single bits of one word and are combined with OR: a mapped top-level window has
   0x1 | 0x2 = 0x3. Change one bit at a time and leave the others as they are. */
#define VEK_WIN_TOP_LEVEL 0x2
#define VEK_WIN_DEAD 0x4
#define VEK_WIN_CONFIGURE_OWED 0x8
#define VEK_WIN_MARK 0x10
/* The values step from 0x10 to 0x40. Bit 0x20 has no name here, so do not take it to be free for a
   new flag. */
#define VEK_WIN_PARENT_DYING 0x40
#define VEK_WIN_COLORMAP_WINDOW 0x80

/* The cast takes any pointer, even one that is no window, without a complaint. It also does no
   null test, so the macros built on it need a valid window. */
#define Vek_FakeWinOf(w) ((Vek_FakeWin *)(w))
#define Vek_Display(w) (Vek_FakeWinOf(w)->display)
#define Vek_ScreenNumber(w) (Vek_FakeWinOf(w)->screenNum)
/* The argument is expanded twice here, so an expression with a side effect, such as a call or an
   increment, would run twice. Pass a plain variable. */
#define Vek_Screen(w) (ScreenOfDisplay(Vek_Display(w), Vek_ScreenNumber(w)))
#define Vek_Depth(w) (Vek_FakeWinOf(w)->depth)
#define Vek_Visual(w) (Vek_FakeWinOf(w)->visual)
#define Vek_WindowId(w) (Vek_FakeWinOf(w)->windowId)
#define Vek_PathName(w) (Vek_FakeWinOf(w)->pathName)
#define Vek_Name(w) (Vek_FakeWinOf(w)->nameUid)
#define Vek_Class(w) (Vek_FakeWinOf(w)->classUid)
/* This and its neighbours are lvalues. Assigning to one would change the record and make no window
   system call, so use Vek_MoveWindow, Vek_ResizeWindow or their relatives to change a window. */
#define Vek_X(w) (Vek_FakeWinOf(w)->windowChanges.x)
#define Vek_Y(w) (Vek_FakeWinOf(w)->windowChanges.y)
#define Vek_Width(w) (Vek_FakeWinOf(w)->windowChanges.width)
#define Vek_Height(w) (Vek_FakeWinOf(w)->windowChanges.height)
/* Gives the address of the live record, not a copy: writes through it change the window's data,
   and the pointer must not be kept longer than the window. */
#define Vek_Changes(w) (&Vek_FakeWinOf(w)->windowChanges)
#define Vek_Attributes(w) (&Vek_FakeWinOf(w)->attributes)
/* Yields the masked bit, not a plain truth value. With flags 0x3 this gives 1 but Vek_IsTopLevel
   gives 2, so test for nonzero and do not compare with 1 or with each other. */
#define Vek_IsMapped(w) (Vek_FakeWinOf(w)->flags & VEK_WIN_MAPPED)
#define Vek_IsTopLevel(w) (Vek_FakeWinOf(w)->flags & VEK_WIN_TOP_LEVEL)
#define Vek_ReqWidth(w) (Vek_FakeWinOf(w)->requestedWidth)
#define Vek_ReqHeight(w) (Vek_FakeWinOf(w)->requestedHeight)
#define Vek_InternalBorderWidth(w) (Vek_FakeWinOf(w)->internalBorder)
/* Code that climbs with this macro needs a null test at each step. Windows can be created without
   a parent, as SendInit does for the comm window. */
#define Vek_Parent(w) (Vek_FakeWinOf(w)->parent)
#define Vek_Colormap(w) (Vek_FakeWinOf(w)->attributes.colormap)

/* ---- Shared enumerations -------------------------------------------------- */

#define VEK_RELIEF_RAISED 1
/* The reliefs are separate bits, so one mask can test for several: groove or ridge is 8 | 16 = 24.
   The anchors below are consecutive numbers and must be compared whole. */
#define VEK_RELIEF_FLAT 2
#define VEK_RELIEF_SUNKEN 4
#define VEK_RELIEF_GROOVE 8
#define VEK_RELIEF_RIDGE 16

/* The anchors run clockwise from north in steps of an eighth turn, so the opposite of a is (a + 4)
   % 8: NE, 1, gives SW, 5. CENTER, 8, lies outside the circle and needs its own case. A
   zero-filled record means N, not CENTER. */
#define VEK_ANCHOR_N 0
#define VEK_ANCHOR_NE 1
#define VEK_ANCHOR_E 2
#define VEK_ANCHOR_SE 3
#define VEK_ANCHOR_S 4
#define VEK_ANCHOR_SW 5
#define VEK_ANCHOR_W 6
#define VEK_ANCHOR_NW 7
#define VEK_ANCHOR_CENTER 8

#define VEK_JUSTIFY_LEFT 0
/* The numbers do not follow position: right is 1 and center is 2. Zero, the value of a cleared
   record, is left. */
#define VEK_JUSTIFY_RIGHT 1
#define VEK_JUSTIFY_CENTER 2

/* Which GC of a 3-D border (Vek_3DBorderGC). */
#define VEK_3D_FLAT_GC 1
#define VEK_3D_LIGHT_GC 2
#define VEK_3D_DARK_GC 3

/* Results of Vek_GetScrollInfo. */
#define VEK_SCROLL_MOVETO 1
#define VEK_SCROLL_PAGES 2
#define VEK_SCROLL_UNITS 3
/* Failure is one more result of the same call, so a caller switches on these four values.
   Comparing the result with KEL_ERROR is not the test for it. */
#define VEK_SCROLL_ERROR 4

/* Measuring flags of the text-layout calls. */
#define VEK_MEASURE_WHOLE_WORDS 0x1
/* Bits to be joined with OR: whole words together with at least one is 0x1 | 0x2 = 0x3. */
#define VEK_MEASURE_AT_LEAST_ONE 0x2
#define VEK_MEASURE_PARTIAL_OK 0x4
#define VEK_MEASURE_NEWLINES_PLAIN 0x8
#define VEK_MEASURE_IGNORE_TABS 0x10

/* ---- The toolkit's own events ----------------------------------------------
 * Types beyond the X types 2 to 34, with their masks. */

#define VirtualEvent 35
#define ActivateNotify 36
#define DeactivateNotify 37
/* One more than the highest type, DeactivateNotify at 37, so an array of this size can be indexed
   by event type. It has to grow when a type is added. */
#define VEK_LAST_EVENT 38
/* The core X masks end at bit 24, so bits 29 and 30 do not collide with them. Both also stay below
   bit 31, the sign bit of a 32-bit long. */
#define VirtualEventMask (1L << 30)
/* No mask of its own is defined for deactivation, so a handler has to look at the event's type to
   tell the two apart. */
#define ActivateMask (1L << 29)

/* A virtual event: a key event's fields with the virtual name in place of
 * the keycode. */
typedef struct XVirtualEvent {
    /* As in the X event records, the type comes first, so it can be read before anyone knows which
       record the event is. */
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    /* XKeyEvent has an unsigned int here. Where pointers are wider than that, the two layouts part
       from this field on, and same_screen must be read through this record and not through
       XKeyEvent. */
    Vek_Uid name;
    Bool same_screen;
} XVirtualEvent;

/* An activate or deactivate event. */
typedef struct XActivateDeactivateEvent {
    /* The fields are those of XAnyEvent in the same order, so code that reads an event through
       xany, as CommEventFilter does for its display, works for these events too. */
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window window;
} XActivateDeactivateEvent;
/* Both names stand for the same record, so the C type says nothing about which event it is. The
   type field does. */
typedef XActivateDeactivateEvent XActivateEvent;
typedef XActivateDeactivateEvent XDeactivateEvent;

/* What a restrict procedure answers for an event. */
#define VEK_DEFER_EVENT 0
/* Zero is the deferring answer, so a filter that returns 0 for an event it does not care about
   postpones it. CommEventFilter relies on this: while a send waits, everything but property
   changes of the comm windows is put off, not lost. */
#define VEK_PROCESS_EVENT 1
#define VEK_DISCARD_EVENT 2

/* ---- Procedure types ------------------------------------------------------ */

typedef void(Vek_EventProc)(ClientData clientData, XEvent *eventPtr);
/* These typedefs name function types, not pointers, which is why users write a star, as in
   Vek_EventProc *proc. A procedure cannot be defined through the typedef; its parameters have to
   be written out. */
typedef int(Vek_GenericProc)(ClientData clientData, XEvent *eventPtr);
typedef int(Vek_RestrictProc)(ClientData arg, XEvent *eventPtr);
/* X reports errors late, so the procedure may run when the code that made the request has moved
   on. AppendFailureProc therefore looks its PendingSend up in the list of waiting sends before it
   writes to it; that record lives on the stack of VekSendRemote. It also accepts a null
   clientData. */
typedef int(Vek_ErrorProc)(ClientData clientData, XErrorEvent *errEventPtr);
typedef int(Vek_AppInitProc)(Kel_Interp *interp);

typedef void(Vek_GeomRequestProc)(ClientData clientData, VekWindow *window);
typedef void(Vek_GeomLostSlaveProc)(ClientData clientData, VekWindow *window);

/* The offset and maxBytes let a long value go out in pieces. With 4000 bytes a call, the second
   piece starts at offset 4000, so a handler has to be able to continue from a given offset. */
typedef int(Vek_SelectionProc)(ClientData clientData, int offset, char *buffer, int maxBytes);
typedef void(Vek_LostSelProc)(ClientData clientData);
typedef int(Vek_GetSelProc)(ClientData clientData, Kel_Interp *interp, char *portion);

/* The value belongs at widgRec + offset. widgRec is a char pointer so that the offset counts
   bytes; cast the sum to the field's real type before storing. */
typedef int(Vek_OptionParseProc)(ClientData clientData, Kel_Interp *interp, VekWindow *window,
                                 char *value, char *widgRec, int offset);
/* The result is a bare pointer, so freeProcPtr is the way to tell the caller how to free it. Text
   made on the heap needs that, while constant text does not. */
typedef char *(Vek_OptionPrintProc)(ClientData clientData, VekWindow *window, char *widgRec,
                                    int offset, Kel_FreeProc **freeProcPtr);

/* ---- Geometry managers ------------------------------------------------------ */

typedef struct Vek_GeometryManager {
    /* The record is handed over by address, and a window has a pointer field for its manager, so
       give the record static storage and not a place on the stack. */
    const char *name;                    /* for example "pack" */
    Vek_GeomRequestProc *requestProc;    /* the managed window's requested size changed */
    Vek_GeomLostSlaveProc *lostSlaveProc; /* another manager took the window */
} Vek_GeometryManager;

/* ---- Option tables ------------------------------------------------------------ */

typedef struct Vek_CustomOption {
    /* The two procedures are a pair: text made by printProc should be accepted by parseProc, or an
       option's value cannot be read and set again. Both take clientData as their first argument. */
    Vek_OptionParseProc *parseProc;
    Vek_OptionPrintProc *printProc;
    ClientData clientData;
} Vek_CustomOption;

/* One row of a widget's option table.  Tables are written to by the
 * configuration engine (flags, interned names), so they are not const. */
typedef struct Vek_ConfigSpec {
    /* One of the VEK_CONFIG_ kinds. The configuration calls get no row count, so a table has to
       end with a VEK_CONFIG_END row. */
    int type;
    /* The strings are plain char pointers, so in C++ a string literal needs a cast to go here. */
    char *argvName;
    char *dbName;
    char *dbClass;
    char *defValue;
    /* Bytes from the start of the widget record, best written with offsetof. The kind in type has
       to fit the field at that place: a VEK_CONFIG_DOUBLE row on an int field would overwrite what
       follows it, and the compiler cannot see that. */
    int offset;
    /* Holds fixed settings and bits written at run time. Widgets that share a table share those
       bits too, so read VEK_CONFIG_OPTION_SPECIFIED before the table is used for another widget. */
    int specFlags;
    Vek_CustomOption *customPtr;
} Vek_ConfigSpec;

/* Option kinds. */
#define VEK_CONFIG_BOOLEAN 1
#define VEK_CONFIG_INT 2
#define VEK_CONFIG_DOUBLE 3
#define VEK_CONFIG_STRING 4
#define VEK_CONFIG_UID 5
#define VEK_CONFIG_COLOR 6
#define VEK_CONFIG_FONT 7
#define VEK_CONFIG_BITMAP 8
#define VEK_CONFIG_BORDER 9
#define VEK_CONFIG_RELIEF 10
#define VEK_CONFIG_CURSOR 11
#define VEK_CONFIG_ACTIVE_CURSOR 12
#define VEK_CONFIG_JUSTIFY 13
#define VEK_CONFIG_ANCHOR 14
#define VEK_CONFIG_SYNONYM 15
#define VEK_CONFIG_CAP_STYLE 16
#define VEK_CONFIG_JOIN_STYLE 17
#define VEK_CONFIG_PIXELS 18
#define VEK_CONFIG_MM 19
#define VEK_CONFIG_WINDOW 20
#define VEK_CONFIG_CUSTOM 21
/* Ends a table of rows. The argument tables have an end mark with a different value, VEK_ARGV_END,
   and the two cannot stand in for each other. */
#define VEK_CONFIG_END 22

/* Row flags; bits from VEK_CONFIG_USER_BIT up are the caller's. */
#define VEK_CONFIG_COLOR_ONLY 0x1
#define VEK_CONFIG_MONO_ONLY 0x2
#define VEK_CONFIG_NULL_OK 0x4
#define VEK_CONFIG_DONT_SET_DEFAULT 0x8
#define VEK_CONFIG_OPTION_SPECIFIED 0x10
#define VEK_CONFIG_NAMES_INTERNED 0x20
/* The first bit for a widget's own use; further ones come from shifting, so the second is
   VEK_CONFIG_USER_BIT << 1 = 0x200. Bits below 0x100 belong to the toolkit, named or not. */
#define VEK_CONFIG_USER_BIT 0x100

/* Flag of Vek_ConfigureWidget: apply the given pairs only. */
#define VEK_CONFIG_ARGV_ONLY 1

/* ---- Command-line argument tables ----------------------------------------------- */

typedef struct Vek_ArgvInfo {
    const char *key;  /* the switch, NULL for a help-text row */
    int type;         /* VEK_ARGV_* */
    /* The slot has one type for very different contents. A procedure is cast to go in and has to
       be cast back before it is called, and the type field alone says what is there, so a wrong
       type leads to a wrong use of the pointer. */
    char *src;        /* a constant, a procedure or an option value, by type */
    char *dst;        /* where the result goes, by type */
    const char *help; /* one line of help text */
} Vek_ArgvInfo;

/* These numbers overlap the option kinds above: 17 is VEK_ARGV_STRING here and
   VEK_CONFIG_JOIN_STYLE there. Both are plain ints, so the compiler does not notice a constant put
   in the wrong kind of table. */
#define VEK_ARGV_CONSTANT 15
#define VEK_ARGV_INT 16
#define VEK_ARGV_STRING 17
#define VEK_ARGV_UID 18
#define VEK_ARGV_REST 19
#define VEK_ARGV_FLOAT 20
#define VEK_ARGV_FUNC 21
#define VEK_ARGV_GENFUNC 22
#define VEK_ARGV_HELP 23
#define VEK_ARGV_CONST_OPTION 24
#define VEK_ARGV_OPTION_VALUE 25
#define VEK_ARGV_OPTION_NAME_VALUE 26
#define VEK_ARGV_END 27

#define VEK_ARGV_NO_DEFAULTS 0x1
#define VEK_ARGV_NO_LEFTOVERS 0x2
#define VEK_ARGV_NO_ABBREV 0x4
#define VEK_ARGV_DONT_SKIP_FIRST_ARG 0x8

/* The procedures of VEK_ARGV_FUNC and VEK_ARGV_GENFUNC rows (src). */
typedef int(Vek_ArgvFuncProc)(char *dst, char *key, char *nextArg);
/* Unlike the procedure above, this one gets the interpreter, where it can leave a message, and an
   argument vector instead of just the next argument. */
typedef int(Vek_ArgvGenFuncProc)(char *dst, Kel_Interp *interp, char *key, int argc,
                                 char **argv);

/* ---- Images ------------------------------------------------------------------- */

typedef struct Vek_ImageType Vek_ImageType;

/* The changed area comes together with the size of the whole image, so a widget can tell a mere
   redraw from a new size that calls for a new layout. */
typedef void(Vek_ImageChangedProc)(ClientData clientData, int x, int y, int width, int height,
                                   int imageWidth, int imageHeight);
/* What this stores through masterDataPtr is the image's own data, the masterData that the get and
   delete procedures take. The master handle is the one to pass to Vek_ImageChanged. */
typedef int(Vek_ImageCreateProc)(Kel_Interp *interp, char *name, int argc, char **argv,
                                 Vek_ImageType *typePtr, Vek_ImageMaster master,
                                 ClientData *masterDataPtr);
/* Turns the data of one named image into the data of one use in a window. The returned pointer is
   the instanceData of the display and free procedures, so two uses of an image can have separate
   data. */
typedef ClientData(Vek_ImageGetProc)(VekWindow *window, ClientData masterData);
typedef void(Vek_ImageDisplayProc)(ClientData instanceData, Display *display, Drawable drawable,
                                   int imageX, int imageY, int width, int height, int drawableX,
                                   int drawableY);
typedef void(Vek_ImageFreeProc)(ClientData instanceData, Display *display);
typedef void(Vek_ImageDeleteProc)(ClientData masterData);

/* The record by which an image type registers (seven slots). */
struct Vek_ImageType {
    /* Vek_CreateImageType takes this record by address and the registry writes nextPtr, so it has
       to be writable and must stay in place after registration. With a single link it can sit in
       one list at one place only. */
    const char *name;
    Vek_ImageCreateProc *createProc;
    Vek_ImageGetProc *getProc;
    Vek_ImageDisplayProc *displayProc;
    Vek_ImageFreeProc *freeProc;
    Vek_ImageDeleteProc *deleteProc;
    Vek_ImageType *nextPtr; /* set by the registry */
};

/* A widget's use of an image (from Vek_GetImage). */
typedef struct Vek_Image {
    VekWindow *window;
    Display *display;
    Vek_ImageMaster master;
    ClientData instanceData;
    Vek_ImageChangedProc *changeProc;
    ClientData widgetClientData;
    struct Vek_Image *nextPtr;
} Vek_Image;

/* Pixels in a caller's memory. */
typedef struct Vek_PhotoImageBlock {
    /* A colour byte of pixel (x, y) is at pixelPtr + y * pitch + x * pixelSize + offset[c]. With
       pitch 300, pixelSize 3 and offsets 0, 1, 2, the green of pixel (10, 2) is at 600 + 30 + 1 =
       631. */
    unsigned char *pixelPtr;
    int width;
    int height;
    /* May be more than width * pixelSize: ten pixels of 3 bytes take 30, but rows padded to 4
       bytes have a pitch of 32. It also lets a block describe part of a larger picture. */
    int pitch;     /* bytes from one row to the next */
    int pixelSize; /* bytes from one pixel to the next */
    /* The order of the colours is free: 2, 1, 0 describes pixels stored blue first, and 0, 0, 0
       makes a single grey byte serve as all three. */
    int offset[3]; /* red, green and blue within a pixel */
} Vek_PhotoImageBlock;

typedef struct Vek_PhotoImageFormat Vek_PhotoImageFormat;

typedef int(Vek_ImageFileMatchProc)(FILE *f, char *fileName, char *formatString, int *widthPtr,
                                    int *heightPtr);
typedef int(Vek_ImageStringMatchProc)(char *string, char *formatString, int *widthPtr,
                                      int *heightPtr);
/* One width and height serve both source and destination, so a reader crops but does not scale.
   With srcX 10 and width 20 it takes source columns 10 to 29 and puts them at destX onwards. */
typedef int(Vek_ImageFileReadProc)(Kel_Interp *interp, FILE *f, char *fileName,
                                   char *formatString, Vek_PhotoHandle imageHandle, int destX,
                                   int destY, int width, int height, int srcX, int srcY);
typedef int(Vek_ImageStringReadProc)(Kel_Interp *interp, char *string, char *formatString,
                                     Vek_PhotoHandle imageHandle, int destX, int destY,
                                     int width, int height, int srcX, int srcY);
typedef int(Vek_ImageFileWriteProc)(Kel_Interp *interp, char *fileName, char *formatString,
                                    Vek_PhotoImageBlock *blockPtr);
typedef int(Vek_ImageStringWriteProc)(Kel_Interp *interp, Kel_DString *dataPtr,
                                      char *formatString, Vek_PhotoImageBlock *blockPtr);

/* A photo file format (eight slots). */
struct Vek_PhotoImageFormat {
    const char *name;
    Vek_ImageFileMatchProc *fileMatchProc;
    Vek_ImageStringMatchProc *stringMatchProc;
    Vek_ImageFileReadProc *fileReadProc;
    Vek_ImageStringReadProc *stringReadProc;
    Vek_ImageFileWriteProc *fileWriteProc;
    Vek_ImageStringWriteProc *stringWriteProc;
    Vek_PhotoImageFormat *nextPtr; /* set by the registry */
};

/* ---- Canvas item types --------------------------------------------------------- */

typedef struct Vek_ItemType Vek_ItemType;

/* The header at the start of every canvas item record. */
typedef struct Vek_Item {
    /* This header has to be the first member of an item type's record, because item procedures
       receive a Vek_Item pointer and cast it to their own type. */
    int id;
    struct Vek_Item *nextItem;
    Vek_Uid staticTagSpace[3];
    /* Points to the array in use, with room for tagSpace tags of which numTags are filled; the
       header itself has room for three. Tags are Vek_Uids, so they are compared by address. */
    Vek_Uid *tags;
    int tagSpace;
    int numTags;
    Vek_ItemType *itemType;
    /* Since x2 and y2 are outside, the width is x2 - x1 with no 1 added: x1 = 10 and x2 = 20 cover
       columns 10 to 19. Two boxes that merely touch do not overlap, so compare with < and not <=. */
    int x1, y1, x2, y2; /* bounding box; x2 and y2 just outside the item */
} Vek_Item;

typedef int(Vek_ItemCreateProc)(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr,
                                int argc, char **argv);
typedef int(Vek_ItemConfigureProc)(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr,
                                   int argc, char **argv, int flags);
typedef int(Vek_ItemCoordProc)(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr,
                               int argc, char **argv);
typedef void(Vek_ItemDeleteProc)(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display);
/* The item's coordinates are not positions in dst. Convert them with Vek_CanvasDrawableCoords;
   Vek_CanvasWindowCoords is for places in the window. */
typedef void(Vek_ItemDisplayProc)(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display,
                                  Drawable dst, int x, int y, int width, int height);
typedef double(Vek_ItemPointProc)(Vek_Canvas canvas, Vek_Item *itemPtr, double *pointPtr);
typedef int(Vek_ItemAreaProc)(Vek_Canvas canvas, Vek_Item *itemPtr, double *rectPtr);
typedef int(Vek_ItemPostscriptProc)(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr,
                                    int prepass);
/* Scaling moves a coordinate to origin + scale * (old - origin): with origin 10 and factor 2, 15
   becomes 20 while 10 stays put. The bounding box has to follow the new coordinates. */
typedef void(Vek_ItemScaleProc)(Vek_Canvas canvas, Vek_Item *itemPtr, double originX,
                                double originY, double scaleX, double scaleY);
typedef void(Vek_ItemTranslateProc)(Vek_Canvas canvas, Vek_Item *itemPtr, double deltaX,
                                    double deltaY);
typedef int(Vek_ItemIndexProc)(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr,
                               char *indexString, int *indexPtr);
typedef void(Vek_ItemCursorProc)(Vek_Canvas canvas, Vek_Item *itemPtr, int index);
typedef int(Vek_ItemSelectionProc)(Vek_Canvas canvas, Vek_Item *itemPtr, int offset,
                                   char *buffer, int maxBytes);
typedef void(Vek_ItemInsertProc)(Vek_Canvas canvas, Vek_Item *itemPtr, int beforeThis,
                                 char *string);
typedef void(Vek_ItemDCharsProc)(Vek_Canvas canvas, Vek_Item *itemPtr, int first, int last);

/* The record of an item type (twenty slots). */
struct Vek_ItemType {
    const char *name;
    /* The size of the type's whole record, header included. With sizeof(Vek_Item) here there would
       be no room for the type's own fields. */
    int itemSize;
    Vek_ItemCreateProc *createProc;
    Vek_ConfigSpec *configSpecs;
    Vek_ItemConfigureProc *configureProc;
    Vek_ItemCoordProc *coordsProc;
    Vek_ItemDeleteProc *deleteProc;
    Vek_ItemDisplayProc *displayProc;
    int alwaysRedraw;
    Vek_ItemPointProc *pointProc;
    Vek_ItemAreaProc *areaProc;
    Vek_ItemPostscriptProc *postscriptProc;
    Vek_ItemScaleProc *scaleProc;
    Vek_ItemTranslateProc *moveProc;
    Vek_ItemIndexProc *indexProc;
    Vek_ItemCursorProc *icursorProc;
    Vek_ItemSelectionProc *selectionProc;
    Vek_ItemInsertProc *insertProc;
    Vek_ItemDCharsProc *dcharsProc;
    /* The link is inside the record, so a type has to be writable and must stay in place as long
       as it is registered. */
    Vek_ItemType *nextType; /* set by the registry */
};

/* What text-like items share with their canvas. */
typedef struct Vek_CanvasTextInfo {
    Vek_3DBorder selBorder;
    int selBorderWidth;
    XColor *selForeground;
    /* The selection bounds belong to the item named here. Another text item that used selectFirst
       and selectLast without comparing this pointer with itself would show a selection it does not
       have. */
    Vek_Item *selItem;
    int selectFirst;
    int selectLast;
    Vek_Item *anchorItem;
    int selectAnchor;
    Vek_3DBorder insertBorder;
    int insertWidth;
    int insertBorderWidth;
    /* An item compares this with itself before it draws an insertion cursor; gotFocus and cursorOn
       describe the canvas and say nothing about which item is meant. */
    Vek_Item *focusItem;
    int gotFocus;
    int cursorOn;
} Vek_CanvasTextInfo;

/* ---- Exported data ------------------------------------------------------------ */

extern Vek_Uid vekActiveUid;   /* "active" */
/* Compare these by address with strings that came from Vek_GetUid. A literal with the same text is
   a different pointer and would not match. */
extern Vek_Uid vekDisabledUid; /* "disabled" */
extern Vek_Uid vekNormalUid;   /* "normal" */

/* ---- Windows -------------------------------------------------------------------- */

VekWindow *Vek_CreateWindow(Kel_Interp *interp, VekWindow *parent, const char *name,
                            const char *screenName);
VekWindow *Vek_CreateWindowFromPath(Kel_Interp *interp, VekWindow *anyWindow,
                                    const char *pathName, const char *screenName);
void Vek_DestroyWindow(VekWindow *window);
/* SendInit sets the override-redirect attribute and the property handler before this call, so no
   property change of the new window can come before its handler is there. */
void Vek_MakeWindowExist(VekWindow *window);
void Vek_MapWindow(VekWindow *window);
void Vek_UnmapWindow(VekWindow *window);
/* The mask says which fields of valuePtr count, so the rest may stay unset: CWX | CWWidth is 1 | 4
   = 5 and leaves y, height and the others alone. */
void Vek_ConfigureWindow(VekWindow *window, unsigned int valueMask, XWindowChanges *valuePtr);
void Vek_MoveWindow(VekWindow *window, int x, int y);
void Vek_ResizeWindow(VekWindow *window, int width, int height);
void Vek_MoveResizeWindow(VekWindow *window, int x, int y, int width, int height);
void Vek_SetWindowBorderWidth(VekWindow *window, int width);
/* Takes the attribute masks, which are a different set from those of Vek_ConfigureWindow: bit 0 is
   CWBackPixmap here and CWX there, so mixing them changes the wrong thing. */
void Vek_ChangeWindowAttributes(VekWindow *window, unsigned long valueMask,
                                XSetWindowAttributes *attsPtr);
void Vek_SetWindowBackground(VekWindow *window, unsigned long pixel);
void Vek_SetWindowBackgroundPixmap(VekWindow *window, Pixmap pixmap);
void Vek_SetWindowBorder(VekWindow *window, unsigned long pixel);
void Vek_SetWindowBorderPixmap(VekWindow *window, Pixmap pixmap);
void Vek_DefineCursor(VekWindow *window, Cursor cursor);
void Vek_UndefineCursor(VekWindow *window);
void Vek_SetWindowColormap(VekWindow *window, Colormap colormap);
/* Visual, depth and colormap have to fit together, or X answers the window's creation with
   BadMatch. X cannot change the visual of an existing window, so call this early and check the
   result. */
int Vek_SetWindowVisual(VekWindow *window, Visual *visual, int depth, Colormap colormap);
void Vek_SetClass(VekWindow *window, const char *className);
int Vek_RestackWindow(VekWindow *window, int aboveOrBelow, VekWindow *other);
/* Test the result for null. Vek_SendCmd then returns KEL_ERROR without a message of its own, so it
   counts on this call to leave one in the interpreter. */
VekWindow *Vek_NameToWindow(Kel_Interp *interp, const char *pathName, VekWindow *reference);
VekWindow *Vek_IdToWindow(Display *display, Window windowId);
const char *Vek_DisplayName(VekWindow *window);
VekWindow *Vek_MainWindow(Kel_Interp *interp);
int Vek_StrictMotif(VekWindow *window);
int Vek_GetNumMainWindows(void);
void Vek_GetRootCoords(VekWindow *window, int *xPtr, int *yPtr);
VekWindow *Vek_CoordsToWindow(int rootX, int rootY, VekWindow *window);
void Vek_GetVRootGeometry(VekWindow *window, int *xPtr, int *yPtr, int *widthPtr,
                          int *heightPtr);
void Vek_MoveToplevelWindow(VekWindow *window, int x, int y);
void Vek_SetGrid(VekWindow *window, int reqWidth, int reqHeight, int widthInc, int heightInc);
void Vek_UnsetGrid(VekWindow *window);

/* ---- Geometry management ------------------------------------------------------ */

void Vek_ManageGeometry(VekWindow *window, Vek_GeometryManager *mgrPtr, ClientData clientData);
void Vek_GeometryRequest(VekWindow *window, int reqWidth, int reqHeight);
void Vek_SetInternalBorder(VekWindow *window, int width);
void Vek_MaintainGeometry(VekWindow *slave, VekWindow *master, int x, int y, int width,
                          int height);
void Vek_UnmaintainGeometry(VekWindow *slave, VekWindow *master);

/* ---- Events ---------------------------------------------------------------------- */

void Vek_CreateEventHandler(VekWindow *window, unsigned long mask, Vek_EventProc *proc,
                            ClientData clientData);
/* Repeat the window, mask, procedure and clientData of the creating call. The same procedure can
   be in use with other data, as CommPropertyProc is once for each display. */
void Vek_DeleteEventHandler(VekWindow *window, unsigned long mask, Vek_EventProc *proc,
                            ClientData clientData);
void Vek_CreateGenericHandler(Vek_GenericProc *proc, ClientData clientData);
void Vek_DeleteGenericHandler(Vek_GenericProc *proc, ClientData clientData);
void Vek_HandleEvent(XEvent *eventPtr);
void Vek_QueueWindowEvent(XEvent *eventPtr, int position);
/* Returns the filter in force before and stores its argument, and the caller has to put both back.
   VekSendRemote does so after its wait; as a send can start inside another one's wait, leaving its
   own filter in place would keep deferring events. */
Vek_RestrictProc *Vek_RestrictEvents(Vek_RestrictProc *proc, ClientData arg,
                                     ClientData *prevArgPtr);
/* AppendCommProperty and IsLiveApplication pass -1 for error, request and minorCode to cover
   whatever error comes. IsLiveApplication gives no procedure, which swallows the errors, as a
   vanished window is an ordinary case there. */
Vek_ErrorHandler Vek_CreateErrorHandler(Display *display, int error, int request, int minorCode,
                                        Vek_ErrorProc *errorProc, ClientData clientData);
void Vek_DeleteErrorHandler(Vek_ErrorHandler handler);

/* ---- Bindings ---------------------------------------------------------------------- */

Vek_BindingTable Vek_CreateBindingTable(Kel_Interp *interp);
void Vek_DeleteBindingTable(Vek_BindingTable bindingTable);
unsigned long Vek_CreateBinding(Kel_Interp *interp, Vek_BindingTable bindingTable,
                                ClientData object, char *eventString, char *command, int append);
int Vek_DeleteBinding(Kel_Interp *interp, Vek_BindingTable bindingTable, ClientData object,
                      char *eventString);
char *Vek_GetBinding(Kel_Interp *interp, Vek_BindingTable bindingTable, ClientData object,
                     char *eventString);
int Vek_GetAllBindings(Kel_Interp *interp, Vek_BindingTable bindingTable, ClientData object);
void Vek_DeleteAllBindings(Vek_BindingTable bindingTable, ClientData object);
/* The objects are ClientData, the type of a window's bindTags. Names used as objects have to be
   Vek_Uids, because a pointer to equal text elsewhere is another object. */
void Vek_BindEvent(Vek_BindingTable bindingTable, XEvent *eventPtr, VekWindow *window,
                   int numObjects, ClientData *objectPtr);

/* ---- Focus and grabs ------------------------------------------------------------------ */

int Vek_Grab(Kel_Interp *interp, VekWindow *window, int grabGlobal);
void Vek_Ungrab(VekWindow *window);

/* ---- Option database and configuration ----------------------------------------------- */

void Vek_AddOption(VekWindow *window, char *name, char *value, int priority);
Vek_Uid Vek_GetOption(VekWindow *window, const char *name, const char *className);
/* flags belongs to the call, not to the rows: VEK_CONFIG_ARGV_ONLY is 1, the same number as
   VEK_CONFIG_COLOR_ONLY, so the two sets must not be mixed. */
int Vek_ConfigureWidget(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs, int argc,
                        char **argv, char *widgRec, int flags);
int Vek_ConfigureInfo(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs,
                      char *widgRec, char *argvName, int flags);
int Vek_ConfigureValue(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs,
                       char *widgRec, char *argvName, int flags);
/* Wants the Display and not the window. A widget that cleans up after its window is destroyed has
   to save the display beforehand. */
void Vek_FreeOptions(Vek_ConfigSpec *specs, char *widgRec, Display *display, int needFlags);
/* The count is passed by address because parsing can shorten the argument list. Use the new count
   afterwards, not the old one. */
int Vek_ParseArgv(Kel_Interp *interp, VekWindow *window, int *argcPtr, char **argv,
                  Vek_ArgvInfo *argTable, int flags);

/* ---- Values from text and back ---------------------------------------------------------- */

int Vek_GetAnchor(Kel_Interp *interp, const char *string, int *anchorPtr);
const char *Vek_NameOfAnchor(int anchor);
int Vek_GetJustify(Kel_Interp *interp, const char *string, int *justifyPtr);
const char *Vek_NameOfJustify(int justify);
int Vek_GetJoinStyle(Kel_Interp *interp, const char *string, int *joinPtr);
const char *Vek_NameOfJoinStyle(int join);
int Vek_GetCapStyle(Kel_Interp *interp, const char *string, int *capPtr);
const char *Vek_NameOfCapStyle(int cap);
int Vek_GetRelief(Kel_Interp *interp, const char *string, int *reliefPtr);
const char *Vek_NameOfRelief(int relief);
int Vek_GetPixels(Kel_Interp *interp, VekWindow *window, const char *string, int *intPtr);
int Vek_GetScreenMM(Kel_Interp *interp, VekWindow *window, const char *string,
                    double *doublePtr);
int Vek_GetScrollInfo(Kel_Interp *interp, int argc, char **argv, double *dblPtr, int *intPtr);
void Vek_DrawFocusHighlight(VekWindow *window, GC gc, int width, Drawable drawable);

/* ---- Resources ------------------------------------------------------------------------- */

Vek_Uid Vek_GetUid(const char *string);

/* The name has to come from Vek_GetUid. Vek_Uid is just a const char pointer, so the compiler
   accepts an ordinary string here without a warning. Match each colour obtained with one
   Vek_FreeColor. */
XColor *Vek_GetColor(Kel_Interp *interp, VekWindow *window, Vek_Uid name);
XColor *Vek_GetColorByValue(VekWindow *window, XColor *colorPtr);
const char *Vek_NameOfColor(XColor *colorPtr);
GC Vek_GCForColor(XColor *colorPtr, Drawable drawable);
void Vek_FreeColor(XColor *colorPtr);

/* Borders are reference-counted, so each successful call needs one Vek_Free3DBorder. One too few
   keeps the border for good, and one too many takes it from another user. */
Vek_3DBorder Vek_Get3DBorder(Kel_Interp *interp, VekWindow *window, Vek_Uid colorName);
void Vek_Free3DBorder(Vek_3DBorder border);
const char *Vek_NameOf3DBorder(Vek_3DBorder border);
XColor *Vek_3DBorderColor(Vek_3DBorder border);
GC Vek_3DBorderGC(VekWindow *window, Vek_3DBorder border, int which);
void Vek_SetBackgroundFromBorder(VekWindow *window, Vek_3DBorder border);
void Vek_Draw3DRectangle(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int borderWidth, int relief);
void Vek_Fill3DRectangle(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int borderWidth, int relief);
void Vek_Draw3DPolygon(VekWindow *window, Drawable drawable, Vek_3DBorder border,
                       XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
void Vek_Fill3DPolygon(VekWindow *window, Drawable drawable, Vek_3DBorder border,
                       XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
void Vek_3DVerticalBevel(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x, int y,
                         int width, int height, int leftBevel, int relief);
void Vek_3DHorizontalBevel(VekWindow *window, Drawable drawable, Vek_3DBorder border, int x,
                           int y, int width, int height, int leftIn, int rightIn, int topBevel,
                           int relief);

XFontStruct *Vek_GetFontStruct(Kel_Interp *interp, VekWindow *window, Vek_Uid name);
const char *Vek_NameOfFontStruct(XFontStruct *fontStructPtr);
void Vek_FreeFontStruct(XFontStruct *fontStructPtr);

/* As with Vek_ConfigureWindow, the mask picks the fields of valuePtr that count. Give the GC back
   with Vek_FreeGC and not with XFreeGC, which would go past the toolkit's own bookkeeping. */
GC Vek_GetGC(VekWindow *window, unsigned long valueMask, XGCValues *valuePtr);
void Vek_FreeGC(Display *display, GC gc);

Pixmap Vek_GetBitmap(Kel_Interp *interp, VekWindow *window, Vek_Uid string);
/* No length is passed, so source must hold the full picture. X bitmap data pads a row to whole
   bytes: 10 pixels take 2 bytes, and 8 such rows take 16. */
int Vek_DefineBitmap(Kel_Interp *interp, Vek_Uid name, char *source, int width, int height);
Pixmap Vek_GetBitmapFromData(Kel_Interp *interp, VekWindow *window, char *source, int width,
                             int height);
Vek_Uid Vek_NameOfBitmap(Display *display, Pixmap bitmap);
void Vek_SizeOfBitmap(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr);
void Vek_FreeBitmap(Display *display, Pixmap bitmap);

Cursor Vek_GetCursor(Kel_Interp *interp, VekWindow *window, Vek_Uid string);
Cursor Vek_GetCursorFromData(Kel_Interp *interp, VekWindow *window, char *source, char *mask,
                             int width, int height, int xHot, int yHot, Vek_Uid fg, Vek_Uid bg);
const char *Vek_NameOfCursor(Display *display, Cursor cursor);
void Vek_FreeCursor(Display *display, Cursor cursor);

/* Atoms belong to one X server, so the window is needed to choose the display. SendInit keeps its
   atoms in the VekDisplay for that reason, and an atom must not be used on another display. */
Atom Vek_InternAtom(VekWindow *window, const char *name);
const char *Vek_GetAtomName(VekWindow *window, Atom atom);

/* The depth and colormap come back through the pointers and belong to the returned visual. Pass
   the three on together to Vek_SetWindowVisual. */
Visual *Vek_GetVisual(Kel_Interp *interp, VekWindow *window, char *string, int *depthPtr,
                      Colormap *colormapPtr);
Colormap Vek_GetColormap(Kel_Interp *interp, VekWindow *window, char *string);
void Vek_FreeColormap(Display *display, Colormap colormap);
void Vek_PreserveColormap(Display *display, Colormap colormap);

Pixmap Vek_GetPixmap(Display *display, Drawable drawable, int width, int height, int depth);
void Vek_FreePixmap(Display *display, Pixmap pixmap);
void Vek_FreeXId(Display *display, XID xid);

/* ---- Images ----------------------------------------------------------------------------- */

void Vek_CreateImageType(Vek_ImageType *typePtr);
Vek_Image *Vek_GetImage(Kel_Interp *interp, VekWindow *window, const char *name,
                        Vek_ImageChangedProc *changeProc, ClientData clientData);
void Vek_FreeImage(Vek_Image *image);
void Vek_RedrawImage(Vek_Image *image, int imageX, int imageY, int width, int height,
                     Drawable drawable, int drawableX, int drawableY);
void Vek_SizeOfImage(Vek_Image *image, int *widthPtr, int *heightPtr);
/* Called by an image type with the master handle its create procedure received. The numbers are
   those of Vek_ImageChangedProc: first the changed area, then the size of the whole image. */
void Vek_ImageChanged(Vek_ImageMaster master, int x, int y, int width, int height,
                      int imageWidth, int imageHeight);
const char *Vek_NameOfImage(Vek_ImageMaster master);
void Vek_DeleteImage(Kel_Interp *interp, const char *name);

void Vek_CreatePhotoImageFormat(Vek_PhotoImageFormat *formatPtr);
Vek_PhotoHandle Vek_FindPhoto(const char *imageName);
void Vek_PhotoPutBlock(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr, int x, int y,
                       int width, int height);
/* Subsampling skips pixels and zooming repeats them, so both together give fractional scales: 10
   columns with subsampleX 2 leave 5, and zoomX 3 makes 15 of them. */
void Vek_PhotoPutZoomedBlock(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr, int x, int y,
                             int width, int height, int zoomX, int zoomY, int subsampleX,
                             int subsampleY);
void Vek_PhotoBlank(Vek_PhotoHandle handle);
void Vek_PhotoExpand(Vek_PhotoHandle handle, int width, int height);
void Vek_PhotoGetSize(Vek_PhotoHandle handle, int *widthPtr, int *heightPtr);
void Vek_PhotoSetSize(Vek_PhotoHandle handle, int width, int height);
int Vek_PhotoGetImage(Vek_PhotoHandle handle, Vek_PhotoImageBlock *blockPtr);

/* ---- Selection and clipboard ----------------------------------------------------------- */

void Vek_CreateSelHandler(VekWindow *window, Atom selection, Atom target, Vek_SelectionProc *proc,
                          ClientData clientData, Atom format);
void Vek_DeleteSelHandler(VekWindow *window, Atom selection, Atom target);
void Vek_OwnSelection(VekWindow *window, Atom selection, Vek_LostSelProc *proc,
                      ClientData clientData);
void Vek_ClearSelection(VekWindow *window, Atom selection);
int Vek_GetSelection(Kel_Interp *interp, VekWindow *window, Atom selection, Atom target,
                     Vek_GetSelProc *proc, ClientData clientData);
int Vek_ClipboardClear(Kel_Interp *interp, VekWindow *window);
int Vek_ClipboardAppend(Kel_Interp *interp, VekWindow *window, Atom type, Atom format,
                        char *buffer);

/* ---- Applications and send ----------------------------------------------------------------- */

const char *Vek_SetAppName(VekWindow *window, const char *name);

/* ---- Canvas services for item types ------------------------------------------------------ */

void Vek_CreateItemType(Vek_ItemType *typePtr);
Vek_ItemType *Vek_GetItemTypes(void);
VekWindow *Vek_CanvasVekwin(Vek_Canvas canvas);
/* The results are shorts, as in an XPoint, and reach no further than 32767, while canvas
   coordinates are doubles. */
void Vek_CanvasDrawableCoords(Vek_Canvas canvas, double x, double y, short *drawableXPtr,
                              short *drawableYPtr);
void Vek_CanvasWindowCoords(Vek_Canvas canvas, double x, double y, short *screenXPtr,
                            short *screenYPtr);
int Vek_CanvasGetCoord(Kel_Interp *interp, Vek_Canvas canvas, char *string, double *doublePtr);
void Vek_CanvasSetStippleOrigin(Vek_Canvas canvas, GC gc);
/* Hands out a pointer and not a copy, so the items of a canvas see one shared record, and what one
   writes the others read. */
Vek_CanvasTextInfo *Vek_CanvasGetTextInfo(Vek_Canvas canvas);
void Vek_CanvasEventuallyRedraw(Vek_Canvas canvas, int x1, int y1, int x2, int y2);
/* Has the shape of Vek_OptionParseProc, and the next one that of Vek_OptionPrintProc, so an item
   type can put the two into a Vek_CustomOption for its tags row. */
int Vek_CanvasTagsParseProc(ClientData clientData, Kel_Interp *interp, VekWindow *window,
                            char *value, char *widgRec, int offset);
char *Vek_CanvasTagsPrintProc(ClientData clientData, VekWindow *window, char *widgRec,
                              int offset, Kel_FreeProc **freeProcPtr);
/* PostScript's y axis points up and the canvas's points down, so y values have to pass through
   here on output or the picture comes out upside down. */
double Vek_CanvasPsY(Vek_Canvas canvas, double y);
int Vek_CanvasPsColor(Kel_Interp *interp, Vek_Canvas canvas, XColor *colorPtr);
int Vek_CanvasPsFont(Kel_Interp *interp, Vek_Canvas canvas, XFontStruct *fontStructPtr);
int Vek_CanvasPsBitmap(Kel_Interp *interp, Vek_Canvas canvas, Pixmap bitmap, int startX,
                       int startY, int width, int height);
int Vek_CanvasPsStipple(Kel_Interp *interp, Vek_Canvas canvas, Pixmap bitmap);
/* coordPtr holds x and y in turn, so it needs 2 * numPoints doubles: 3 points take 6. */
void Vek_CanvasPsPath(Kel_Interp *interp, Vek_Canvas canvas, double *coordPtr, int numPoints);

/* ---- Start-up, main program and console --------------------------------------------------- */

int Vek_Init(Kel_Interp *interp);
#if defined(__GNUC__)
/* Promises that Vek_Main does not come back. The compiler may drop code after the call, so put no
   cleanup there, and its body must not return on any path. */
__attribute__((noreturn))
#endif
void Vek_Main(int argc, char **argv, Vek_AppInitProc *appInitProc);
void Vek_MainLoop(void);
void VekConsoleCreate(void);
int VekConsoleInit(Kel_Interp *interp);

#ifdef __cplusplus
}
#endif

#endif /* VEK_H */
