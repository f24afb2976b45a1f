// The entry of veksh42.
#include "veksh.h"

#include <clocale>

// Fatal errors end in a message box; the standard channels of every
// interpreter are the console channels, made before any interpreter.
int main(int argc, char **argv)
{
    setlocale(LC_ALL, "C");
    Kel_SetPanicProc(VekshPanic);
    VekConsoleCreate();
    Vek_Main(argc, argv, Vek_AppInit);
    return 1;
}
