// vekWinfo.h -- the options of "winfo": those about one window take the
// window (resolved by the dispatcher); the others take the main window and
// every word of the command, and check their own words.
#ifndef VEKWINFO_H
#define VEKWINFO_H

#include "vekOS2Int.h"

typedef int(WinfoWindowProc)(Kel_Interp *interp, VekWindow *window);
typedef int(WinfoWordsProc)(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv);

// Sets the result from a format (short results only).
void VekWinfoResultf(Kel_Interp *interp, const char *format, ...);
// The name of an X visual class ("unknown" past the known ones).
const char *VekWinfoVisualClassName(int visualClass);

// The options that read words of their own.
WinfoWordsProc WinfoAtomCmd, WinfoAtomnameCmd, WinfoContainingCmd, WinfoExistsCmd,
    WinfoFpixelsCmd, WinfoInterpsCmd, WinfoPathnameCmd, WinfoPixelsCmd, WinfoRgbCmd, WinfoVisualsavailableCmd;

#endif
