/*
 * kelshpm.h -- the parts of kelshpm76, the command-language shell in a PM
 * window of its own: the program proper, the Terminal window whose
 * multi-line entry field (MLE) serves as console, the puts command that
 * writes into it, message boxes and the panic procedure.
 *
 * There is one Terminal per process.  Its state is program-wide
 * (kelshTerminal); the interpreter it serves is kept in window word 0 of
 * the Terminal client.  Invariant: inputPoint is the offset in the MLE's
 * text where the line being typed begins; output is inserted there and
 * advances it, and what the user typed lies after it.
 */
#ifndef KELSHPM_H
#define KELSHPM_H

#include <cstdarg>
#include <string>

#include "kel.h"
#include "os2.h"

/* The text of the frame's title and of the Terminal's own message boxes. */
#define KELSHPM_TITLE "KelshPM 7.6"
/* The window class of the Terminal client. */
#define KELSHPM_CLASS "Terminal"
/* The title of the boxes of the program's start-up. */
#define KELSHPM_BOX_TITLE "Kelsh"
/* The MLE's window identifier, and the notification code the subclass
 * sends for Enter. */
#define KELSHPM_MLE_ID 1
#define KELSHPM_MLN_ENTER 0xFF

/* Program-wide state of the Terminal. */
struct KelshTerminal {
    HWND client;         /* the Terminal client, 0 before it exists */
    HWND mle;            /* the MLE inside it */
    PFNWP mleProc;       /* the MLE's own procedure, which the subclass calls */
    IPT inputPoint;      /* where the line being typed begins */
    Kel_DString command; /* lines collected until the command is complete */
    LONG cxSizeBorder;   /* system metrics read when the window is made */
    LONG cySizeBorder;
    LONG cyTitleBar;
    LONG cxVScroll;
};
extern KelshTerminal kelshTerminal;

/* An application initialisation procedure, as Kel_AppInit. */
typedef int(KelshAppInitProc)(Kel_Interp *interp);

/* The program proper: runs a script file without a window, or the Terminal.
 * Returns the exit status when it returns (a failed start is non-zero). */
int KelshPM_Main(int argc, char **argv, KelshAppInitProc *appInitProc);
/* Kel_Init, then kel_rcFileName = "~/kelshrc.kel". */
int Kel_AppInit(Kel_Interp *interp);

/* Registers the class "Terminal"; TRUE on success. */
BOOL TerminalRegisterClass(HAB hab);
/* Makes the frame and its Terminal client for interp and shows it; the
 * client handle, or 0 on failure. */
HWND TerminalCreate(HAB hab, Kel_Interp *interp);
MRESULT TerminalProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT TerminalInputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Inserts text at the input point ("\n" shown as a line break), with a
 * line end after it when lineEnd is non-zero. */
void TerminalOutput(const char *text, int lineEnd);
/* Enter in the MLE: takes the typed line into the command buffer and
 * evaluates the command once it is complete. */
void TerminalEnter(Kel_Interp *interp);
/* Ctrl+C: drops the typed line and any partly collected command. */
void TerminalInterrupt(Kel_Interp *interp);
/* Makes room after the MLE reported that text would pass its limit. */
MRESULT TerminalOverflow(USHORT code, MPARAM mp2);
/* The puts command while the Terminal exists. */
int TerminalPutsCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[]);

/* Text formatted as printf does, of any length. */
std::string KelshFormat(const char *format, va_list args);
/* A message box of the desktop with formatted text; the button pressed. */
ULONG KelshMessageBox(HWND owner, const char *title, ULONG style, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
/* The panic procedure: shows the message in a box and ends with status 1. */
[[noreturn]] void KelshPMPanic(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif /* KELSHPM_H */
