/*
 * os2pm.h -- the window manager (PM) interfaces provided by the host layer.
 *
 * An in-memory desktop for the process: anchor blocks and message queues,
 * window classes and the window tree, sent and posted messages, timers,
 * painting, focus, capture and input, frame windows, system values and
 * colours, pointers, the switch list, the clipboard and message boxes.
 *
 * Numeric values that the system's own documents fix (WM_QUIT, the frame
 * creation flags, the window styles it combines, the virtual keys, the
 * message-box styles and answers, the system-colour indices, the system
 * pointers, the clipboard format) have those values. Every other value here
 * is the host's own choice, made once in this file.
 *
 * Message parameters are pointer-sized (MPARAM); window words are addressed
 * by byte offset in steps of 4, and each 4-byte word can hold a pointer.
 *
 * Everything runs on the thread that owns the message queue. Window
 * procedures are re-entered from inside the calls that send messages
 * (WinCreateWindow, WinDestroyWindow, WinSetWindowPos, WinSetFocus ...), as
 * on the platform. Calls given a null or stale handle fail quietly.
 *
 * The section "Host extension" at the end is not an OS/2 interface: it lets
 * the language's notifier have the queue's wait watch file descriptors too.
 */
#ifndef OS2PM_H
#define OS2PM_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types ---------------------------------------------------------------- */

typedef LHANDLE HMQ, *PHMQ;
typedef LHANDLE HPOINTER, *PHPOINTER;
typedef LHANDLE HSWITCH, *PHSWITCH;
typedef LHANDLE HPROGRAM;
typedef ULONG ERRORID;

typedef void *MPARAM, **PMPARAM;
typedef void *MRESULT, **PMRESULT;
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* A queued message. */
typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

/* A window position: WinSetWindowPos, WinQueryWindowPos, WM_WINDOWPOSCHANGED. */
typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

/* What WM_CREATE receives in mp2. */
typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

/* WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS. */
typedef struct _WNDPARAMS {
    ULONG fsStatus;     /* WPM_* */
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

/* Control data of a frame window (WinCreateWindow with WC_FRAME): 10 bytes. */
#pragma pack(push, 2)
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;
#pragma pack(pop)

/* Moving and sizing: WM_QUERYTRACKINFO, WinTrackRect. */
typedef struct _TRACKINFO {
    LONG cxBorder;
    LONG cyBorder;
    LONG cxGrid;
    LONG cyGrid;
    LONG cxKeyboard;
    LONG cyKeyboard;
    RECTL rclTrack;
    RECTL rclBoundary;
    POINTL ptlMinTrackSize;
    POINTL ptlMaxTrackSize;
    ULONG fs;           /* TF_* */
} TRACKINFO, *PTRACKINFO;

/* A switch-list entry. */
#define MAXNAMEL 60
typedef struct _SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    PID idProcess;
    ULONG idSession;
    ULONG uchVisibility;        /* SWL_VISIBLE, SWL_INVISIBLE, SWL_GRAYED */
    ULONG fbJump;               /* SWL_JUMPABLE, SWL_NOTJUMPABLE */
    CHAR szSwtitle[MAXNAMEL + 4];
    ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

typedef struct _SWENTRY {
    HSWITCH hswitch;
    SWCNTRL swctl;
} SWENTRY, *PSWENTRY;

typedef struct _SWBLOCK {
    ULONG cswentry;
    SWENTRY aswentry[1];
} SWBLOCK, *PSWBLOCK;

/* What WinQueryClassInfo reports. */
typedef struct _CLASSINFO {
    ULONG flClassStyle;
    PFNWP pfnWindowProc;
    ULONG cbWindowData;
} CLASSINFO, *PCLASSINFO;

/* ---- Packing message parameters and results ------------------------------ */

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
    ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
    ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

#define MAKEULONG(lo, hi) ((ULONG)(USHORT)(lo) | ((ULONG)(USHORT)(hi) << 16))
#define MAKELONG(lo, hi) ((LONG)MAKEULONG(lo, hi))
#define LOUSHORT(l) ((USHORT)((ULONG)(l) & 0xFFFF))
#define HIUSHORT(l) ((USHORT)((ULONG)(l) >> 16))

/* ---- Errors (WinGetLastError) -------------------------------------------- */

#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define MAKEERRORID(sev, error) ((ERRORID)MAKEULONG((error), (sev)))
#define ERRORIDERROR(errid) LOUSHORT(errid)
#define ERRORIDSEV(errid) HIUSHORT(errid)

#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_INVALID_FLAG 0x1004
#define PMERR_NO_MSG_QUEUE 0x1005
#define PMERR_MSG_QUEUE_ALREADY_EXISTS 0x1006
#define PMERR_INVALID_HAB 0x1007
#define PMERR_INVALID_CLASS 0x1008
#define PMERR_INVALID_PARAMETER 0x1009
#define PMERR_INVALID_HPTR 0x100A
#define PMERR_RESOURCE_NOT_FOUND 0x100B
#define PMERR_INVALID_HSWITCH 0x100C
#define PMERR_CLIPBOARD_NOT_OPEN 0x100D
#define PMERR_INVALID_HPS 0x100E
#define PMERR_INVALID_TIMER 0x100F

/* ---- Special windows and window relations -------------------------------- */

#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* WinQueryWindow */
#define QW_NEXT 0       /* next sibling below */
#define QW_PREV 1       /* next sibling above */
#define QW_TOP 2        /* topmost child */
#define QW_BOTTOM 3     /* bottommost child */
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6    /* next top-level window below */
#define QW_PREVTOP 7    /* next top-level window above */

/* Window words: 0 and up are the class's own bytes; these are the window's. */
#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
#define QWL_HWNDFOCUSSAVE (-5)
#define QWS_XRESTORE (-6)
#define QWS_YRESTORE (-7)
#define QWS_CXRESTORE (-8)
#define QWS_CYRESTORE (-9)

/* ---- Window styles --------------------------------------------------------- */

/* The low 16 bits belong to the window's class (FS_*, BS_*, SS_* ...). */
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL

/* Class styles; the clip and paint styles are added to every window's style. */
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
#define CS_SYNCPAINT 0x02000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_CLIPCHILDREN 0x20000000UL

/* Frame styles */
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL

/* Frame creation flags */
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL

/* Frame controls */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_CLIENT 0x8008

/* Window classes of the host */
#define WC_FRAME ((PCSZ) "#1")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_STATIC ((PCSZ) "#5")
#define WC_TITLEBAR ((PCSZ) "#9")

/* Push buttons (WC_BUTTON): a click posts WM_COMMAND (mp1 the id, mp2
 * CMDSRC_PUSHBUTTON and whether the mouse made it) to the owner. */
#define BS_PUSHBUTTON 0x0000
#define BS_DEFAULT 0x0400

/* Static text (WC_STATIC): the window text, one line per line feed. */
#define SS_TEXT 0x0001
#define DT_LEFT 0x0000
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200

/* ---- Messages --------------------------------------------------------------- */

/* Numbers below WM_USER belong to the system: 0x0001-0x00FF the window
 * manager, 0x0100-0x01FF the host's own controls (buttons, static text),
 * 0x0200-0x03FF the controls of os2ctl.h, 0x0F00-0x0FFF the host extension. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0003
#define WM_SHOW 0x0004
#define WM_MOVE 0x0005
#define WM_SIZE 0x0006
#define WM_ADJUSTWINDOWPOS 0x0007
#define WM_WINDOWPOSCHANGED 0x0008
#define WM_SETWINDOWPARAMS 0x0009
#define WM_QUERYWINDOWPARAMS 0x000A
#define WM_HITTEST 0x000B
#define WM_ACTIVATE 0x000C
#define WM_SETFOCUS 0x000D
#define WM_FOCUSCHANGE 0x000E
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CONTROL 0x0025
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_UPDATEFRAME 0x0040
#define WM_QUERYTRACKINFO 0x0041
#define WM_TRACKFRAME 0x0042
#define WM_TRANSLATEACCEL 0x0043
#define WM_REALIZEPALETTE 0x0044
#define WM_RENDERFMT 0x0060
#define WM_RENDERALLFMTS 0x0061
#define WM_DESTROYCLIPBOARD 0x0062
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_USER 0x1000

/* Messages of the host's own controls */
#define BM_CLICK 0x0100

/* WinPeekMsg */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

/* WM_SYSCOMMAND mp1 */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_RESTORE 0x8005

/* WM_COMMAND and WM_SYSCOMMAND mp2 low word: where the command came from */
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

/* WNDPARAMS fsStatus */
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

/* WM_HITTEST results */
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)
#define HT_DISCARD (-2)
#define HT_ERROR (-3)

