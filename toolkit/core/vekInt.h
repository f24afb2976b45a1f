/*
 * vekInt.h -- records and calls shared inside the vek42 library.
 *
 * The window record, the display and application records, the handler
 * records of events, selections and X errors, the resource records that
 * more than one module reads, the built-in command table, and every call
 * that one module of the core, the widgets or the port makes into another.
 *
 * Invariants every module may rely on:
 * - A VekWindow is one Kel_Alloc block with the layout of Vek_FakeWin; it is
 *   freed at the end of Vek_DestroyWindow and never earlier.  VEK_WIN_DEAD
 *   is set before anything else happens to a dying window.
 * - VekDisplay records are never freed; vekDisplayList holds them newest
 *   first.
 * - A VekMainWindowInfo lives until its last window is destroyed (refCount).
 * - Identifiers (windows, pixmaps, GCs, cursors, colormaps) are opaque to the
 *   core: it keeps them and hands them back to the port.
 */
#ifndef VEKINT_H
#define VEKINT_H

#include "kelLength.h" /* the largest length of a string: results and messages keep within it */
#include "vek.h"

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records owned by other modules, known by name here --------------------- */

struct VekWmInfo;            /* the window manager's record of a top-level (port) */
struct VekVirtualEventTable; /* an application's virtual events */
struct VekToplevelFocus;     /* focus record of a top-level */
struct OptionArray;          /* a node of the option database */
struct VekWindowEvent;       /* a queued window event */

/* ---- Event handlers -------------------------------------------------------------- */

/* An event handler of a window; the window's list is in order of creation. */
typedef struct VekEventHandler {
    unsigned long mask;
    Vek_EventProc *proc;
    ClientData clientData;
    struct VekEventHandler *next;
} VekEventHandler;

/* ---- Selections ------------------------------------------------------------------------ */

/* A selection handler of a window, for one selection and target; newest first. */
typedef struct VekSelHandler {
    Atom selection;
    Atom target;
    Atom format;
    Vek_SelectionProc *proc;
    ClientData clientData;
    int size; /* 8 for STRING, else 32 */
    struct VekSelHandler *next;
} VekSelHandler;

/* A selection owned by a window of this process, per display. */
typedef struct VekSelOwnerInfo {
    Atom selection;
    VekWindow *owner;
    unsigned long serial;
    Time time;
    Vek_LostSelProc *clearProc;
    ClientData clearData;
    struct VekSelOwnerInfo *next;
} VekSelOwnerInfo;

/* The clipboard's data: targets per display, each a chain of buffers. */
typedef struct VekClipboardBuffer {
    char *buffer;
    long length;
    struct VekClipboardBuffer *next;
} VekClipboardBuffer;

typedef struct VekClipboardTarget {
    Atom type;
    Atom format;
    VekClipboardBuffer *firstBufferPtr;
    VekClipboardBuffer *lastBufferPtr;
    struct VekClipboardTarget *next;
} VekClipboardTarget;

/* ---- X error handlers ------------------------------------------------------------------- */

/* An error handler of a display: open while lastRequest is -1, then closed on
 * the serial range it covered; the list is newest first. */
typedef struct VekErrorHandler {
    VekDisplay *vekDisplay;
    unsigned long firstRequest;
    unsigned long lastRequest; /* (unsigned long)-1 while open */
    int error;                 /* -1 matches any */
    int request;
    int minorCode;
    Vek_ErrorProc *errorProc;
    ClientData clientData;
    struct VekErrorHandler *next;
} VekErrorHandler;

/* ---- Colormaps shared by windows -------------------------------------------------------- */

typedef struct VekSharedColormap {
    Colormap colormap;
    Visual *visual;
    int refCount;
    int shareable;
    struct VekSharedColormap *next;
} VekSharedColormap;

typedef struct VekStressedCmap {
    Colormap colormap;
    int numColors;
    XColor *colorPtr;
    struct VekStressedCmap *next;
} VekStressedCmap;

/* ---- Displays ------------------------------------------------------------------------------- */

struct VekDisplay {
    Display *display;
    struct VekDisplay *next;
    char *name; /* without a screen suffix; own copy */
    Time lastEventTime;

