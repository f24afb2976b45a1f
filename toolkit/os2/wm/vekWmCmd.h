/*
 * vekWmCmd.h -- the subcommands of "wm", one procedure each.
 *
 * A subcommand is called with the top-level named by argv[2] (checked by
 * the dispatcher) and its record, and with every word of the command; it
 * checks its own word count.  Changes are stored only once every value has
 * been read and checked, so an error leaves the record as it was.
 */
#ifndef VEKWMCMD_H
#define VEKWMCMD_H

#include "vekOS2Wm.h"

typedef int(WmSubcommandProc)(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr,
                              int argc, char **argv);

/* Fails with "wrong # arguments: must be \"" argv[0] usage. */
int VekWmWrongArgs(Kel_Interp *interp, char **argv, const char *usage);
/* True when word is a non-empty prefix of name whose first letter it has. */
bool VekWmPrefix(const char *word, const char *name);
/* Sets the result from a format (short results only). */
void VekWmResultf(Kel_Interp *interp, const char *format, ...);
/* True once the top-level was mapped (it has its frame). */
bool VekWmMappedBefore(const VekWmInfo *wmPtr);

WmSubcommandProc WmAspectCmd, WmClientCmd, WmColormapwindowsCmd, WmCommandCmd, WmDeiconifyCmd,
    WmFocusmodelCmd, WmFrameCmd, WmGeometryCmd, WmGridCmd, WmGroupCmd, WmIconbitmapCmd,
    WmIconifyCmd, WmIconmaskCmd, WmIconnameCmd, WmIconpositionCmd, WmIconwindowCmd, WmMaxsizeCmd, WmMinsizeCmd,
    WmOverrideredirectCmd, WmPositionfromCmd, WmProtocolCmd, WmResizableCmd, WmSizefromCmd,
    WmStateCmd, WmTitleCmd, WmTransientCmd, WmWithdrawCmd;

#endif /* VEKWMCMD_H */
