/*
 * embedVek.c -- a program that embeds the toolkit as any host would: built
 * against an installed tree with the flags of vek42.pc and living outside
 * it, it names no script library (the toolkit finds its own from where it
 * was loaded), makes an application and runs its event loop until the main
 * window is gone.
 */
#include <vek.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    Kel_FindExecutable(argv[0]);
    Kel_Interp *interp = Kel_CreateInterp();
    Kel_SetVar(interp, "argv0", "/somewhere/embedded", KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "installed", VEK_LIBRARY_DIR, KEL_GLOBAL_ONLY);
    if (Kel_Init(interp) != KEL_OK || Vek_Init(interp) != KEL_OK) {
        fprintf(stderr, "start-up: %s\n", interp->result);
        return 1;
    }
    const char *script =
        "toplevel .t -background red\n"
        "set here [pwd]; cd $vek_library; set found [pwd]; cd $installed; set wanted [pwd]; cd $here\n"
        "list [package require Vek] [string compare $found $wanted]"
        " [file tail $vek_library] [info procs vekFocusNext]"
        " [winfo class .t]";
    if (Kel_Eval(interp, script) != KEL_OK) {
        fprintf(stderr, "script: %s\n", interp->result);
        return 1;
    }
    VekWindow *mainWindow = Vek_MainWindow(interp);
    printf("%s %s %s\n", interp->result, Vek_Name(mainWindow), Vek_Class(mainWindow));
    Vek_DestroyWindow(mainWindow);
    Vek_MainLoop();
    Kel_DeleteInterp(interp);
    return 0;
}
