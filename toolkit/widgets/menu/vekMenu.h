/*
 * vekMenu.h -- the menu widget's records and the calls its files share.
 *
 * A menu is a top-level window of class "Menu" showing a column of
 * entries: commands, separators, checkbuttons, radiobuttons, cascades
 * (which post another menu, a child of this one, beside them) and a
 * tear-off line, always entry 0 while -tearoff is on.  It is posted at a
 * screen position on demand; the class bindings of the script library
 * drive it through its widget command.
 *
 * Invariants:
 * - window is NULL once the window is being destroyed; nothing is drawn,
 *   laid out or posted after that.  The menu record is freed through
 *   Kel_EventuallyFree, so a widget command that holds it with
 *   Kel_Preserve finishes first.
 * - entries holds exactly numEntries pointers.  An entry taken out of the
 *   array (delete, -tearoff off) is freed through Kel_EventuallyFree, so a
 *   subcommand that holds it (invoke, entryconfigure, entrycget) finishes
 *   with it first; such an entry is never posted or activated again.
 * - postedCascade, when set, is an entry of the array whose submenu was
 *   posted; active is -1 or an index of the array.
 * - An entry's variable trace is on its current -variable whenever no
 *   configuration of the entry is in progress.
 */
#ifndef VEKMENU_H
#define VEKMENU_H

#include "vekInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Entry types; the type bit of type t (the option rows it sees) is
 * VEK_CONFIG_USER_BIT << t. */
#define VEK_MENU_COMMAND 0
#define VEK_MENU_SEPARATOR 1
#define VEK_MENU_CHECKBUTTON 2
#define VEK_MENU_RADIOBUTTON 3
#define VEK_MENU_CASCADE 4
#define VEK_MENU_TEAROFF 5

/* Flags of a menu. */
#define VEK_MENU_REDRAW_PENDING 1
#define VEK_MENU_RESIZE_PENDING 2

/* Flags of an entry. */
#define VEK_MENU_ENTRY_SELECTED 1
#define VEK_MENU_ENTRY_NEEDS_REDISPLAY 4

typedef struct VekMenu VekMenu;

typedef struct VekMenuEntry {
    int type; /* VEK_MENU_* */
    VekMenu *menuPtr;
    char *label;
    int labelLength;
    int underline;
    Pixmap bitmap;
    char *imageString;
    Vek_Image *image;
    char *selectImageString;
    Vek_Image *selectImage;
    char *accel;
    int accelLength;
    Vek_Uid state;
    int height; /* from the geometry */
    int y;      /* top of the entry in the window, from the geometry */
    int indicatorOn;
    int indicatorDiameter; /* from the geometry */
    Vek_3DBorder border;       /* NULL: the menu's */
    XColor *fg;                /* NULL: the menu's */
    Vek_3DBorder activeBorder; /* NULL: the menu's */
    XColor *activeFg;          /* NULL: the menu's */
    XFontStruct *fontPtr;      /* NULL: the menu's */
    GC textGC;                 /* the entry's own GCs, only with its own font or colours */
    GC activeGC;
    GC disabledGC;
    XColor *indicatorFg; /* -selectcolor; NULL: the menu's */
    GC indicatorGC;
    char *command;
    char *name;    /* -variable of check and radio entries, -menu of cascades */
    char *onValue; /* -onvalue of a checkbutton, -value of a radiobutton */
    char *offValue;
    int flags; /* VEK_MENU_ENTRY_* */
} VekMenuEntry;

struct VekMenu {
    VekWindow *window; /* NULL once the window is going */
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    VekMenuEntry **entries;
    int numEntries;
    int active; /* index of the active entry, -1 for none */
    Vek_3DBorder border;
    int borderWidth;
    Vek_3DBorder activeBorder;
    int activeBorderWidth;
    int relief;
    XFontStruct *fontPtr;
    XColor *fg;
    GC textGC;
    XColor *disabledFg; /* NULL: disabled entries are stippled */
    Pixmap gray;
    GC disabledGC;
    XColor *activeFg;
    GC activeGC;
    XColor *indicatorFg; /* -selectcolor */
    GC indicatorGC;
    int indicatorSpace; /* width of the indicator column, from the geometry */
    int labelWidth;     /* width of the label column, from the geometry */
    int tearOff;
    char *tearOffCommand;
    int transient;
    Cursor cursor;
    char *takeFocus;
    char *postCommand;
    VekMenuEntry *postedCascade;
    int flags; /* VEK_MENU_* flags */
};