/* ---- Window positions --------------------------------------------------------- */

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* Tracking flags (TRACKINFO fs, WM_QUERYTRACKINFO mp1, WM_TRACKFRAME mp1) */
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F
#define TF_SETPOINTERPOS 0x0010
#define TF_GRID 0x0020
#define TF_STANDARD 0x0040
#define TF_ALLINBOUNDARY 0x0080
#define TF_VALIDATETRACKRECT 0x0100
#define TF_PARTINBOUNDARY 0x0200

/* ---- Keyboard and mouse ------------------------------------------------------- */

/* WM_CHAR mp1: low word KC_* flags, third byte repeat count, fourth byte scan
 * code; mp2: low word character, high word virtual key. Mouse messages: mp1
 * x and y in window coordinates (signed 16-bit), mp2 low word the hit-test
 * result and high word the KC_SHIFT, KC_CTRL and KC_ALT flags. */
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 1
#define VK_BUTTON2 2
#define VK_BUTTON3 3
#define VK_BREAK 4
#define VK_BACKSPACE 5
#define VK_TAB 6
#define VK_BACKTAB 7
#define VK_NEWLINE 8
#define VK_SHIFT 9
#define VK_CTRL 10
#define VK_ALT 11
#define VK_ALTGRAF 12
#define VK_PAUSE 13
#define VK_CAPSLOCK 14
#define VK_ESC 15
#define VK_SPACE 16
#define VK_PAGEUP 17
#define VK_PAGEDOWN 18
#define VK_END 19
#define VK_HOME 20
#define VK_LEFT 21
#define VK_UP 22
#define VK_RIGHT 23
#define VK_DOWN 24
#define VK_PRINTSCRN 25
#define VK_INSERT 26
#define VK_DELETE 27
#define VK_SCRLLOCK 28
#define VK_NUMLOCK 29
#define VK_ENTER 30
#define VK_SYSRQ 31
#define VK_F1 32
#define VK_F2 33
#define VK_F3 34
#define VK_F4 35
#define VK_F5 36
#define VK_F6 37
#define VK_F7 38
#define VK_F8 39
#define VK_F9 40
#define VK_F10 41
#define VK_F11 42
#define VK_F12 43
#define VK_F13 44
#define VK_F14 45
#define VK_F15 46
#define VK_F16 47
#define VK_F17 48
#define VK_F18 49
#define VK_F19 50
#define VK_F20 51
#define VK_F21 52
#define VK_F22 53
#define VK_F23 54
#define VK_F24 55
#define VK_CLEAR 57
#define VK_USERFIRST 0x0100

/* ---- System values, colours and pointers ------------------------------------------ */

#define SV_CXSCREEN 1
#define SV_CYSCREEN 2
#define SV_CXBORDER 3
#define SV_CYBORDER 4
#define SV_CXSIZEBORDER 5
#define SV_CYSIZEBORDER 6
#define SV_CXDLGFRAME 7
#define SV_CYDLGFRAME 8
#define SV_CYTITLEBAR 9
#define SV_CXVSCROLL 10
#define SV_CYHSCROLL 11
#define SV_CXICON 12
#define SV_CYICON 13
#define SV_CXPOINTER 14
#define SV_CYPOINTER 15
#define SV_CXMINMAXBUTTON 16
#define SV_CYMINMAXBUTTON 17
#define SV_DBLCLKTIME 18
#define SV_CXDBLCLK 19
#define SV_CYDBLCLK 20
#define SV_CMOUSEBUTTONS 21
#define SV_MOUSEPRESENT 22
#define SV_CXFULLSCREEN 23
#define SV_CYFULLSCREEN 24
#define SV_CYMENU 25
#define SV_CXHSCROLLARROW 26
#define SV_CYVSCROLLARROW 27
#define SV_CXMINTRACK 28
#define SV_CYMINTRACK 29
#define SV_ALARM 30
#define SV_SWAPBUTTON 31
#define SV_CTIMERS 32

/* Indices -6 to -SYSCLR_CSYSCOLORS are system colours; the graphics calls
 * accept them as colours too. */
