// Benchmarks of the text widget's display on a text of 100,000 lines,
// shown in a mapped window on the headless desktop, so that every change
// is laid out and drawn: filling the text and showing its start, jumping
// to the end, inserting a line at the top and deleting it, "see" of far
// indices, scrolling by lines and pages, and the position queries; and a
// single line of 1 MB.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;

constexpr int kLines = 100000;

bool MakeScene()
{
    interp = Kel_CreateInterp();
    VekWindow *main = VekCreateMainWindow(interp, "PM:0", "textdispbench");
    if (main == nullptr) {
        return false;
    }
    const char *setup = "toplevel .t; wm geometry .t 500x400+0+0; text .t.x -width 60 -height 20\n"
                        "pack .t.x; .t.x tag configure odd -foreground red; update";
    return Kel_Eval(interp, setup) == KEL_OK;
}

// Serves the redraws the commands scheduled, as the event loop would.
void Serve()
{
    while (Kel_DoOneEvent(KEL_DONT_WAIT | KEL_IDLE_EVENTS)) {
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

// Fills the text with kLines lines of words, every tenth line tagged, and
// shows its start.
bool FillText(benchmark::State &state)
{
    return Eval(state, ".t.x delete 1.0 end\n"
                       "for {set i 0} {$i < " + std::to_string(kLines) + "} {incr i} {\n"
                       "  if {$i % 10} {set tags {}} {set tags odd}\n"
                       "  .t.x insert end \"line $i of the text, with a few words to wrap and draw\\n\" $tags\n"
                       "}\n"
                       ".t.x yview 0; update");
}

void BM_TextFill(benchmark::State &state)
{
    for (auto _ : state) {
        if (!FillText(state)) {
            return;
        }
    }
}

// Jumps from the start to the end of the text and back, drawing each view.
void BM_TextScrollToEnd(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    for (auto _ : state) {
        if (!Eval(state, ".t.x yview moveto 1.0")) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x yview moveto 0")) {
            return;
        }
        Serve();
    }
}

// Inserts a line at the top of the view and deletes it again.
void BM_TextInsertTop(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    for (auto _ : state) {
        if (!Eval(state, ".t.x insert 1.0 \"a new first line\\n\"")) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x delete 1.0 2.0")) {
            return;
        }
        Serve();
    }
}

// "see" of indices far apart, each view drawn.
void BM_TextSee(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    int line = 1;
    for (auto _ : state) {
        line = (line + 37717) % kLines + 1;
        if (!Eval(state, ".t.x see " + std::to_string(line) + ".20")) {
            return;
        }
        Serve();
    }
}

// Scrolls by one line or one page (argument 0 or 1), down and up again.
void BM_TextScroll(benchmark::State &state)
{
    if (!FillText(state) || !Eval(state, ".t.x yview 50000; update")) {
        return;
    }
    const std::string what = state.range(0) == 0 ? " units" : " pages";
    for (auto _ : state) {
        if (!Eval(state, ".t.x yview scroll 1" + what)) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x yview scroll -1" + what)) {
            return;
        }
        Serve();
    }
    state.SetLabel(state.range(0) == 0 ? "by lines" : "by pages");
}

// The queries of a view in the middle of the text: a point, a character's
// box, a line's box and the fractions.
void BM_TextQueries(benchmark::State &state)
{
    if (!FillText(state) || !Eval(state, ".t.x yview 50000; update")) {
        return;
    }
    for (auto _ : state) {
        if (!Eval(state, ".t.x index @100,100; .t.x bbox 50005.3; .t.x dlineinfo 50007.0; .t.x yview")) {
            return;
        }
    }
}

// A single line of 1 MB wrapped into about 17,000 display lines: jumping
// to its end and back (each jump measures the line from its start) and
// typing a character at its start while its end is shown.
void BM_TextLongLine(benchmark::State &state)
{
    if (!Eval(state, ".t.x delete 1.0 end; set s {}\n"
                     "while {[string length $s] < 1048576} {append s \"word [string length $s] \"}\n"
                     ".t.x insert end $s; update")) {
        return;
    }
    const bool typing = state.range(0) == 1;
    if (typing && !Eval(state, ".t.x yview moveto 1.0; update")) {
        return;
    }
    for (auto _ : state) {
        if (typing) {
            if (!Eval(state, ".t.x insert 1.0 x")) {
                return;
            }
            Serve();
            if (!Eval(state, ".t.x delete 1.0")) {
                return;
            }
            Serve();
            continue;
        }
        if (!Eval(state, ".t.x yview moveto 1.0")) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x yview moveto 0")) {
            return;
        }
        Serve();
    }
    state.SetLabel(typing ? "typing at its start" : "to its end and back");
}

BENCHMARK(BM_TextFill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextScrollToEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextInsertTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSee)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextQueries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    if (!MakeScene()) {
        fprintf(stderr, "no window to show the text in\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