/* The widget command of a menu. */
int VekMenuWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);

/* The option tables of menus and of their entries. */
extern Vek_ConfigSpec vekMenuConfigSpecs[];
extern Vek_ConfigSpec vekMenuEntryConfigSpecs[];

/* The type bit of an entry type: the entry option rows it sees. */
int VekMenuTypeBit(int type);

/* The name of an entry type, as "type" returns it. */
const char *VekMenuTypeName(int type);

/* Resolves an entry index (active, last, end, none, @y, a number or a
 * pattern of labels); with lastOk the index one past the last entry is
 * allowed.  KEL_ERROR with a message when nothing matches. */
int VekMenuGetIndex(Kel_Interp *interp, VekMenu *menuPtr, const char *string, int lastOk,
                    int *indexPtr);

/* The index of the entry in its menu's array, -1 when it is no longer in
 * it. */
int VekMenuIndexOf(const VekMenu *menuPtr, const VekMenuEntry *entry);

/* Applies option/value pairs to the menu and what follows from them. */
int VekMenuConfigure(Kel_Interp *interp, VekMenu *menuPtr, int argc, char **argv, int flags);

/* Applies option/value pairs to an entry (flags as for
 * Vek_ConfigureWidget, the type bit added here) and what follows. */
int VekMenuEntryConfigure(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry, int argc,
                          char **argv, int flags);

/* Makes a new, unconfigured entry of the type at the index (0 to
 * numEntries), the later entries moving up. */
VekMenuEntry *VekMenuNewEntry(VekMenu *menuPtr, int index, int type);

/* Takes entries first..last out of the array and gives them up (freed once
 * nobody holds them); the active index follows. */
void VekMenuRemoveEntries(VekMenu *menuPtr, int first, int last);

/* Releases everything an entry holds and the entry (a free procedure). */
void VekMenuEntryDestroy(char *block);

/* Puts the variable trace on (or takes it off) a checkbutton or radiobutton
 * entry's current -variable. */
void VekMenuTraceEntry(VekMenuEntry *entry);
void VekMenuUntraceEntry(VekMenuEntry *entry);

/* Schedules the geometry computation at idle time, unless it is pending
 * or the window is gone. */
void VekMenuEventuallyResize(VekMenu *menuPtr);

/* Runs a pending geometry computation now, so that the entries' places
 * and the requested size are current. */
void VekMenuLayOutNow(VekMenu *menuPtr);

/* The geometry computation (idle procedure): the entries' places, the
 * columns and the requested size. */
void VekMenuComputeGeometry(ClientData clientData);

/* Marks the entry (NULL: every entry) for redisplay and schedules the
 * display when the window is mapped. */
void VekMenuEventuallyRedraw(VekMenu *menuPtr, VekMenuEntry *entry);

/* Draws the marked entries (idle procedure). */
void VekMenuDisplay(ClientData clientData);

/* Makes the entry at index (-1: none) the active one. */
int VekMenuActivateEntry(VekMenu *menuPtr, int index);

/* Posts the submenu of a cascade entry beside it (NULL: only unposts the
 * submenu posted now). */
int VekMenuPostCascade(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry);

/* The "post x y" and "unpost" subcommands. */
int VekMenuPost(Kel_Interp *interp, VekMenu *menuPtr, int x, int y);
int VekMenuUnpost(Kel_Interp *interp, VekMenu *menuPtr);

/* Kel_SetVar on copies of name and value: the traces it runs may free the
 * fields they came from. */
const char *VekMenuSetVar(Kel_Interp *interp, const char *name, const char *value, int flags);

#ifdef __cplusplus
}
#endif

#endif /* VEKMENU_H */
