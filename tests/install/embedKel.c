/*
 * embedKel.c -- a program that embeds the language as any host would:
 * built against an installed tree with the flags of kel76.pc.  It makes an
 * interpreter, loads the installed script library, adds a command of its
 * own and prints what a script made of both.
 */
#include <kel.h>

#include <stdio.h>
#include <string.h>

/* twice word: the word written twice. */
static int TwiceCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 2) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0], " word\"", NULL);
        return KEL_ERROR;
    }
    Kel_AppendResult(interp, argv[1], argv[1], NULL);
    return KEL_OK;
}

int main(int argc, char **argv)
{
    Kel_FindExecutable(argv[0]);
    Kel_Interp *interp = Kel_CreateInterp();
    if (Kel_Init(interp) != KEL_OK) {
        fprintf(stderr, "Kel_Init: %s\n", interp->result);
        return 1;
    }
    Kel_CreateCommand(interp, "twice", TwiceCmd, NULL, NULL);
    const char *script =
        "set lib [file tail $kel_library]\n"
        "list [twice ab] [expr {6 * 7}] $lib [llength [info procs parray]]";
    if (Kel_Eval(interp, script) != KEL_OK) {
        fprintf(stderr, "script: %s\n", interp->result);
        return 1;
    }
    printf("%s\n", interp->result);
    Kel_DeleteInterp(interp);
    return 0;
}
