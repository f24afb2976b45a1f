// Benchmark of the canvas with 10,000 items on the headless desktop, made
// through the item-type interface (the tests' type "testbox", a filled
// box): creating them, moving them by a tag all carry, by a tag one
// carries and by id, searching overlapping areas, and redrawing.  Items lie
// on a 100 x 100 grid 8 pixels apart (800 x 800 canvas units), 6 x 6
// pixels each.  The redraw benchmarks report the time per item drawn.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekCanvasTestItem.h"
#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
VekWindow *mainWindow = nullptr;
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

// The canvas .b.c in a top-level shown at 800 x 600, with the grid of
// items, each tagged "node" and "n<i>".
const char *kMakeCanvas =
    "catch {destroy .b}\n"
    "toplevel .b\n"
    "canvas .b.c -width 800 -height 600 -highlightthickness 0 -bd 0\n"
    "place .b.c -x 0 -y 0\n"
    "wm geometry .b 800x600+0+0\n"
    "for {set i 0} {$i < 10000} {incr i} {\n"
    "    set x [expr {($i % 100) * 8}]; set y [expr {($i / 100) * 8}]\n"
    "    .b.c create testbox $x $y [expr {$x + 6}] [expr {$y + 6}] -fill red -tags [list node n$i]\n"
    "}\n"
    "update\n";

void CanvasCreate(benchmark::State &state)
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

// Arg: 0 moves every item by the tag all carry; 1 one item by its own
// tag; 2 one item by its id.
void CanvasMove(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    int kind = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        i = (i + 4999) % kItems;
        std::string which = kind == 0 ? "node" : kind == 1 ? "n" + std::to_string(i)
                                                           : std::to_string(i + 1);
        if (!Eval(state, ".b.c move " + which + " 0 0")) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * (kind == 0 ? kItems : 1));
    state.SetLabel(kind == 0 ? "all 10000 by tag" : kind == 1 ? "one by its tag" : "one by id");
    Serve();
}

// Overlapping and enclosed searches of a 100 x 100 area among the items.
void CanvasFindArea(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    const char *form = state.range(0) == 0 ? "overlapping" : "enclosed";
    int x = 0;
    for (auto _ : state) {
        x = (x + 137) % 700;
        if (!Eval(state, ".b.c find " + std::string(form) + " " + std::to_string(x) + " " +
                             std::to_string(x) + " " + std::to_string(x + 100) + " " +
                             std::to_string(x + 100))) {
            return;
        }
    }
    state.SetLabel(form);
}

// A redraw of the whole view (Arg 0: 7,500 items visible) or of one 40 x
// 40 area (Arg 1: the 25 items of a block); the counter is the time per item drawn.
void CanvasRedraw(benchmark::State &state)
{
    if (!Eval(state, kMakeCanvas)) {
        return;
    }
    bool whole = state.range(0) == 0;
    Eval(state, ".b.c addtag block enclosed 0 0 39 39");
    int drawn = whole ? 100 * 75 : 25;
    for (auto _ : state) {
        // configure asks to redraw the whole view; a move of a block of
        // 5 x 5 items, in place, asks for the area they cover.
        Eval(state, whole ? ".b.c configure -closeenough 1" : ".b.c move block 0 0");
        Serve();
    }
    state.SetItemsProcessed(state.iterations() * drawn);
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()) * drawn,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
    state.SetLabel(whole ? "whole view" : "small areas");
}

BENCHMARK(CanvasCreate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CanvasMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasFindArea)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CanvasRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    interp = Kel_CreateInterp();
    mainWindow = VekCreateMainWindow(interp, "PM:0", "canvasbench");
    if (mainWindow == nullptr) {
        fprintf(stderr, "no main window: %s\n", interp->result);
        return 1;
    }
    VekCanvasTestItemInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
