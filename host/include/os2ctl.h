/*
 * os2ctl.h -- the PM controls provided by the host layer: the multi-line
 * entry field (MLE), the entry field, the list box and the standard file
 * dialog. Push buttons, static text and message boxes are in os2pm.h.
 *
 * Values that the system's own documents fix (the MLE styles the terminal
 * combines, its notification codes, the overflow flag, the file-dialog
 * flags and answers, the sizes of MLECTLDATA and FILEDLG) have those
 * values; every other value is the host's own choice, made once here.
 * Messages of these controls lie in 0x0200-0x03FF.
 *
 * A control notifies its owner with WM_CONTROL: mp1 holds the control's id
 * in the low word and the notification code in the high word; mp2 is the
 * notification's data. Keys a control does not use go to its owner.
 *
 * How the MLE counts (offsets, lines, import and export) is written down in
 * host/README.md.
 */
#ifndef OS2CTL_H
#define OS2CTL_H

#include "os2pm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Window classes -------------------------------------------------------------------- */

#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_MLE ((PCSZ) "#10")

/* ---- Multi-line entry field ------------------------------------------------------------ */

/* An offset into the MLE's text (an insertion point). */
typedef LONG IPT, *PIPT;

/* MLE styles */
#define MLS_WORDWRAP 0x0001
#define MLS_BORDER 0x0002
#define MLS_VSCROLL 0x0004
#define MLS_HSCROLL 0x0008

/* Control data of WinCreateWindow (32 bytes). cchText is the text limit in
 * characters (-1: none; 0: the default); cxFormat and cyFormat are not
 * used, since the format rectangle always matches the window. */
typedef struct _MLECTLDATA {
    USHORT cbCtlData;
    USHORT afIEFormat;      /* MLFIE_* */
    ULONG cchText;
    IPT iptAnchor;
    IPT iptCursor;
    LONG cxFormat;
    LONG cyFormat;
    ULONG afFormatFlags;    /* MLFFMTRECT_* */
    ULONG ulReserved;
} MLECTLDATA, *PMLECTLDATA;

/* Import and export formats */
#define MLFIE_CFTEXT 0          /* line ends are CR LF in the buffer */

/* Format flags */
#define MLFFMTRECT_MATCHWINDOW 0x0004

/* What MLN_OVERFLOW points at in mp2. */
typedef struct _MLEOVERFLOW {
    ULONG afErrInd;         /* MLFETL_* */
    LONG nBytesOver;
    LONG pixHorzOver;
    LONG pixVertOver;
} MLEOVERFLOW, *PMLEOVERFLOW;

#define MLFETL_TEXTBYTES 0x0020

/* MLE notifications (WM_CONTROL to the owner; the owner answers TRUE when
 * it made room, and the MLE then tries once more). */
#define MLN_OVERFLOW 1          /* mp2 -> MLEOVERFLOW: a message would exceed the text limit */
#define MLN_TEXTOVERFLOW 4      /* mp2 = characters over: typing or pasting would exceed it */
#define MLN_MEMERROR 12         /* the text could not be stored */

/* MLM_QUERYSEL mp1 */
#define MLFQS_MINSEL 0
#define MLFQS_MAXSEL 1
#define MLFQS_ANCHORSEL 2
#define MLFQS_CURSORSEL 3

/* MLE messages. An ipt of -1 in MLM_CHARFROMLINE, MLM_LINEFROMCHAR and
 * MLM_QUERYLINELENGTH stands for the cursor's. */
#define MLM_SETTEXTLIMIT 0x0200         /* mp1 limit (-1: none): TRUE, FALSE when the text is longer */
#define MLM_QUERYTEXTLIMIT 0x0201       /* the limit */
#define MLM_QUERYTEXTLENGTH 0x0202      /* characters in the text */
#define MLM_QUERYFORMATTEXTLENGTH 0x0203 /* mp1 ipt, mp2 count: bytes an export of them needs */
#define MLM_QUERYLINECOUNT 0x0204       /* lines (line ends + 1) */
#define MLM_CHARFROMLINE 0x0205         /* mp1 line: offset of its start (clamped to the last line) */
#define MLM_LINEFROMCHAR 0x0206         /* mp1 ipt: number of its line */
#define MLM_QUERYLINELENGTH 0x0207      /* mp1 ipt: characters from ipt to its line's end */
#define MLM_SETSEL 0x0208               /* mp1 anchor, mp2 cursor; the cursor is scrolled into view */
#define MLM_QUERYSEL 0x0209             /* mp1 MLFQS_* */
#define MLM_SETFIRSTCHAR 0x020A         /* mp1 ipt: its row becomes the top one */
#define MLM_QUERYFIRSTCHAR 0x020B       /* offset of the first visible character */
#define MLM_DELETE 0x020C               /* mp1 ipt, mp2 count: characters deleted */
#define MLM_INSERT 0x020D               /* mp1 text: replaces the selection; characters inserted */
#define MLM_SETIMPORTEXPORT 0x020E      /* mp1 buffer, mp2 size: TRUE when accepted */
#define MLM_IMPORT 0x020F               /* mp1 PIPT (advanced), mp2 bytes: bytes taken */
#define MLM_EXPORT 0x0210               /* mp1 PIPT (advanced), mp2 PULONG (reduced): bytes written */
#define MLM_DISABLEREFRESH 0x0211       /* no drawing until MLM_ENABLEREFRESH */
#define MLM_ENABLEREFRESH 0x0212
#define MLM_CUT 0x0213                  /* selection to the clipboard, then deleted */
#define MLM_COPY 0x0214
#define MLM_PASTE 0x0215
#define MLM_CLEAR 0x0216                /* deletes the selection */