#define SYSCLR_CSYSCOLORS 50
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_INACTIVEBORDER (-14)
#define SYSCLR_ACTIVEBORDER (-15)
#define SYSCLR_TITLETEXT (-16)
#define SYSCLR_WINDOWTEXT (-17)
#define SYSCLR_MENUTEXT (-18)
#define SYSCLR_WINDOWFRAME (-19)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_MENU (-21)
#define SYSCLR_INACTIVETITLE (-22)
#define SYSCLR_ACTIVETITLE (-23)
#define SYSCLR_BACKGROUND (-24)
#define SYSCLR_SCROLLBAR (-25)
#define SYSCLR_INACTIVETITLETEXT (-26)
#define SYSCLR_DIALOGBACKGROUND (-27)
#define SYSCLR_BUTTONDEFAULT (-28)
#define SYSCLR_ICONTEXT (-29)
#define SYSCLR_INACTIVETITLETEXTBGND (-31)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_HILITEFOREGROUND (-33)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONLIGHT (-41)
#define SYSCLR_MENUDISABLEDTEXT (-46)

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18

/* WinAlarm */
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

/* ---- Message boxes -------------------------------------------------------------- */

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_NOICON 0x0000
#define MB_QUERY 0x0010
#define MB_ICONQUESTION MB_QUERY
#define MB_WARNING 0x0020
#define MB_ICONEXCLAMATION MB_WARNING
#define MB_INFORMATION 0x0030
#define MB_ICONASTERISK MB_INFORMATION
#define MB_ERROR 0x0040
#define MB_ICONHAND MB_ERROR
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ERROR 0xFFFF

/* ---- Switch list and clipboard ----------------------------------------------------- */

#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

#define CF_TEXT 1
#define CFI_OWNERFREE 0x0001
#define CFI_OWNERDISPLAY 0x0002
#define CFI_HANDLE 0x0200
#define CFI_POINTER 0x0400

/* ---- Anchor blocks, queues and messages ------------------------------------------ */

/* Anchor 0 always means the calling thread's own anchor block. */
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
ERRORID WinGetLastError(HAB hab);

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

/* Blocks until a message arrives; FALSE when it is WM_QUIT. Order: posted
 * and input messages, then WM_PAINT, then WM_TIMER. */
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl);
/* Calls the message's window procedure; a message without window does nothing. */
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
/* hwnd NULLHANDLE posts to the calling thread's queue. */
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Time and desktop position of the message last taken from the queue. */
ULONG WinQueryMsgTime(HAB hab);
BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
/* Milliseconds since an arbitrary start, wrapping at 32 bits; needs no set-up. */
ULONG WinGetCurrentTime(HAB hab);

/* Without a window the id is chosen by the host (idTimer is ignored) and is
 * returned; WM_TIMER then arrives with hwnd NULLHANDLE and the id in mp1. */
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

/* ---- Window classes and windows ----------------------------------------------- */

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
BOOL WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo);
/* Replaces the window's procedure; returns the previous one. */
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

/* WM_CREATE is sent with the window already in the tree; a non-zero answer
 * destroys it and the call returns NULLHANDLE. */
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams);
/* WM_DESTROY is sent to the window, then to each of its descendants. */
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);
HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND WinQueryObjectWindow(HWND hwndDesktop);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

/* Sent as WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS with WPM_TEXT. */
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);

ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);

/* ---- Positions, visibility and the tree ---------------------------------------------- */

/* Coordinates are relative to the parent's lower-left corner. Order of the
 * messages: WM_ADJUSTWINDOWPOS (moves and sizes without SWP_NOADJUST), then
 * WM_WINDOWPOSCHANGED with mp1 pointing at two SWPs (new state, old state),
 * which WinDefWindowProc turns into WM_SIZE (mp1 old, mp2 new cx and cy) and
 * WM_MOVE; WM_SHOW after a change of visibility. hwndInsertBehind is
 * HWND_TOP, HWND_BOTTOM or a sibling (the window goes just below it). */
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
/* fl reports SWP_SHOW or SWP_HIDE, and SWP_MINIMIZE or SWP_MAXIMIZE. */
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
/* pptl in hwnd's coordinates; the topmost visible child holding it (the
 * deepest with fChildren), hwnd itself, or NULLHANDLE outside hwnd. */
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
BOOL WinIsWindowVisible(HWND hwnd);
/* TRUE when some part of the window can be seen on the screen. */
BOOL WinIsWindowShowing(HWND hwnd);
/* The window keeps its coordinates and goes to the top of its new siblings. */
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinEnableWindow(HWND hwnd, BOOL fNewEnabled);
BOOL WinIsWindowEnabled(HWND hwnd);

/* ---- Focus, activation and capture ------------------------------------------------- */

