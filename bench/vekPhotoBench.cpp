// Benchmarks of photo images through their commands on the headless
// desktop: put of a colour list, put of one colour over a large area, and
// copy with -zoom and -subsample, each once for a photo nobody shows and
// once for a photo shown in a window (every store is then dithered into
// the window's instance).  Each reports the photo pels it stores per
// second beside the time per command.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
VekWindow *top = nullptr;

void NoChange(ClientData, int, int, int, int, int, int) {}

bool MakeScene()
{
    interp = Kel_CreateInterp();
    VekWindow *main = VekCreateMainWindow(interp, "PM:0", "photobench");
    if (main == nullptr) {
        return false;
    }
    top = Vek_CreateWindowFromPath(interp, main, ".bench", "");
    if (top == nullptr) {
        return false;
    }
    Vek_GeometryRequest(top, 512, 512);
    Vek_MapWindow(top);
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
    return true;
}

// Makes the photo named in setup afresh, shown in the window when shown,
// then times the script; the pels are stored per iteration.
void Run(benchmark::State &state, const std::string &setup, const char *photo,
         const char *script, long long pels)
{
    Kel_Eval(interp, "foreach i [image names] {image delete $i}");
    if (Kel_Eval(interp, setup.c_str()) != KEL_OK) {
        state.SkipWithError(interp->result);
        return;
    }
    Vek_Image *use = nullptr;
    if (state.range(0) != 0) {
        use = Vek_GetImage(interp, top, photo, NoChange, nullptr);
    }
    for (auto _ : state) {
        if (Kel_Eval(interp, script) != KEL_OK) {
            state.SkipWithError(interp->result);
            break;
        }
    }
    if (use != nullptr) {
        Vek_FreeImage(use);
    }
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
    state.SetItemsProcessed(state.iterations() * pels);
    state.SetLabel(state.range(0) != 0 ? "shown" : "not shown");
}

// A list of rows x columns colours, a different one each pel.
std::string ColourRows(int rows, int columns)
{
    std::string list;
    char colour[16];
    for (int y = 0; y < rows; y++) {
        list += '{';
        for (int x = 0; x < columns; x++) {
            snprintf(colour, sizeof(colour), "#%02x%02x%02x ", (x * 4) & 0xFF, (y * 4) & 0xFF,
                     (x + y) & 0xFF);
            list += colour;
        }
        list += "} ";
    }
    return list;
}

void PutColourList(benchmark::State &state)
{
    std::string setup = "image create photo p; set rows {" + ColourRows(64, 64) + "}";
    Run(state, setup, "p", "p put $rows", 64 * 64);
}

void PutOneColour(benchmark::State &state)
{
    Run(state, "image create photo p", "p", "p put #336699 -to 0 0 512 512", 512 * 512);
}

void CopyZoom(benchmark::State &state)
{
    int zoom = static_cast<int>(state.range(1));
    std::string setup = "image create photo s; s put {" + ColourRows(128, 128) +
                        "}; image create photo d; set zoom " + std::to_string(zoom);
    Run(state, setup, "d", "d copy s -zoom $zoom", 128LL * 128 * zoom * zoom);
}

void CopySubsample(benchmark::State &state)
{
    std::string setup = "image create photo s; s put {" + ColourRows(128, 128) +
                        "}; s copy s -zoom 4; image create photo d";
    Run(state, setup, "d", "d copy s -subsample 2", 256 * 256);
}

BENCHMARK(PutColourList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(PutOneColour)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyZoom)->ArgsProduct({{0, 1}, {1, 2, 4}})->Unit(benchmark::kMicrosecond);
BENCHMARK(CopySubsample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    if (!MakeScene()) {
        fprintf(stderr, "no window to show photos in\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