    /* Modifier information of the binding engine. */
    int modifierInfoStale;
    unsigned int modeSwitchMask;
    unsigned int metaMask;
    unsigned int altMask;
    int lockUsage; /* 0 ignore, 1 caps lock, 2 shift lock */
    int modifierKeyCount;
    KeyCode *modifierKeys;

    /* X error handlers. */
    VekErrorHandler *errorHandlers;
    int errorHandlerDeletes;

    /* Send: the communication window and its atoms. */
    VekWindow *commWindow;
    Atom commProperty;
    Atom registryProperty;
    Atom appNameProperty;

    /* Selections owned in this process and the selection atoms. */
    VekSelOwnerInfo *selectionInfo;
    Atom multipleAtom;
    Atom incrAtom;
    Atom targetsAtom;
    Atom timestampAtom;
    Atom textAtom;
    Atom compoundTextAtom;
    Atom applicationAtom;
    Atom windowAtom;
    Atom clipboardAtom;

    /* The clipboard. */
    VekWindow *clipWindow;
    int clipboardActive;
    VekMainWindowInfo *clipboardAppPtr;
    VekClipboardTarget *clipTargetPtr;

    /* Atoms: name to atom and atom to name. */
    int atomInit;
    Kel_HashTable nameTable;
    Kel_HashTable atomTable;

    /* Grabs. */
    VekWindow *eventualGrabWindow;
    VekWindow *grabWindow;
    VekWindow *buttonGrabWindow;
    VekWindow *pointerWindow;
    int grabFlags;

    int destroyNesting;
    VekSharedColormap *sharedColormaps;

    /* Focus. */
    VekWindow *focusWindow;
    VekWindow *implicitFocusWindow;
    VekWindow *focusOnMapWindow;
    int forceFocus;

    VekStressedCmap *stressedColormaps;
    struct VekWindowEvent *delayedMotion;
    Kel_HashTable windowTable; /* one-word keys: window id to VekWindow */
};

/* Grab flags of a display. */
#define VEK_GRAB_GLOBAL 1
#define VEK_GRAB_TEMP_GLOBAL 4

/* Positions of a window relative to a grab (VekGrabState). */
#define VEK_GRAB_NONE 0
#define VEK_GRAB_INSIDE 1
#define VEK_GRAB_ANCESTOR 2
#define VEK_GRAB_OUTSIDE 3

/* The send_event values of the focus events and of the crossing events of
 * grabs that the toolkit makes itself (neither 0, 1 nor the port's -1). */
#define VEK_FOCUS_EVENT_TAG 0x547f0c05
#define VEK_GRAB_EVENT_TAG 0x147322b7

/* ---- Applications ------------------------------------------------------------------------------- */

struct VekMainWindowInfo {
    int refCount; /* live windows of the application */
    VekWindow *mainWindow;
    Kel_Interp *interp;
    Kel_HashTable nameTable; /* path name to VekWindow */
    Vek_BindingTable bindingTable;
    struct VekVirtualEventTable *virtualEvents;
    struct VekToplevelFocus *focusList;
    unsigned long focusSerial;
    VekWindow *lastFocus;
    struct OptionArray *optionRoot;
    Kel_HashTable imageTable; /* image name to image master */
    int strictMotif;
    struct VekMainWindowInfo *next;
};

/* ---- Windows -------------------------------------------------------------------------------------- */

/* The window record; same size and field order as Vek_FakeWin. */
struct VekWindow {
    Display *display;
    VekDisplay *vekDisplay;
    int screenNum;
    Visual *visual;
    int depth;
    Window windowId;
    VekWindow *firstChild;
    VekWindow *lastChild;
    VekWindow *parent;
    VekWindow *nextSibling;
    VekMainWindowInfo *mainInfo;
    char *pathName;
    Vek_Uid nameUid;
    Vek_Uid classUid;
    XWindowChanges windowChanges;
    unsigned int pendingChanges;
    XSetWindowAttributes attributes;
    unsigned int pendingAttributes;
    unsigned int flags;
    VekEventHandler *eventHandlers;
    ClientData *bindTags;
    int bindTagCount;
    int optionLevel;
    VekSelHandler *selectionHandlers;
    Vek_GeometryManager *geometryManager;
    ClientData geometryData;
    int requestedWidth;
    int requestedHeight;
    int internalBorder;
    struct VekWmInfo *wmInfo;
};

