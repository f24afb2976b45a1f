// The main routine of the console shell and the application
// initialisation procedure it is given.
#ifndef KEL_MAIN_H
#define KEL_MAIN_H

#include "kel.h"

// Sets up the application's interpreter; a completion code, with the
// message in the interpreter result on failure.
typedef int(Kel_AppInitProc)(Kel_Interp *interp);

// Runs a script file named on the command line, or reads commands from
// standard input; ends the process through the exit command.
void Kel_Main(int argc, char **argv, Kel_AppInitProc *appInitProc);

#endif
