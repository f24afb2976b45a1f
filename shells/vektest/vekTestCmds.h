// vekTestCmds.h -- commands of the test package that the toolkit's script
// tests use to make plain windows and to drive the headless desktop with
// scripted input; the C-level tests use them too.
#ifndef VEKTESTCMDS_H
#define VEKTESTCMDS_H

#include "kel.h"

#include <cstddef>

// A test command: its name and procedure.
struct VekTestCommand {
    const char *name;
    Kel_CmdProc *proc;
};

// Creates the commands in interp (which has the toolkit's main window) with
// the main window as client data.  When the main window is destroyed they
// are bound to the toolkit's procedure that reports the application as
// destroyed, so that none of them reads the freed window.
void VekTestCreateCommands(Kel_Interp *interp, const VekTestCommand *commands, size_t count);

// Registers in interp (which has the toolkit's main window):
//   testwin path ?-toplevel? ?-class name? ?-geometry WxH+X+Y? ?-unmapped?
//       makes a window (a child, or a top-level shown on the desktop at its
//       geometry), with class "Test" unless another is given, and maps it
//       (serving what that causes, so that a top-level shows in its frame).
//   testpoint window x y
//       the desktop coordinates "X Y" (origin bottom left, as the input
//       script takes them) of the pel at x, y of the window.
//   testpel window x y
//       the colour "#rrggbb" the screen shows at the pel x, y of the window.
//   testmap window
//       maps the window and serves what that causes.
//   testchildren window
//       the window's children, lowest first.
//   testpmfocus ?window?
//       gives the PM focus to the window (an empty name: to the desktop)
//       and serves what that causes; returns the window with the PM focus,
//       or empty when none of ours has it.
//   testcapture
//       the window that holds the PM capture; empty for none, "other" for
//       a PM window that is no toolkit window.
//   testinput line ?line ...?
//       feeds the lines to the host's scripted input and serves everything
//       they cause, one step of input at a time, until the script is done.
//   testserve
//       serves every queued event, message and idle callback, without
//       waiting.
void VekTestCmdsInit(Kel_Interp *interp);

// Serves everything queued, without waiting (events, PM messages, idle work).
void VekTestServe(void);

// Feeds lines of the host's input-script language and serves what they
// cause until the script is done; false when the host refuses the lines or
// they are not done within some seconds.
bool VekTestFeed(const char *lines);

#endif
