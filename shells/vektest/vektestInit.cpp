// Vektest_Init: the test package's commands in an interpreter, and the
// image type "test" once per process.
#include "vekTestCmds.h"
#include "vektestPackage.h"

#include <iterator>

namespace {

const VekTestCommand testCommands[] = {
    {"square", SquareCmd},
    {"testclipboard", TestclipboardCmd},
    {"testdeleteapps", TestdeleteappsCmd},
    {"testevent", TesteventCmd},
    {"testmakeexist", TestmakeexistCmd},
    {"testsend", TestsendCmd},
};

bool imageTypeRegistered = false;

}  // namespace

extern "C" int Vektest_Init(Kel_Interp *interp)
{
    // The commands work on the application's windows: without one, the
    // package refuses ("this isn't a Vek application").
    if (Vek_MainWindow(interp) == nullptr || Kel_PkgProvide(interp, "Vektest", "4.2") != KEL_OK) {
        return KEL_ERROR;
    }
    VekTestCreateCommands(interp, testCommands, std::size(testCommands));
    // The commands of the toolkit's script tests: plain windows, scripted
    // input of the host, the PM focus and capture.
    VekTestCmdsInit(interp);
    if (!imageTypeRegistered) {
        imageTypeRegistered = true;
        Vek_CreateImageType(&vekTestImageType);
    }
    return KEL_OK;
}
