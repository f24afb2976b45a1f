/*
 * panicExt.c -- an extension for the shell tests: its command "panicNow"
 * calls the library's panic with a message of the length asked for.
 */
#include "kel.h"

#include <stdlib.h>
#include <string.h>

/* panicNow length: panics with "boom " followed by length letters x. */
static int PanicNowCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    int length = argc == 2 ? atoi(argv[1]) : 0;
    char *text = Kel_Alloc((size_t)length + 1);
    memset(text, 'x', (size_t)length);
    text[length] = '\0';
    panic("boom %s", text);
}

int Kelpanic_Init(Kel_Interp *interp)
{
    Kel_CreateCommand(interp, "panicNow", PanicNowCmd, NULL, NULL);
    return KEL_OK;
}