/* ---- Queued window events ---------------------------------------------------------------------- */

/* A window event on the language's event queue: the queue's header, then a
 * copy of the event. */
typedef struct VekWindowEvent {
    Kel_Event header;
    XEvent event;
} VekWindowEvent;

/* ---- Resources shared between modules ------------------------------------------------------------ */

/* The header at the start of every cursor record of the port; cursor is the
 * record's own address. */
typedef struct VekCursor {
    Cursor cursor;
    int refCount;
    Kel_HashTable *otherTable;
    Kel_HashEntry *hashPtr;
} VekCursor;

/* The record behind every colour of the colour cache; callers use its head
 * as an XColor. */
typedef struct VekColor {
    XColor color;
    int magic; /* VEK_COLOR_MAGIC while valid */
    GC gc;
    Screen *screen;
    Colormap colormap;
    Visual *visual;
    int refCount;
    Kel_HashTable *tablePtr;
    Kel_HashEntry *hashPtr;
} VekColor;

#define VEK_COLOR_MAGIC 0x46140277

/* A 3-D border. */
struct VekBorder {
    Screen *screen;
    Visual *visual;
    int depth;
    Colormap colormap;
    int refCount;
    XColor *bgColorPtr;
    XColor *darkColorPtr;
    XColor *lightColorPtr;
    Pixmap shadow;
    GC bgGC;
    GC darkGC;
    GC lightGC;
    Kel_HashEntry *hashPtr;
};

/* The record behind every font of the font cache. */
typedef struct VekFontInfo {
    XFontStruct *fontStructPtr;
    Display *display;
    int refCount;
    char *types;                 /* character classes, 256 bytes */
    int *widths;                 /* character widths in pels, 256 of them */
    int tabWidth;
    Kel_HashEntry *nameHashPtr;
} VekFontInfo;

/* A table of {number, string} rows ended by a row with a NULL string whose
 * number is the default. */
typedef struct VekStateTable {
    int numKey;
    const char *strKey;
} VekStateTable;

/* ---- File-type filters -------------------------------------------------------------------------- */

typedef struct FileFilterPattern {
    struct FileFilterPattern *next;
    char *pattern;
} FileFilterPattern;

typedef struct FileFilterMacType {
    struct FileFilterMacType *next;
    uint32_t type;
} FileFilterMacType;

typedef struct FileFilterClause {
    struct FileFilterClause *next;
    FileFilterPattern *patterns;
    FileFilterPattern *patternsTail;
    FileFilterMacType *macTypes;
    FileFilterMacType *macTypesTail;
} FileFilterClause;

typedef struct FileFilter {
    struct FileFilter *next;
    char *name;
    FileFilterClause *clauses;
    FileFilterClause *clausesTail;
} FileFilter;

typedef struct FileFilterSet {
    FileFilter *filters;
    FileFilter *filtersTail;
    int numFilters;
} FileFilterSet;

/* ---- The built-in command table ------------------------------------------------------------------- */

/* One row of the built-in command table: every application gets these
 * commands, with its main window as client data, in the order of the rows.
 * The table ends with a row whose name is NULL.  A module that implements a
 * command adds its row (toolkit/core/app/vekBuiltins.cpp). */
typedef struct VekCmd {
    const char *name;
    Kel_CmdProc *cmdProc;
} VekCmd;

extern const VekCmd VekBuiltinCommands[];

/* ---- Exported data -------------------------------------------------------------------------------- */

extern VekDisplay *vekDisplayList;
extern VekMainWindowInfo *vekMainWindowList;

extern Vek_ImageType vekBitmapImageType;
extern Vek_ImageType vekPhotoImageType;
extern Vek_PhotoImageFormat vekImgFmtGIF;
extern Vek_PhotoImageFormat vekImgFmtPPM;

/* ---- Command procedures ----------------------------------------------------------------------------- */

