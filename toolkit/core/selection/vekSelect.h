// vekSelect.h -- what the selection core and the selection command share:
// the records behind selection handlers and lost-selection procedures
// written in the language, and the procedures that run them.
#ifndef VEKSELECT_H
#define VEKSELECT_H

#include "vekInt.h"

// The most bytes a selection handler supplies in one call.
constexpr int VEK_SEL_BYTES_AT_ONCE = 4000;

// A handler written in the language: the command gets the offset and the
// maximum appended.  One Kel_Alloc block, the command's text at its end.
struct CommandInfo {
    Kel_Interp *interp;
    int cmdLength;
    char command[1];
};

// A lost-selection command; one Kel_Alloc block, used once.
struct LostCommand {
    Kel_Interp *interp;
    char command[1];
};

extern "C" {
Vek_SelectionProc SelectionScriptHandler;
Vek_LostSelProc SelectionScriptLost;
Vek_GetSelProc SelAppendPortion;
}

#endif
