// Fuzz target: geometry strings ("wm geometry").  The text is scanned from
// fixed starting values: a refused text changes nothing, an accepted one
// leaves every number it gave within 0 and the limit.  The text is then
// given to a mapped top-level on the headless desktop (gridded on odd
// inputs), whose frame follows at idle time and must keep a sane size.
#include "fuzzInput.h"
#include "vekHeadless.h"
#include "vekOS2Wm.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxGeometryText = 256;

Kel_Interp *interp;
VekWindow *top;

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

bool InRange(int value)
{
    return value >= 0 && value <= VEK_WM_GEOMETRY_MAX;
}

// Serves the idle update and the events it makes.
void Serve()
{
    for (int guard = 0; guard < 1000 && Kel_DoOneEvent(KEL_DONT_WAIT); guard++) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    interp = Kel_CreateInterp();
    VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "fuzz");
    Check(mainWindow != nullptr);
    top = Vek_CreateWindowFromPath(interp, mainWindow, ".top", "");
    Check(top != nullptr);
    Vek_GeometryRequest(top, 120, 80);
    Vek_MapWindow(top);
    Serve();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxGeometryText) {
        return -1;
    }
    std::string text = FuzzFields(data, size, 1)[0];

    const VekWmGeometry start = {-1, -1, 7, 9, 0, 1, 0};
    VekWmGeometry geometry = start;
    if (VekWmScanGeometry(text.c_str(), &geometry)) {
        Check(geometry.width == start.width || InRange(geometry.width));
        Check(geometry.height == start.height || InRange(geometry.height));
        Check(geometry.x == start.x || InRange(geometry.x));
        Check(geometry.y == start.y || InRange(geometry.y));
        Check(geometry.positionGiven || (geometry.fromRight == 0 && geometry.fromBottom == 1));
    } else {
        Check(memcmp(&geometry, &start, sizeof(start)) == 0);
    }

    if (size % 2 == 1) {
        Vek_SetGrid(top, 5, 5, static_cast<int>(size % 7), 3);
    } else {
        Vek_UnsetGrid(top);
    }
    VekOS2WmParseGeometry(interp, text.c_str(), top);
    Kel_ResetResult(interp);
    Serve();
    Check(Vek_Width(top) >= 0 && Vek_Width(top) <= VEK_WM_GEOMETRY_MAX);
    Check(Vek_Height(top) >= 0 && Vek_Height(top) <= VEK_WM_GEOMETRY_MAX);
    return 0;
}