/* ---- Entry field ------------------------------------------------------------------------- */

#define ES_MARGIN 0x0008        /* a border around the text */
#define ES_READONLY 0x0020

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004

#define EM_SETTEXTLIMIT 0x0240  /* mp1 limit in characters */
#define EM_QUERYSEL 0x0241      /* low word the selection's start, high word its end */
#define EM_SETSEL 0x0242        /* mp1 low word start, high word end (the cursor) */

/* ---- List box ------------------------------------------------------------------------------ */

#define LIT_NONE (-1)           /* LM_QUERYSELECTION: nothing selected */
#define LIT_FIRST (-1)          /* LM_QUERYSELECTION mp1: the first selected item */
#define LIT_END (-1)            /* LM_INSERTITEM mp1: at the end */
#define LIT_SORTASCENDING (-2)  /* LM_INSERTITEM mp1: in order */
#define LIT_ERROR (-3)

#define LN_SELECT 1             /* the selection changed */
#define LN_ENTER 5              /* Enter or a double click on an item */

#define LM_QUERYITEMCOUNT 0x0260
#define LM_INSERTITEM 0x0261            /* mp1 index or LIT_*, mp2 text: the index given */
#define LM_DELETEITEM 0x0262            /* mp1 index: items left */
#define LM_DELETEALL 0x0263
#define LM_SELECTITEM 0x0264            /* mp1 index (LIT_NONE: none), mp2 TRUE or FALSE */
#define LM_QUERYSELECTION 0x0265        /* the selected index or LIT_NONE */
#define LM_QUERYITEMTEXTLENGTH 0x0266   /* mp1 index */
#define LM_QUERYITEMTEXT 0x0267         /* mp1 low word index, high word buffer size; mp2 buffer */
#define LM_SETTOPINDEX 0x0268
#define LM_QUERYTOPINDEX 0x0269

/* ---- Standard file dialog ------------------------------------------------------------------ */

/* The dialog's description and answer. cbSize is 328 or sizeof(FILEDLG). */
typedef struct _FILEDLG {
    ULONG cbSize;
    ULONG fl;                   /* FDS_* */
    ULONG ulUser;
    LONG lReturn;               /* DID_OK or DID_CANCEL; 0 when the dialog failed */
    LONG lSRC;                  /* 0, or the error number when it failed */
    PSZ pszTitle;               /* NULL: "Open" or "Save As" */
    PSZ pszOKButton;            /* NULL: "OK" */
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PSZ *papszITypeList;        /* the type names, NULL at the end */
    PSZ pszIDrive;
    PSZ *papszIDriveList;
    HMODULE hMod;
    CHAR szFullFile[260];       /* CCHMAXPATH bytes. In: a name, or patterns "*.c;*.h"; out: the file */
    PSZ *papszFQFilename;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
} FILEDLG, *PFILEDLG;

#define FDS_CENTER 0x00000001
#define FDS_CUSTOM 0x00000002
#define FDS_FILTERUNION 0x00000004
#define FDS_HELPBUTTON 0x00000008
#define FDS_APPLYBUTTON 0x00000010
#define FDS_PRELOAD_VOLINFO 0x00000020
#define FDS_MODELESS 0x00000040
#define FDS_INCLUDE_EAS 0x00000080
#define FDS_OPEN_DIALOG 0x00000100
#define FDS_SAVEAS_DIALOG 0x00000200
#define FDS_MULTIPLESEL 0x00000400
#define FDS_ENABLEFILELB 0x00000800

#define DID_OK 1
#define DID_CANCEL 2

/* Shows the modal dialog: a directory list, a file list of the names that
 * match the patterns, a name field, OK and Cancel. Returns a non-zero value
 * when it could be shown (lReturn then tells the answer; szFullFile gets
 * the full name "X:\dir\name" on OK), else NULLHANDLE with lReturn 0. */
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

#ifdef __cplusplus
}
#endif

#endif /* OS2CTL_H */
