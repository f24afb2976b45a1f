// The Terminal window: its class, the frame of 80 by 25 characters that
// holds it, and its window procedure.  The client holds the MLE, which
// fills it; commands typed there run from inside this procedure, as the
// notifier dispatches the Enter notification.
#include "kelshpm.h"

KelshTerminal kelshTerminal;

namespace {

const char kWelcome[] = "Welcome to the Kel shell 7.6 for OS/2 Presentation Manager";
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX |
                              FCF_SHELLPOSITION | FCF_TASKLIST;
constexpr ULONG kMleStyle = WS_VISIBLE | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL;
constexpr ULONG kMleTextLimit = 0x100000;

Kel_Interp *InterpOf(HWND client)
{
    return static_cast<Kel_Interp *>(WinQueryWindowPtr(client, 0));
}

// WM_CREATE: makes the MLE, subclasses it and writes the welcome line and
// the first prompt.  Non-zero (the client is not made) when the MLE cannot be.
MRESULT CreateConsole(HWND client)
{
    MLECTLDATA data = {};
    data.cbCtlData = sizeof data;
    data.afIEFormat = MLFIE_CFTEXT;
    data.cchText = kMleTextLimit;
    data.afFormatFlags = MLFFMTRECT_MATCHWINDOW;
    HWND mle = WinCreateWindow(client, WC_MLE, "", kMleStyle, 0, 0, 0, 0, client, HWND_TOP,
                               KELSHPM_MLE_ID, &data, nullptr);
    if (mle == NULLHANDLE) {
        return MRFROMLONG(TRUE);
    }
    kelshTerminal.client = client;
    kelshTerminal.mle = mle;
    kelshTerminal.mleProc = WinSubclassWindow(mle, TerminalInputProc);
    IPT first = LONGFROMMR(WinSendMsg(mle, MLM_QUERYFIRSTCHAR, nullptr, nullptr));
    kelshTerminal.inputPoint = first;
    TerminalOutput(kWelcome, 1);
    TerminalOutput("% ", 0);
    WinSendMsg(mle, MLM_SETFIRSTCHAR, MPFROMLONG(first), nullptr);
    return nullptr;
}

// WM_CLOSE: asks before the process ends.
void ConfirmClose(HWND client)
{
    ULONG answer = WinMessageBox(HWND_DESKTOP, client, "Do you really want to exit?",
                                 KELSHPM_TITLE, 0, MB_YESNO | MB_QUERY);
    if (answer != MBID_YES) {
        return;
    }
    Kel_Eval(InterpOf(client), "exit");
    KelOS2PMShutdown();
    exit(0);
}

}  // namespace

// Registers the class of the Terminal client, with one window word for the
// interpreter.
BOOL TerminalRegisterClass(HAB hab)
{
    return WinRegisterClass(hab, KELSHPM_CLASS, TerminalProc, CS_SIZEREDRAW, 4);
}

// Makes the frame with its Terminal client and MLE, sized for 80 by 25
// characters of the desktop's font, shows it, and replaces the interpreter's
// puts.  Returns the client, or 0 when the window cannot be made.
HWND TerminalCreate(HAB, Kel_Interp *interp)
{
    Kel_DStringInit(&kelshTerminal.command);
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS metrics;
    if (!GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) {
        WinReleasePS(hps);
        return NULLHANDLE;
    }
    kelshTerminal.cxSizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    kelshTerminal.cySizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    kelshTerminal.cyTitleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    kelshTerminal.cxVScroll = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    ULONG flags = kFrameFlags;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, KELSHPM_CLASS, KELSHPM_TITLE, 0,
                                    NULLHANDLE, 1, &client);
    if (client == NULLHANDLE) {
        WinReleasePS(hps);
        return NULLHANDLE;
    }
    WinSetWindowPtr(client, 0, interp);
    LONG cx = 80 * metrics.lAveCharWidth + 2 * kelshTerminal.cxSizeBorder + kelshTerminal.cxVScroll;
    LONG cy = 25 * metrics.lMaxBaselineExt + kelshTerminal.cyTitleBar +
              2 * kelshTerminal.cySizeBorder;
    WinSetWindowPos(frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_SHOW);
    Kel_CreateCommand(interp, "puts", TerminalPutsCmd, nullptr, nullptr);
    WinReleasePS(hps);
    return client;
}

// The Terminal client's window procedure.
MRESULT TerminalProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        return CreateConsole(hwnd);
    case WM_SIZE:
        WinSetWindowPos(kelshTerminal.mle, NULLHANDLE, 0, 0, SHORT1FROMMP(mp2),
                        SHORT2FROMMP(mp2), SWP_SIZE | SWP_MOVE);
        return nullptr;
    case WM_SETFOCUS:
        // Only on receiving the focus: the MLE taking it from the client
        // sends this message too, with mp2 FALSE.
        if (SHORT1FROMMP(mp2)) {
            WinSetFocus(HWND_DESKTOP, kelshTerminal.mle);
        }
        return nullptr;
    case WM_CLOSE:
        ConfirmClose(hwnd);
        return nullptr;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) != KELSHPM_MLE_ID) {
            break;
        }
        switch (SHORT2FROMMP(mp1)) {
        case MLN_TEXTOVERFLOW:
        case MLN_OVERFLOW:
            return TerminalOverflow(SHORT2FROMMP(mp1), mp2);
        case MLN_MEMERROR:
            WinMessageBox(HWND_DESKTOP, hwnd, "MLE says \"MLN_MEMERROR\"", KELSHPM_TITLE, 0,
                          MB_ERROR);
            return nullptr;
        case KELSHPM_MLN_ENTER:
            TerminalEnter(InterpOf(hwnd));
            break;
        default:
            break;
        }
        break;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if ((flags & KC_CTRL) && !(flags & KC_KEYUP) && SHORT1FROMMP(mp2) == 'c') {
            TerminalInterrupt(InterpOf(hwnd));
        }
        break;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