/* The old focus window gets WM_FOCUSCHANGE and WM_SETFOCUS (mp1 the new
 * window, mp2 FALSE), then the top-level windows WM_ACTIVATE (mp1 TRUE or
 * FALSE; the new one comes to the top), then the new focus window
 * WM_FOCUSCHANGE and WM_SETFOCUS (mp1 the old window, mp2 TRUE). HWND_DESKTOP
 * or NULLHANDLE takes the focus from every window. */
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
/* While a window has the capture, every mouse message goes to it. */
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

/* ---- Painting ------------------------------------------------------------------------ */

/* A presentation space drawing on the window's part of the screen: origin at
 * its lower-left corner, clipped to what of it shows (less its children with
 * WS_CLIPCHILDREN, less siblings above it with WS_CLIPSIBLINGS). It follows
 * the window while it is held. */
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
/* The whole screen, drawn over every window. */
HPS WinGetScreenPS(HWND hwndDesktop);
/* Validates the update region and gives a PS clipped to it (or limits hps
 * to it until WinEndPaint); prclPaint gets its bounding box. */
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
/* prcl NULL: the whole window. Descendants are invalidated too with
 * fIncludeDescendants, or when the window lacks WS_CLIPCHILDREN. */
BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeDescendants);
BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeDescendants);
BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeDescendants);
BOOL WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeDescendants);
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
LONG WinQueryUpdateRegion(HWND hwnd, HRGN hrgn);
/* Sends WM_PAINT now to the window and its descendants that need it. */
BOOL WinUpdateWindow(HWND hwnd);
/* Fills with the PS's pattern and the colour (a colour of the PS's mode, or
 * a SYSCLR_* index). */
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);

/* Realises the palette selected in hps for the window: the number of
 * entries that changed (also in *pcclr). When some did, the other visible
 * top-level windows get WM_REALIZEPALETTE. */
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr);

/* WinScrollWindow fs */
#define SW_INVALIDATERGN 0x0002
/* What WinScrollWindow returns when the scroll uncovered nothing: the value
 * of RGN_NULL (os2gpi.h), under the name callers of the scroll use. */
#define NULLREGION 1

/* Moves the shown pels of the area (the window, or prclScroll, within
 * prclClip) by dx, dy. What the move uncovers is added to hrgnUpdate and
 * given in prclUpdate (window coordinates) and invalidated only with
 * SW_INVALIDATERGN. Returns RGN_NULL when nothing was uncovered, else
 * RGN_RECT or RGN_COMPLEX (os2gpi.h); RGN_ERROR on failure. */
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip, HRGN hrgnUpdate,
                     PRECTL prclUpdate, ULONG fs);

/* ---- Frames, tracking and the switch list ------------------------------------------ */

/* A frame (WC_FRAME, with the controls of the FCF_* flags) and a client of
 * class pszClientClass (id FID_CLIENT, owned by the frame). FCF_SHELLPOSITION
 * lets the host choose position and size; WS_VISIBLE in flStyle shows and
 * activates the frame at the end. */
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);
/* Lets the user drag pti->rclTrack (coordinates of hwnd) with the mouse or
 * the keyboard until a button is released (TRUE) or Esc is pressed (FALSE);
 * the application's messages are dispatched meanwhile. pti->rclTrack gets
 * the result. */
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
ULONG WinRemoveSwitchEntry(HSWITCH hsw);
/* The entry of a window (or, with hwnd NULLHANDLE, the first of process pid). */
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid);
/* 0 on success. */
ULONG WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
ULONG WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
/* The number of entries; fills as many as usDataLength bytes hold. */
ULONG WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG usDataLength);

/* ---- Input and pointers ------------------------------------------------------------- */

/* The state of a key or mouse button (VK_*) as of the input message last
 * taken from the queue: 0x8000 down, 0x0001 toggled (each press toggles). */
LONG WinGetKeyState(HWND hwndDesktop, LONG vk);
/* The same, as of the input fed so far. */
LONG WinGetPhysKeyState(HWND hwndDesktop, LONG vk);
/* Desktop coordinates. Setting the position moves the pointer as a person would. */
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);

