// vekMainProbe: Vek_Main with the process's own standard channels (no
// console), so that tests see what the interactive reader prompts and
// prints.  Its application initialisation loads the language and the
// toolkit, names the rc file "~/probe.rc" and adds "destroyMain", which
// destroys the main window.  With VEK_PROBE_FAIL_INIT set the
// initialisation fails with "no init today" after all that.
#include "vek.h"

#include <cstdlib>

namespace {

int DestroyMainCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    Vek_DestroyWindow(Vek_MainWindow(interp));
    return KEL_OK;
}

int ProbeAppInit(Kel_Interp *interp)
{
    if (Kel_Init(interp) != KEL_OK || Vek_Init(interp) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_CreateCommand(interp, "destroyMain", DestroyMainCmd, nullptr, nullptr);
    Kel_SetVar(interp, "kel_rcFileName", "~/probe.rc", KEL_GLOBAL_ONLY);
    if (getenv("VEK_PROBE_FAIL_INIT") != nullptr) {
        Kel_SetResult(interp, "no init today", KEL_STATIC);
        return KEL_ERROR;
    }
    return KEL_OK;
}

}  // namespace

int main(int argc, char **argv)
{
    Vek_Main(argc, argv, ProbeAppInit);
}
