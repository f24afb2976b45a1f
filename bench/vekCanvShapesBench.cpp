// Benchmark of the canvas's shape items on the headless desktop: 10,000
// items, 2,000 of each kind (rectangles, ovals, wide lines with miter
// joins and arrowheads, smooth polygons, pieslices), spread over an
// 800 x 800 area: creating them, picking the closest item to a point,
// searching an overlapping area, and redrawing the whole view.  The hit
// tests and the drawing of each kind are what is timed.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
constexpr int kItems = 10000;

void Serve()
{
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
}

bool Eval(benchmark::State &state, const std::string &script)
{
    if (Kel_Eval(interp, script.c_str()) != KEL_OK) {
        state.SkipWithError(interp->result);
        return false;
    }
    return true;
}

// The canvas .b.c shown at 800 x 600 with the items on a 100 x 100 grid,
// 8 units apart, each kind in turn.
const char *kMakeCanvas =
    "catch {destroy .b}\n"
    "toplevel .b\n"
    "canvas .b.c -width 800 -height 600 -highlightthickness 0 -bd 0\n"
    "place .b.c -x 0 -y 0\n"
    "wm geometry .b 800x600+0+0\n"
    "for {set i 0} {$i < 10000} {incr i} {\n"
    "    set x [expr {($i % 100) * 8}]; set y [expr {($i / 100) * 8}]\n"
    "    switch [expr {$i % 5}] {\n"
    "        0 {.b.c create rectangle $x $y [expr {$x + 6}] [expr {$y + 6}] -fill red}\n"
    "        1 {.b.c create oval $x $y [expr {$x + 6}] [expr {$y + 6}] -width 2}\n"
    "        2 {.b.c create line $x $y [expr {$x + 3}] [expr {$y + 6}] [expr {$x + 6}] $y"
    " -width 2 -joinstyle miter -arrow last -arrowshape {3 4 1}}\n"
    "        3 {.b.c create polygon $x $y [expr {$x + 6}] $y [expr {$x + 6}] [expr {$y + 6}]"
    " $x [expr {$y + 6}] -smooth 1 -splinesteps 6 -outline blue}\n"
    "        4 {.b.c create arc $x $y [expr {$x + 6}] [expr {$y + 6}] -extent 270 -fill green}\n"
    "    }\n"
    "}\n"
    "update\n";

void ShapesCreate(benchmark::State &state)
{
    for (auto _ : state) {
        if (!Eval(state, kMakeCanvas)) {
            return;
        }
        state.PauseTiming();
        Eval(state, "destroy .b; update");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The closest item to a point (the hit tests of the items near it).
void ShapesClosest(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    int x = 0;
    for (auto _ : state) {
        x = (x + 137) % 797;
        if (!Eval(state, ".b.c find closest " + std::to_string(x) + " " +
                             std::to_string((x * 7) % 797))) {
            return;
        }
    }
}

// The items overlapping a 100 x 100 area (about 150 area tests).
void ShapesOverlapping(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    int x = 0;
    for (auto _ : state) {
        x = (x + 137) % 700;
        std::string a = std::to_string(x), b = std::to_string(x + 100);
        if (!Eval(state, ".b.c find overlapping " + a + " " + a + " " + b + " " + b)) {
            return;
        }
    }
}

// A redraw of the whole view (7,500 items visible); the counter is the
// time per item drawn.
void ShapesRedraw(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    int drawn = 100 * 75;
    for (auto _ : state) {
        Eval(state, ".b.c configure -closeenough 1");
        Serve();
    }
    state.SetItemsProcessed(state.iterations() * drawn);
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()) * drawn,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

BENCHMARK(ShapesCreate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShapesClosest)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShapesOverlapping)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShapesRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    interp = Kel_CreateInterp();
    if (VekCreateMainWindow(interp, "PM:0", "shapesbench") == nullptr) {
        fprintf(stderr, "no main window: %s\n", interp->result);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
