// The windowing shell veksh42: the language with the toolkit, started as a
// PM application with the toolkit's console channels as its standard
// channels and, in interactive use, the console window.
#ifndef VEKSH_H
#define VEKSH_H

#include "vek.h"

#ifdef __cplusplus
extern "C" {
#endif

// The application initialisation given to Vek_Main.
int Vek_AppInit(Kel_Interp *interp);

// The language's panic procedure: the message in a PM box, then exit
// status 1.
#if defined(__GNUC__)
__attribute__((noreturn, format(printf, 1, 2)))
#endif
void VekshPanic(const char *format, ...);

#ifdef __cplusplus
}
#endif

#endif
