// Benchmarks of the listbox and the entry through their commands on the
// headless desktop, shown in a mapped window (so every change is also laid
// out and drawn): a listbox of 100,000 elements (appending them, inserting
// and deleting one at the front, in the middle and at the end, deleting
// ranges of 1,000, "see" of far elements, selecting ranges, drawing a
// scrolled view) and an entry holding 1 MB of text (typing a character at
// the end and in the middle, deleting it again, moving the view, drawing).
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;

constexpr int kElements = 100000;

bool MakeScene()
{
    interp = Kel_CreateInterp();
    VekWindow *main = VekCreateMainWindow(interp, "PM:0", "listboxbench");
    if (main == nullptr) {
        return false;
    }
    const char *setup =
        "toplevel .t; wm geometry .t 400x400+0+0; listbox .t.l -height 20; entry .t.e -width 40\n"
        "pack .t.l .t.e; update";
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

// Fills the listbox with kElements elements "item N" in one insert.
bool FillListbox(benchmark::State &state)
{
    return Eval(state, "set items {}; for {set i 0} {$i < " + std::to_string(kElements) +
                           "} {incr i} {lappend items \"item $i\"}\n"
                           ".t.l delete 0 end; eval .t.l insert end $items; update");
}

void BM_ListboxFill(benchmark::State &state)
{
    for (auto _ : state) {
        if (!FillListbox(state)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

// Inserts one element at the place and deletes it again.
void BM_ListboxInsertDelete(benchmark::State &state)
{
    if (!FillListbox(state)) {
        return;
    }
    std::string index = std::to_string(state.range(0));
    std::string script = ".t.l insert " + index + " new; .t.l delete " + index;
    for (auto _ : state) {
        if (!Eval(state, script)) {
            return;
        }
        Serve();
    }
    state.SetLabel("at " + index);
}

// Deletes 1,000 elements from the middle, and puts them back (untimed).
void BM_ListboxDeleteRange(benchmark::State &state)
{
    if (!FillListbox(state)) {
        return;
    }
    Eval(state, "set back {}; for {set i 0} {$i < 1000} {incr i} {lappend back x$i}");
    for (auto _ : state) {
        if (!Eval(state, ".t.l delete 50000 50999")) {
            return;
        }
        Serve();
        state.PauseTiming();
        Eval(state, "eval .t.l insert 50000 $back");
        Serve();
        state.ResumeTiming();
    }
}

// "see" of elements far apart, each drawn.
void BM_ListboxSee(benchmark::State &state)
{
    if (!FillListbox(state)) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        i = (i + 37337) % kElements;
        if (!Eval(state, ".t.l see " + std::to_string(i))) {
            return;
        }
        Serve();
    }
}

// Selecting and clearing a range of 100 elements near the end.
void BM_ListboxSelect(benchmark::State &state)
{
    if (!FillListbox(state)) {
        return;
    }
    for (auto _ : state) {
        if (!Eval(state, ".t.l selection clear 0 end; .t.l selection set 99800 99899")) {
            return;
        }
        Serve();
    }
}

// One click's worth in browse mode at the end of the list: clear, set,
// anchor, activate and curselection.
void BM_ListboxClick(benchmark::State &state)
{
    if (!FillListbox(state)) {
        return;
    }
    Eval(state, ".t.l see 99990");
    for (auto _ : state) {
        if (!Eval(state, ".t.l selection clear 0 end; .t.l selection set 99995;"
                         ".t.l selection anchor 99995; .t.l activate 99995; .t.l curselection")) {
            return;
        }
        Serve();
    }
}

// Fills the entry with 1 MB of words.
bool FillEntry(benchmark::State &state)
{
    return Eval(state, "set text {}; while {[string length $text] < 1048576} "
                       "{append text \"word [string length $text] \"}\n"
                       ".t.e delete 0 end; .t.e insert 0 $text; .t.e icursor end; update");
}

// Types one character at the place (end, middle) and deletes it again.
void BM_EntryType(benchmark::State &state)
{
    if (!FillEntry(state)) {
        return;
    }
    std::string index = state.range(0) == 0 ? "end" : "524288";
    std::string script = ".t.e insert " + index + " x; .t.e delete " +
                         (state.range(0) == 0 ? "[expr {[.t.e index end] - 1}]" : index);
    for (auto _ : state) {
        if (!Eval(state, script)) {
            return;
        }
        Serve();
    }
    state.SetLabel(state.range(0) == 0 ? "at the end" : "in the middle");
}

// Moves the view across the text and draws it.
void BM_EntryScroll(benchmark::State &state)
{
    if (!FillEntry(state)) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        i = (i + 123457) % 1048576;
        if (!Eval(state, ".t.e xview " + std::to_string(i) + "; .t.e index @100")) {
            return;
        }
        Serve();
    }
}

BENCHMARK(BM_ListboxFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListboxInsertDelete)->Arg(0)->Arg(50000)->Arg(kElements)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListboxDeleteRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListboxSee)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListboxSelect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListboxClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryType)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryScroll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    if (!MakeScene()) {
        fprintf(stderr, "no window to show the widgets in\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