Kel_CmdProc Vek_BellCmd, Vek_BindCmd, Vek_BindtagsCmd, Vek_ClipboardCmd, Vek_DestroyCmd,
    Vek_EventCmd, Vek_FocusCmd, Vek_GrabCmd, Vek_GridCmd, Vek_ImageCmd, Vek_LowerCmd,
    Vek_OptionCmd, Vek_PackCmd, Vek_PlaceCmd, Vek_RaiseCmd, Vek_SelectionCmd, Vek_VekCmd,
    Vek_VekwaitCmd, Vek_ChooseColorCmd, Vek_GetOpenFileCmd, Vek_GetSaveFileCmd,
    Vek_MessageBoxCmd, Vek_UpdateCmd, Vek_WinfoCmd, Vek_WmCmd, Vek_ButtonCmd, Vek_CanvasCmd,
    Vek_CheckbuttonCmd, Vek_EntryCmd, Vek_FrameCmd, Vek_LabelCmd, Vek_ListboxCmd, Vek_MenuCmd,
    Vek_MenubuttonCmd, Vek_MessageCmd, Vek_RadiobuttonCmd, Vek_ScaleCmd, Vek_ScrollbarCmd,
    Vek_TextCmd, Vek_ToplevelCmd, Vek_SendCmd, VekDeadAppCmd;

/* ---- Windows, displays and applications ------------------------------------------------------------- */

VekWindow *VekMakeTopLevel(Kel_Interp *interp, VekWindow *parent, const char *name,
                           const char *screenName);
VekDisplay *VekOpenScreen(Kel_Interp *interp, const char *screenName, int *screenPtr);
VekDisplay *VekGetDisplay(Display *display);
VekWindow *VekCreateMainWindow(Kel_Interp *interp, const char *screenName, const char *baseName);
void VekSendConfigureNotify(VekWindow *window);
void VekUnlinkWindow(VekWindow *window);
void VekUnlinkMainWindow(VekMainWindowInfo *mainInfo);
void VekDestroyMainWindowsAtExit(ClientData clientData);
int VekCreateFrame(ClientData clientData, Kel_Interp *interp, int argc, char **argv, int toplevel,
                   char *appName);
int VekPositionInTree(VekWindow *window, VekWindow *tree);

/* ---- Events -------------------------------------------------------------------------------------------- */

void VekEventDeadWindow(VekWindow *window);
void VekHandleDestroyNotify(XEvent *eventPtr);
void VekQueueEventForAllChildren(VekWindow *window, XEvent *eventPtr);
Time VekCurrentTime(VekDisplay *vekDisplay);
void VekChangeEventWindow(XEvent *eventPtr, VekWindow *window);
void VekInOutEvents(XEvent *eventPtr, VekWindow *sourceWindow, VekWindow *destWindow,
                    int leaveType, int enterType, int position);

/* ---- X errors ------------------------------------------------------------------------------------------------ */

int VekErrorHandlerDispatch(Display *display, XErrorEvent *error);

/* ---- Focus and grabs ----------------------------------------------------------------------------------- */

int VekFocusFilterEvent(VekWindow *window, XEvent *eventPtr);
VekWindow *VekGetFocus(VekWindow *window);
void VekFocusDeadWindow(VekWindow *window);
int VekPointerEvent(XEvent *eventPtr, VekWindow *window);
void VekGrabDeadWindow(VekWindow *window);
int VekGrabState(VekWindow *window);

/* ---- Bindings, keysyms and binding tags ------------------------------------------------------------------ */

void VekBindInit(VekMainWindowInfo *mainInfo);
void VekBindFree(VekMainWindowInfo *mainInfo);
void VekBindEventProc(VekWindow *window, XEvent *eventPtr);
void VekFreeBindingTags(VekWindow *window);
int VekCopyAndGlobalEval(Kel_Interp *interp, const char *script);
KeySym VekStringToKeysym(const char *name);
const char *VekKeysymToString(KeySym keysym);

/* ---- Option database ----------------------------------------------------------------------------------- */

void VekOptionDeadWindow(VekWindow *window);
void VekOptionClassChanged(VekWindow *window);

/* ---- Utility parsers --------------------------------------------------------------------------------------- */

const char *VekFindStateString(const VekStateTable *table, int numKey);
int VekFindStateNum(Kel_Interp *interp, const char *option, const VekStateTable *table,
                    const char *strKey);

/* ---- Resources ------------------------------------------------------------------------------------------------ */

char *VekGetBitmapData(Kel_Interp *interp, char *string, char *fileName, int *widthPtr,
                       int *heightPtr, int *hotXPtr, int *hotYPtr);
