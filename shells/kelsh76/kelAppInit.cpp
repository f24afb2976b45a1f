// The program entry of kelsh76 and its application initialisation.
#include "kelMain.h"

#include <clocale>

namespace {

// The shell's application initialisation: the script library, then the
// name of the user's rc file.
int Kel_AppInit(Kel_Interp *interp)
{
    if (Kel_Init(interp) == KEL_ERROR) {
        return KEL_ERROR;
    }
    Kel_SetVar(interp, "kel_rcFileName", "~/kelshrc.kel", KEL_GLOBAL_ONLY);
    return KEL_OK;
}

}  // namespace

// The locale comes from the environment, except that numbers keep the
// decimal point of the "C" locale, so that the language reads and writes
// them the same way whatever the user's locale.
int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");
    Kel_Main(argc, argv, Kel_AppInit);
    return 0;
}
