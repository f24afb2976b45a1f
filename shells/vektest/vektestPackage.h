// The test package "Vektest" of the test shell vektest: commands that let
// test scripts reach into the toolkit (synthetic events, the PM clipboard,
// windows made to exist), the square demonstration widget and the image
// type "test" that logs every call the image core makes to it.
#ifndef VEKTESTPACKAGE_H
#define VEKTESTPACKAGE_H

#include "vek.h"

#ifdef __cplusplus
extern "C" {
#endif

// Provides the package "Vektest" 4.2 in interp (which has the toolkit's
// main window) and creates its commands; registers the image type "test"
// once per process.
int Vektest_Init(Kel_Interp *interp);

// The commands of the package; each gets the application's main window as
// client data.
int SquareCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TestclipboardCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TestdeleteappsCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TesteventCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TestmakeexistCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TestsendCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);

// The image type "test".
extern Vek_ImageType vekTestImageType;

#ifdef __cplusplus
}
#endif

#endif