/* fCopy gives a new handle that WinDestroyPointer accepts; system pointers
 * themselves cannot be destroyed. */
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
/* A pointer resource of a module (see HostDefinePointer); 0 when it has none. */
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL WinDestroyPointer(HPOINTER hptr);
/* The pointer the desktop shows; 0 shows none. */
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
BOOL WinShowPointer(HWND hwndDesktop, BOOL fShow);
/* The text cursor is not drawn by the host: accepted and ignored. */
BOOL WinShowCursor(HWND hwnd, BOOL fShow);

/* ---- System values and colours ------------------------------------------------------- */

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
/* 0xRRGGBB of a SYSCLR_* index. */
LONG WinQuerySysColor(HWND hwndDesktop, LONG lColor, LONG lReserved);

/* ---- Clipboard and message boxes ----------------------------------------------------- */

/* Clipboard data is pointer-sized: memory given with CFI_POINTER (which the
 * clipboard then owns and frees with DosFreeMem) or a handle. Data 0 is
 * rendered on request: WinQueryClipbrdData sends WM_RENDERFMT (mp1 the
 * format) to the owner, which answers with WinSetClipbrdData without opening
 * the clipboard. When another application empties the clipboard, the owner
 * gets WM_DESTROYCLIPBOARD and is no longer the owner. */
BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo);
uintptr_t WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);
ULONG WinEnumClipbrdFmts(HAB hab, ULONG fmt);
BOOL WinSetClipbrdOwner(HAB hab, HWND hwnd);
HWND WinQueryClipbrdOwner(HAB hab);

/* A modal box, centred on the screen, with the text, the icon and the
 * buttons of flStyle (MB_*); the owner's top-level window is disabled while
 * it waits. Returns the MBID_* of the button pressed (Esc and closing the box
 * give Cancel, or OK when OK is the only button), MBID_ERROR when it could
 * not be shown or WM_QUIT ended it (WM_QUIT is then posted again). A NULL
 * title shows "Error". */
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);
/* WA_WARNING, WA_NOTE or WA_ERROR. */
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

/* ---- Host extension (not part of OS/2): descriptors in the queue's wait ---------------
 *
 * The queue's wait (WinGetMsg, WinPeekMsg) is a poll on the host's own
 * descriptors. A caller that also waits for file descriptors names them with
 * HostWatchFd before the call; that call then polls them together with the
 * queue, and clears the set when it returns (every wait starts with an empty
 * set, so modal loops running inside a window procedure never spin on the
 * caller's descriptors). HostFdReady then tells what the call found ready.
 *
 * Messages and descriptors never starve each other: every such call looks at
 * the watched descriptors (without waiting when a message is at hand) and
 * records what is ready, whatever message it returns. When a watched
 * descriptor is ready and no message is there, WinGetMsg and WinPeekMsg return
 * WM_HOSTFDREADY with hwnd NULLHANDLE (WinDispatchMsg does nothing with it);
 * a window or message filter that excludes it is waited through.
 *
 * Typical use by a notifier:
 *     HostWatchFd(fd, HOSTFD_READ);            for each descriptor
 *     WinGetMsg(0, &qmsg, 0, 0, 0) ... WinDispatchMsg(0, &qmsg);
 *     if (HostFdReady(fd) & HOSTFD_READ) ...   for each descriptor
 */
#define HOSTFD_READ 0x0001      /* readable, at end of file, or hung up */
#define HOSTFD_WRITE 0x0002     /* writable */
#define HOSTFD_EXCEPT 0x0004    /* urgent data or an error condition */
#define WM_HOSTFDREADY 0x0F00

/* Adds fd (0 and up) with the HOSTFD_* events to the set watched by the
 * thread's next WinGetMsg or WinPeekMsg; events 0 removes it. FALSE for a
 * negative fd. A descriptor that is not open is reported ready for all its
 * events, so that the caller meets the error. */
BOOL HostWatchFd(int fd, ULONG fsEvents);
/* The HOSTFD_* events found ready for fd by the last wait that watched
 * descriptors; 0 for descriptors it did not watch. */
ULONG HostFdReady(int fd);

/* ---- Host extension (not part of OS/2): pointer resources ----------------------------
 *
 * A module that carries pointer resources registers each of them, under its
 * resource id, with the name of its shape (for instance "hand2"); views show
 * the shape by that name. WinLoadPointer(HWND_DESKTOP, hmod, idres) then
 * finds it. Registering an id again replaces its shape.
 */
BOOL HostDefinePointer(HMODULE hmod, ULONG idres, PCSZ pszShape);

#ifdef __cplusplus
}
#endif

#endif /* OS2PM_H */
