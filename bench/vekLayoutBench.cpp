// Benchmark of laying out many windows on the headless desktop, at sizes
// N, 4N, 16N and 64N so that the time per window shows how each operation
// grows: a grid of side x side frames shown in a top-level (made and laid
// out, and laid out again after a resize of its master), frames placed at
// scattered points of a shown master, the same frames destroyed one by
// one, and chains of frames each packed, gridded or placed inside the one
// before.  Every iteration is the whole operation and everything it causes,
// served to its end; each reports the CPU time per window ("per_window").
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
VekWindow *mainWindow = nullptr;

bool Eval(benchmark::State &state, const std::string &script)
{
    if (Kel_Eval(interp, script.c_str()) != KEL_OK) {
        state.SkipWithError(interp->result);
        return false;
    }
    return true;
}

void PerWindow(benchmark::State &state, int64_t windows, const std::string &label)
{
    state.counters["per_window"] = benchmark::Counter(
        static_cast<double>(windows),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(label);
}

// The top-level .b shown at 800 x 600 with the master .b.m filling it.
const char *kMakeMaster =
    "catch {destroy .b}\n"
    "toplevel .b -width 800 -height 600\n"
    "wm geometry .b +0+0\n"
    "frame .b.m\n"
    "place .b.m -x 0 -y 0 -width 800 -height 600\n"
    "update\n";

// side x side frames gridded into .b.m a row at a time, sticky on every
// side, every column and row with weight 1.
std::string GridScript(int side)
{
    return "grid propagate .b.m 0\n"
           "for {set r 0} {$r < " + std::to_string(side) + "} {incr r} {\n"
           "    set row {}\n"
           "    for {set c 0} {$c < " + std::to_string(side) + "} {incr c} {\n"
           "        frame .b.m.f${r}_$c -width 5 -height 4\n"
           "        lappend row .b.m.f${r}_$c\n"
           "    }\n"
           "    eval grid $row -sticky nsew\n"
           "    grid columnconfigure .b.m $r -weight 1\n"
           "    grid rowconfigure .b.m $r -weight 1\n"
           "}\n"
           "update\n";
}

// n frames of 6 x 6 placed at scattered points of .b.m.
std::string PlaceScript(int n)
{
    return "for {set i 0} {$i < " + std::to_string(n) + "} {incr i} {\n"
           "    frame .b.m.p$i -width 6 -height 6\n"
           "    place .b.m.p$i -x [expr {($i * 37) % 794}] -y [expr {($i * 53 / 7) % 594}]\n"
           "}\n"
           "update\n";
}

// Arg: slaves a side.
void GridShownLayout(benchmark::State &state)
{
    int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!Eval(state, kMakeMaster)) {
            return;
        }
        state.ResumeTiming();
        if (!Eval(state, GridScript(side))) {
            return;
        }
    }
    PerWindow(state, int64_t{side} * side, std::to_string(side * side) + " shown slaves made and gridded");
}

// Arg: slaves a side.
void GridShownResize(benchmark::State &state)
{
    int side = static_cast<int>(state.range(0));
    if (!Eval(state, kMakeMaster) || !Eval(state, GridScript(side))) {
        return;
    }
    int width = 800;
    for (auto _ : state) {
        width = width == 800 ? 900 : 800;
        if (!Eval(state, "place .b.m -width " + std::to_string(width) + " -height " +
                             std::to_string(width * 3 / 4) + "\nupdate\n")) {
            return;
        }
    }
    PerWindow(state, int64_t{side} * side, std::to_string(side * side) + " shown slaves laid out again");
}

// Arg: frames.
void PlaceShown(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!Eval(state, kMakeMaster)) {
            return;
        }
        state.ResumeTiming();
        if (!Eval(state, PlaceScript(n))) {
            return;
        }
    }
    PerWindow(state, n, std::to_string(n) + " shown frames made and placed");
}

// Arg: frames.
void DestroyShown(benchmark::State &state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!Eval(state, kMakeMaster) || !Eval(state, PlaceScript(n))) {
            return;
        }
        state.ResumeTiming();
        if (!Eval(state, "for {set i 0} {$i < " + std::to_string(n) + "} {incr i} {destroy .b.m.p$i}\nupdate\n")) {
            return;
        }
    }
    PerWindow(state, n, std::to_string(n) + " shown frames destroyed one by one");
}

// Args: depth, manager (0 pack, 1 grid, 2 place).
void NestedLayout(benchmark::State &state)
{
    int depth = static_cast<int>(state.range(0));
    const char *manager = state.range(1) == 0 ? "pack $w.f -padx 1"
                          : state.range(1) == 1 ? "grid $w.f -padx 1"
                                                : "place $w.f -x 1 -y 1";
    std::string script = "toplevel .b\n"
                         "wm geometry .b +0+0\n"
                         "set w .b\n"
                         "for {set i 0} {$i < " + std::to_string(depth) + "} {incr i} {\n"
                         "    frame $w.f -borderwidth 1\n"
                         "    " + manager + "\n"
                         "    set w $w.f\n"
                         "}\n"
                         "$w configure -width 10 -height 10\n"
                         "update\n";
    for (auto _ : state) {
        state.PauseTiming();
        if (!Eval(state, "catch {destroy .b}\nupdate\n")) {
            return;
        }
        state.ResumeTiming();
        if (!Eval(state, script)) {
            return;
        }
    }
    PerWindow(state, depth, std::to_string(depth) + " frames nested with " + manager);
}

BENCHMARK(GridShownLayout)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(GridShownResize)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(PlaceShown)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DestroyShown)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NestedLayout)
    ->ArgsProduct({{125, 500, 1000, 2000, 5000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    interp = Kel_CreateInterp();
    mainWindow = VekCreateMainWindow(interp, "PM:0", "layoutbench");
    if (mainWindow == nullptr) {
        fprintf(stderr, "no main window: %s\n", interp->result);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
