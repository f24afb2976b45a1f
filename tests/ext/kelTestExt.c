/*
 * kelTestExt.c -- a small extension library that the load tests load for
 * real.  It is built several times, each build choosing with EXT_VARIANT
 * which initialisation procedures it exports:
 *
 *   EXT_FULL     Kelext_Init and Kelext_SafeInit: command "kelext", package Kelext 1.0
 *   EXT_UNSAFE   Kelunsafe_Init only: command "kelunsafe"
 *   EXT_FAIL     Kelfail_Init and Kelfail_SafeInit: return the code held in
 *                the global "kelfail_code", failing with a message when it is unset
 *   EXT_NOINIT   no initialisation procedure at all
 *   EXT_UNDER    _Kel_us_Init only (the leading underscore of some tool chains)
 *
 * It is written in C against the public header, as third-party extensions are.
 */
#include "kel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXT_FULL 1
#define EXT_UNSAFE 2
#define EXT_FAIL 3
#define EXT_NOINIT 4
#define EXT_UNDER 5

/* Initialisations of this module so far, in any interpreter. */
static int initCount = 0;

/* name ?count?: the kind of initialisation that made the command ("full" or
   "safe"), or with "count" the number of initialisations of the module. */
static int ExtCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc == 2 && strcmp(argv[1], "count") == 0) {
        char text[16];
        snprintf(text, sizeof(text), "%d", initCount);
        Kel_SetResult(interp, text, KEL_VOLATILE);
        return KEL_OK;
    }
    if (argc != 1) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0], " ?count?\"", NULL);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, (char *)clientData, KEL_STATIC);
    return KEL_OK;
}

/* Registers the command; kind is "full" or "safe". */
static int Setup(Kel_Interp *interp, const char *command, const char *kind)
{
    initCount++;
    Kel_CreateCommand(interp, command, ExtCmd, (ClientData)kind, NULL);
    return KEL_OK;
}

#if EXT_VARIANT == EXT_FULL
int Kelext_Init(Kel_Interp *interp)
{
    Setup(interp, "kelext", "full");
    return Kel_PkgProvide(interp, "Kelext", "1.0");
}

int Kelext_SafeInit(Kel_Interp *interp)
{
    Setup(interp, "kelext", "safe");
    return Kel_PkgProvide(interp, "Kelext", "1.0");
}
#elif EXT_VARIANT == EXT_UNSAFE
int Kelunsafe_Init(Kel_Interp *interp)
{
    return Setup(interp, "kelunsafe", "full");
}
#elif EXT_VARIANT == EXT_FAIL
/* Returns the code in the global kelfail_code; unset, fails with errorInfo and errorCode. */
static int FailInit(Kel_Interp *interp, const char *kind)
{
    const char *code = Kel_GetVar(interp, "kelfail_code", KEL_GLOBAL_ONLY);
    if (code == NULL) {
        initCount++;
        Kel_SetResult(interp, "kelfail: initialisation failed", KEL_STATIC);
        Kel_AddErrorInfo(interp, "\n    (in Kelfail_Init)");
        Kel_SetErrorCode(interp, "KELFAIL", "INIT", NULL);
        return KEL_ERROR;
    }
    Setup(interp, "kelfail", kind);
    return atoi(code);
}

int Kelfail_Init(Kel_Interp *interp)
{
    return FailInit(interp, "full");
}

int Kelfail_SafeInit(Kel_Interp *interp)
{
    return FailInit(interp, "safe");
}
#elif EXT_VARIANT == EXT_NOINIT
int Kelnoinit_Helper(Kel_Interp *interp)
{
    return Setup(interp, "kelnoinit", "full");
}
#elif EXT_VARIANT == EXT_UNDER
int _Kel_us_Init(Kel_Interp *interp)
{
    return Setup(interp, "kel_us", "full");
}
#else
#error "EXT_VARIANT must name one of the variants"
#endif