int VekCmapStressed(VekWindow *window, Colormap colormap);
int VekMeasureChars(XFontStruct *fontStructPtr, const char *source, int maxChars, int startX,
                    int maxX, int tabOrigin, int flags, int *nextXPtr);
void VekDisplayChars(Display *display, Drawable drawable, GC gc, XFontStruct *fontStructPtr,
                     const char *string, int numChars, int x, int y, int tabOrigin, int flags);
void VekUnderlineChars(Display *display, Drawable drawable, GC gc, XFontStruct *fontStructPtr,
                       const char *string, int x, int y, int tabOrigin, int flags, int firstChar,
                       int lastChar);
void VekComputeTextGeometry(XFontStruct *fontStructPtr, const char *string, int numChars,
                            int wrapLength, int *widthPtr, int *heightPtr);
void VekDisplayText(Display *display, Drawable drawable, XFontStruct *fontStructPtr,
                    const char *string, int numChars, int x, int y, int length, int justify,
                    int underline, GC gc);

/* ---- Images ---------------------------------------------------------------------------------------------------- */

void VekDeleteAllImages(VekMainWindowInfo *mainInfo);

/* ---- Selection, clipboard and send ----------------------------------------------------------------------------- */

void VekSelInit(VekWindow *window);
void VekSelDeadWindow(VekWindow *window);
void VekSelClearSelection(VekWindow *window, XEvent *eventPtr);
int VekSelDefaultSelection(VekSelOwnerInfo *infoPtr, Atom target, char *buffer, int maxBytes,
                           Atom *typePtr);
int VekClipInit(Kel_Interp *interp, VekDisplay *vekDisplay);
int VekGetInterpNames(Kel_Interp *interp, VekWindow *window);

/* ---- File-type filters ----------------------------------------------------------------------------------------- */

void VekInitFileFilters(FileFilterSet *flistPtr);
int VekGetFileFilters(Kel_Interp *interp, FileFilterSet *flistPtr, char *types,
                      int isWindows);
void VekFreeFileFilters(FileFilterSet *flistPtr);

/* ---- Uids and large tables -------------------------------------------------------------------------------------- */

/* The uid table's hash of length bytes of text: known from the text alone,
 * before its uid is, so that tables keyed by a name's text can be read
 * ahead of the name's uid. */
static inline uint64_t VekUidHashFinish(uint64_t h);
static inline uint64_t VekUidHash(const char *text, size_t length)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < length; i++) {
        h = (h ^ (unsigned char)text[i]) * 0x100000001B3ull;
    }
    return VekUidHashFinish(h);
}
/* The last step of VekUidHash, after every byte is taken in. */
static inline uint64_t VekUidHashFinish(uint64_t h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}
/* The VekUidHash of a uid's text, kept in the 8 bytes before the text. */
static inline uint64_t VekHashOfUid(Vek_Uid uid)
{
    uint64_t hash;
    memcpy(&hash, uid - sizeof(uint64_t), sizeof(hash));
    return hash;
}
/* Starts reading the uid table's slot for a hash, ahead of
 * VekGetUidHashed. */
void VekPrefetchUid(uint64_t hash);
/* The uid of length bytes of text (no NUL among them) whose VekUidHash is
 * hash. */
Vek_Uid VekGetUidHashed(const char *text, size_t length, uint64_t hash);

/* Zeroed storage of size bytes at a cache line's start for a large table,
 * freed by VekFreeTable with the same size.  From 2 MB on it is mapped in
 * whole large pages where the system grants them, so that reading the table
 * at random misses the address cache less. */
void *VekAllocTable(size_t size);
void VekFreeTable(void *table, size_t size);

/* ---- Results ------------------------------------------------------------------------------------------------------ */

/* Kel_AppendResult for results built from script data: appends the strings
 * up to a NULL, or nothing when they would make the result pass the largest
 * length of a string, which leaves "string too long" and KEL_ERROR. */
int VekAppendResult(Kel_Interp *interp, ...);

/* ---- Console ------------------------------------------------------------------------------------------------------ */

void VekConsolePrint(Kel_Interp *interp, int devId, const char *buffer, long size);
extern Kel_Interp *vekConsoleMainInterp; /* the application with the console, or NULL */

#ifdef __cplusplus
}
#endif

#endif /* VEKINT_H */
