/*
 * leakExt.c -- an extension for the shell tests of the sanitizer build: its
 * command "leakNow" allocates a block and drops it, so that the leak check
 * at exit has something to report.
 */
#include "kel.h"

#include <string.h>

static void *dropped;

/* leakNow: allocates 4321 bytes and forgets them. */
static int LeakNowCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    dropped = Kel_Alloc(4321);
    memset(dropped, 'x', 4321);
    dropped = NULL;
    return KEL_OK;
}

int Kelleak_Init(Kel_Interp *interp)
{
    Kel_CreateCommand(interp, "leakNow", LeakNowCmd, NULL, NULL);
    return KEL_OK;
}
