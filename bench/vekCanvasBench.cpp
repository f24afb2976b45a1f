// Benchmark of the canvas with 10,000 items on the headless desktop, made
// through the item-type interface (the tests' type "testbox", a filled
// box): creating them, moving them by a tag all carry, by a tag one
// carries and by id, searching overlapping areas, and redrawing.  Items lie
// on a 100 x 100 grid 8 pixels apart (800 x 800 canvas units), 6 x 6
// pixels each.  The redraw benchmarks report the time per item drawn.
//
// The benchmarks named "Scale" run the same kind of canvas at 4k, 16k, 64k
// and 256k items (in a square, 8 units apart), so the time per item or per
// query at the four sizes shows how each operation grows with the number
// of items: restacking every item one at a time (to the bottom, between two
// items, to the top), the area searches of "find" near a point, "find
// closest", "bbox all", picking the item under the pointer and redrawing a
// small area.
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
        const std::string which = kind == 0   ? std::string("node")
                                  : kind == 1 ? std::string("n").append(std::to_string(i))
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

// ---- At scale ------------------------------------------------------------

int scaleItems = 0; // the items of the scale canvas .s.c, 0: none made

// The side of the square of items of the scale canvas.
int ScaleSide(int n)
{
    int side = 1;
    while (side * side < n) {
        side++;
    }
    return side;
}

// The canvas .s.c in a top-level shown at 800 x 600 with n items in a
// square, 8 units apart, each tagged "node" and "n<i>"; kept while n
// stays.
bool MakeScaleCanvas(benchmark::State &state, int n)
{
    if (scaleItems == n) {
        return true;
    }
    scaleItems = 0;
    const std::string side = std::to_string(ScaleSide(n));
    std::string script =
        "catch {destroy .s}\n"
        "toplevel .s\n"
        "canvas .s.c -width 800 -height 600 -highlightthickness 0 -bd 0\n"
        "place .s.c -x 0 -y 0\n"
        "wm geometry .s 800x600+0+0\n"
        "for {set i 0} {$i < " + std::to_string(n) + "} {incr i} {\n"
        "    set x [expr {($i % " + side + ") * 8}]; set y [expr {($i / " + side + ") * 8}]\n"
        "    .s.c create testbox $x $y [expr {$x + 6}] [expr {$y + 6}] -fill red "
        "-tags [list node n$i]\n"
        "}\n"
        "update\n";
    if (!Eval(state, script)) {
        return false;
    }
    scaleItems = n;
    return true;
}

void PerItem(benchmark::State &state, long perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()) * perIteration,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

// Restacks every item once, one command each: Arg 1 0 lowers each to the
// bottom, 1 lowers each just below the middle item (between two items), 2
// raises each to the top.
void CanvasScaleRestack(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!MakeScaleCanvas(state, n)) {
        return;
    }
    const int kind = int(state.range(1));
    const std::string mid = std::to_string(n / 2);
    const std::string body = kind == 0   ? ".s.c lower $id"
                             : kind == 1 ? ".s.c lower $id " + mid
                                         : ".s.c raise $id";
    const std::string loop = "for {set id 1} {$id <= " + std::to_string(n) + "} {incr id} {" +
                             body + "}";
    for (auto _ : state) {
        if (!Eval(state, loop)) {
            return;
        }
    }
    PerItem(state, n);
    state.SetLabel(kind == 0 ? "lower to the bottom" : kind == 1 ? "lower between" : "raise");
    Serve();
}

// One query near a point that moves over the items: Arg 1 0 find
// overlapping and 1 find enclosed of a 100 x 100 area, 2 find closest, 3
// find closest from a start item, 4 bbox all after one item moved, 5
// the current item picked under the moving pointer, 6 the redraw of a
// small area (5 x 5 items moved in place).  Each kind is one script whose
// text stays the same (the point is in variables x, y, x2, y2 and the item
// in i), so every size runs it compiled once, as a loop body would: a text
// new each time would be compiled or parsed again whenever the
// interpreter's cache of compiled scripts held fewer texts than the sizes'
// points (1,000 against 412 points at 4k items and 3,996 at 256k).
void CanvasScaleQuery(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!MakeScaleCanvas(state, n)) {
        return;
    }
    const int kind = int(state.range(1));
    Eval(state, "catch {.s.c dtag block}; .s.c addtag block enclosed 0 0 39 39; update");
    const int extent = ScaleSide(n) * 8 - 100; // where an area search still meets items
    int step = 0;
    static const char *const labels[] = {"find overlapping", "find enclosed", "find closest",
                                         "find closest from a start", "bbox all after a move",
                                         "pick under the pointer", "redraw a small area"};
    static const char *const scripts[] = {
        ".s.c find overlapping $x $y $x2 $y2",
        ".s.c find enclosed $x $y $x2 $y2",
        ".s.c find closest $x $y",
        ".s.c find closest $x $y 0 $i",
        ".s.c move $i 0 0; .s.c bbox all",
        "event generate .s.c <Motion> -x $px -y $py; update",
        ".s.c move block 0 0; update",
    };
    const std::string script = scripts[kind];
    const std::string start = std::to_string(n / 3);
    auto set = [](const char *name, int value) {
        Kel_SetVar(interp, name, std::to_string(value).c_str(), 0);
    };
    for (auto _ : state) {
        step++;
        const int x = (step * 137) % extent;
        const int y = (step * 71) % extent;
        if (kind <= 3) {
            set("x", x);
            set("y", y);
        }
        if (kind <= 1) {
            set("x2", x + 100);
            set("y2", y + 100);
        } else if (kind == 3) {
            Kel_SetVar(interp, "i", start.c_str(), 0);
        } else if (kind == 4) {
            set("i", 1 + step % n);
        } else if (kind == 5) {
            set("px", x % 800);
            set("py", y % 600);
        }
        if (!Eval(state, script)) {
            return;
        }
    }
    state.SetLabel(labels[kind]);
    Serve();
}

void ScaleSizes(benchmark::internal::Benchmark *b, int kinds)
{
    for (int n : {4096, 16384, 65536, 262144}) {
        for (int kind = 0; kind < kinds; kind++) {
            b->Args({n, kind});
        }
    }
}

BENCHMARK(CanvasScaleRestack)
    ->Apply([](benchmark::internal::Benchmark *b) { ScaleSizes(b, 3); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasScaleQuery)
    ->Apply([](benchmark::internal::Benchmark *b) { ScaleSizes(b, 7); })
    ->Unit(benchmark::kMicrosecond);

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
