/*
 * vekOS2Wm.h -- the port's window manager of top-levels: what its files and
 * the "wm" command share.
 *
 * Every top-level has a VekWmInfo (vekOS2Int.h) from VekWmNewWindow to
 * VekWmDeadWindow, listed in vekOS2WmList newest first.  Its PM window is a
 * hidden child of the desktop until the first map wraps it in a frame
 * window (kind VEK_OS2_FRAME) as the frame's client.  Sizes asked by "wm
 * geometry" and by the user are kept in the record (in grid units when the
 * top-level is gridded) and reach the frame at idle time through
 * VekOS2WmUpdateGeometry.
 */
#ifndef VEKOS2WM_H
#define VEKOS2WM_H

#include "vekOS2Int.h"
#include "vekWmGeometry.h"

/* Flags of a VekWmInfo. */
#define VEK_WM_NEVER_MAPPED 0x1      /* the frame does not exist yet */
#define VEK_WM_UPDATE_PENDING 0x2    /* VekOS2WmUpdateGeometry is scheduled */
#define VEK_WM_NEGATIVE_X 0x4        /* x counts from the right edge */
#define VEK_WM_NEGATIVE_Y 0x8        /* y counts from the bottom edge */
#define VEK_WM_RESIZABLE_SET 0x10    /* "wm resizable" was used */
#define VEK_WM_PORT_CHANGE 0x20      /* the port itself moves, sizes, shows the frame */
#define VEK_WM_CREATING 0x40         /* first map: geometry goes into the window */
#define VEK_WM_MOVE_PENDING 0x80     /* place the frame even if the size is unchanged */
#define VEK_WM_COLORMAPS_SET 0x100   /* colormap windows set by "wm colormapwindows" */
#define VEK_WM_ADDED_TOPLEVEL 0x200  /* that command appended the top-level itself */
#define VEK_WM_WIDTH_FIXED 0x400     /* the width is not resizable */
#define VEK_WM_HEIGHT_FIXED 0x800    /* the height is not resizable */

/* Frame creation flags by kind of top-level. */
#define VEK_WM_FRAME_OVERRIDE (FCF_BORDER | FCF_NOBYTEALIGN)
#define VEK_WM_FRAME_TRANSIENT (FCF_TITLEBAR | FCF_DLGBORDER | FCF_NOBYTEALIGN)
#define VEK_WM_FRAME_NORMAL                                                              \
    (FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |       \
     FCF_TASKLIST | FCF_NOBYTEALIGN)

/* A script run when the top-level receives a window-manager protocol
 * message; the command text follows the header in the same block. */
typedef struct WmProtocolHandler {
    Atom protocol;
    struct WmProtocolHandler *next;
    Kel_Interp *interp;
    char command[1];
} WmProtocolHandler;

extern VekWmInfo *vekOS2WmList;

/* Geometry. */
void VekOS2WmScheduleUpdate(VekWmInfo *wmPtr);
void VekOS2WmUpdateNow(VekWmInfo *wmPtr);
void VekOS2WmUpdateGeometry(ClientData clientData);
int VekOS2WmParseGeometry(Kel_Interp *interp, const char *string, VekWindow *window);
int VekOS2WmGridUnits(int pels, int increment);
int VekOS2WmIsGridded(const VekWmInfo *wmPtr);
void VekOS2WmGetMinSize(VekWmInfo *wmPtr, int *widthPtr, int *heightPtr);
void VekOS2WmGetMaxSize(VekWmInfo *wmPtr, int *widthPtr, int *heightPtr);
void VekOS2WmDropGrid(VekWmInfo *wmPtr);
void VekOS2WmQueueConfigure(VekWindow *window);

/* States. */
void VekOS2WmIconify(VekWindow *window);
void VekOS2WmDeiconify(VekWindow *window);
void VekOS2WmSetTaskListVisible(VekWmInfo *wmPtr, ULONG visibility);

/* Protocol handlers. */
WmProtocolHandler *VekOS2WmFindProtocol(VekWmInfo *wmPtr, Atom protocol);
void VekOS2WmSetProtocol(VekWmInfo *wmPtr, Kel_Interp *interp, Atom protocol,
                         const char *command);
void VekOS2WmFreeProtocols(VekWmInfo *wmPtr);

/* Colormap windows. */
void VekOS2WmFreeColormapWindows(VekWmInfo *wmPtr);
void VekOS2WmInvalidateColormapWindows(Colormap colormap);

/* The frame window. */
void VekOS2WmCreateFrame(VekWmInfo *wmPtr, int x, int y, int width, int height);

#endif /* VEKOS2WM_H */
