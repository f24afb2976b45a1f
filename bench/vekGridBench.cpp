// Benchmark of the grid's layout on the headless desktop: a master with
// n x n frames, laid out again after each resize of the master.  With
// weights on every column and row each resize moves and resizes every
// slave; without weights the grid stays centred, so every slave moves.
//
// The grid of 10,000 slaves (100 x 100) sits in a withdrawn top-level: the
// master's window exists, unmapped, and its slaves get their geometry but
// no platform windows, so the time is the layout's own.  A grid of 400
// slaves is shown as well, where every slave is a window on the desktop
// that moves.  Each iteration is one resize and everything it causes; the
// items per second are slaves laid out.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
VekWindow *mainWindow = nullptr;

void Serve()
{
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
}

// Makes the master .b.m anew in a top-level (withdrawn unless shown), at a
// fixed size, with side x side frames gridded a row at a time, sticky on
// every side, and every column and row given the weight.
VekWindow *MakeGrid(int side, int weight, bool shown)
{
    char script[1200];
    snprintf(script, sizeof(script),
             "catch {destroy .b}\n"
             "toplevel .b -width 800 -height 600\n"
             "if {!%d} {wm withdraw .b}\n"
             "frame .b.m\n"
             "place .b.m -x 0 -y 0 -width 800 -height 600\n"
             "grid propagate .b.m 0\n"
             "for {set r 0} {$r < %d} {incr r} {\n"
             "    set row {}\n"
             "    for {set c 0} {$c < %d} {incr c} {\n"
             "        frame .b.m.f${r}_$c -width 5 -height 4\n"
             "        lappend row .b.m.f${r}_$c\n"
             "    }\n"
             "    eval grid $row -sticky nsew\n"
             "    grid columnconfigure .b.m $r -weight %d\n"
             "    grid rowconfigure .b.m $r -weight %d\n"
             "}\n"
             "update\n",
             shown ? 1 : 0, side, side, weight, weight);
    if (Kel_Eval(interp, script) != KEL_OK) {
        return nullptr;
    }
    // A resize reaches the grid as the master's ConfigureNotify, which a
    // window that does not exist yet is only owed.
    VekWindow *master = Vek_NameToWindow(interp, ".b.m", mainWindow);
    if (master != nullptr) {
        Vek_MakeWindowExist(master);
        Serve();
    }
    return master;
}

// Args: slaves a side, weight of every column and row, shown.
void GridRelayout(benchmark::State &state)
{
    int side = static_cast<int>(state.range(0));
    int weight = static_cast<int>(state.range(1));
    bool shown = state.range(2) != 0;
    VekWindow *master = MakeGrid(side, weight, shown);
    if (master == nullptr) {
        state.SkipWithError(interp->result);
        return;
    }
    int width = 800;
    for (auto _ : state) {
        width = width == 800 ? 900 : 800;
        Vek_ResizeWindow(master, width, width * 3 / 4);
        Serve();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetLabel(std::to_string(side * side) + " slaves, " +
                   (weight != 0 ? "weighted" : "centred") + (shown ? ", shown" : ", withdrawn"));
}

BENCHMARK(GridRelayout)
    ->Args({100, 1, 0})
    ->Args({100, 0, 0})
    ->Args({20, 1, 1})
    ->Args({20, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    interp = Kel_CreateInterp();
    mainWindow = VekCreateMainWindow(interp, "PM:0", "gridbench");
    if (mainWindow == nullptr) {
        fprintf(stderr, "no main window: %s\n", interp->result);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
