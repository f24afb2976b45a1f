// Benchmarks of the text widget through its commands, on texts of 10k,
// 100k and 1M lines (every tenth line tagged) shown in a mapped window on
// the headless desktop, each change served to its redisplay: typing and
// deleting a character in the middle of the view, tagging and untagging
// five lines, a search through the whole text (the match on its last
// line), and "see" of far indices with the view drawn.  On one long line of
// 10k to 2.5M characters: typing it a character at a time, a keystroke in
// it, typing at its end while the end is shown, and showing its end and
// its start.
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <string>

namespace {

Kel_Interp *interp = nullptr;
long filledLines = 0;

bool MakeScene()
{
    interp = Kel_CreateInterp();
    VekWindow *main = VekCreateMainWindow(interp, "PM:0", "textcmdbench");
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

// Fills the text with the benchmark's number of lines (one insert, then
// every tenth line tagged by one tag add), the last holding "needle", and
// shows the middle; kept when the size is the same as before.
bool FillText(benchmark::State &state)
{
    long lines = state.range(0);
    if (filledLines == lines) {
        return true;
    }
    std::string text;
    for (long i = 0; i < lines - 1; i++) {
        text += "line " + std::to_string(i) + " of the text, with a few words to search\n";
    }
    text += "the last line holds the needle\n";
    Kel_SetVar(interp, "text", text.c_str(), KEL_GLOBAL_ONLY);
    std::string tagAll = ".t.x tag add odd";
    for (long i = 1; i <= lines; i += 10) {
        tagAll.append(" ").append(std::to_string(i)).append(".0 ");
        tagAll.append(std::to_string(i + 1)).append(".0");
    }
    if (!Eval(state, ".t.x delete 1.0 end; .t.x insert end $text; unset text") ||
        !Eval(state, tagAll) ||
        !Eval(state, ".t.x see " + std::to_string(lines / 2) + ".0; update")) {
        return false;
    }
    filledLines = lines;
    return true;
}

// Types a character in the middle of the view and deletes it again.
void BM_TextTypeAndDelete(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    const std::string at = std::to_string(state.range(0) / 2) + ".7";
    for (auto _ : state) {
        if (!Eval(state, ".t.x insert " + at + " x")) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x delete " + at)) {
            return;
        }
        Serve();
    }
}

// Tags five lines in the middle of the view and untags them.
void BM_TextTagLines(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    const long middle = state.range(0) / 2;
    const std::string range = std::to_string(middle) + ".0 " + std::to_string(middle + 5) + ".0";
    for (auto _ : state) {
        if (!Eval(state, ".t.x tag add sel " + range)) {
            return;
        }
        Serve();
        if (!Eval(state, ".t.x tag remove sel " + range)) {
            return;
        }
        Serve();
    }
}

// Searches the whole text from its start for a word on its last line,
// exactly or as a regular expression (argument 0 or 1).
void BM_TextSearch(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    const std::string search = state.range(1) == 0 ? ".t.x search needle 1.0"
                                                   : ".t.x search -regexp {ne+dle$} 1.0";
    for (auto _ : state) {
        if (!Eval(state, search)) {
            return;
        }
    }
    state.SetLabel(state.range(1) == 0 ? "exact" : "regexp");
}

// "see" of indices far apart, each view drawn.
void BM_TextSeeAndRedisplay(benchmark::State &state)
{
    if (!FillText(state)) {
        return;
    }
    const long lines = state.range(0);
    long line = 1;
    for (auto _ : state) {
        line = (line + lines * 3 / 7) % lines + 1;
        if (!Eval(state, ".t.x see " + std::to_string(line) + ".20")) {
            return;
        }
        Serve();
    }
}

// ---- One long line ----------------------------------------------------------

// The text widget .l.t, 60 characters by 20 lines, shown in its own
// top-level and emptied.
bool EmptyLineWidget(benchmark::State &state)
{
    return Eval(state, "if {![winfo exists .l]} {toplevel .l; wm geometry .l 500x400+0+0;"
                       " text .l.t -width 60 -height 20; pack .l.t}\n"
                       ".l.t delete 1.0 end; .l.t mark set insert 1.0; update");
}

// Typing a line of n characters into a shown text widget, one insert of a
// character at "insert" each (every eighth a blank), then the redisplay;
// the time per character.
void BM_TextTypeLine(benchmark::State &state)
{
    const long n = state.range(0);
    const std::string type = "} {incr i} {if {$i % 8 == 7} {.l.t insert insert { }} else "
                             "{.l.t insert insert x}}; update";
    // The loop once untimed, so that the first size is not the one that
    // finds everything cold.
    if (!EmptyLineWidget(state) || !Eval(state, "for {set i 0} {$i < 2000" + type)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!EmptyLineWidget(state)) {
            return;
        }
        state.ResumeTiming();
        if (!Eval(state, "for {set i 0} {$i < " + std::to_string(n) + type)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

// One keystroke in a line of n characters shown from its start: a character
// typed at a random place and deleted, each served to its redisplay.
void BM_TextKeystrokeLongLine(benchmark::State &state)
{
    const long n = state.range(0);
    if (!EmptyLineWidget(state)) {
        return;
    }
    std::string line;
    for (long i = 0; i < n; i++) {
        line += i % 8 == 7 ? ' ' : 'x';
    }
    Kel_SetVar(interp, "line", line.c_str(), KEL_GLOBAL_ONLY);
    if (!Eval(state, ".l.t insert 1.0 $line; unset line; .l.t see 1.0; update")) {
        return;
    }
    long step = 0;
    for (auto _ : state) {
        step++;
        const std::string at = "1." + std::to_string((step * 7919) % n);
        if (!Eval(state, ".l.t insert " + at + " y")) {
            return;
        }
        Serve();
        if (!Eval(state, ".l.t delete " + at)) {
            return;
        }
        Serve();
    }
}

// The display of one long line: its end shown, then its start; the time
// per character of the line.
void BM_TextShowLongLine(benchmark::State &state)
{
    const long n = state.range(0);
    if (!EmptyLineWidget(state)) {
        return;
    }
    std::string line;
    for (long i = 0; i < n; i++) {
        line += i % 8 == 7 ? ' ' : 'x';
    }
    Kel_SetVar(interp, "line", line.c_str(), KEL_GLOBAL_ONLY);
    if (!Eval(state, ".l.t insert 1.0 $line; unset line; update")) {
        return;
    }
    for (auto _ : state) {
        if (!Eval(state, ".l.t see {1.0 lineend}; update; .l.t see 1.0; update")) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_char"] = benchmark::Counter(double(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

// Typing at the end of a line of n characters whose end is shown: a
// character inserted at "insert", the view kept on it with "see", each
// served to its redisplay.
void BM_TextTypeAtShownEnd(benchmark::State &state)
{
    const long n = state.range(0);
    if (!EmptyLineWidget(state)) {
        return;
    }
    std::string line;
    for (long i = 0; i < n; i++) {
        line += i % 8 == 7 ? ' ' : 'x';
    }
    Kel_SetVar(interp, "line", line.c_str(), KEL_GLOBAL_ONLY);
    if (!Eval(state, ".l.t insert 1.0 $line; unset line; .l.t mark set insert {1.0 lineend};"
                     " .l.t see insert; update")) {
        return;
    }
    long step = 0;
    for (auto _ : state) {
        if (!Eval(state, step++ % 8 == 7 ? ".l.t insert insert { }; .l.t see insert"
                                         : ".l.t insert insert x; .l.t see insert")) {
            return;
        }
        Serve();
    }
}

BENCHMARK(BM_TextTypeLine)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextKeystrokeLongLine)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Arg(2560000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTypeAtShownEnd)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextShowLongLine)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Unit(benchmark::kMillisecond);

constexpr long kSizes[] = {10000, 100000, 1000000};

void Sizes(benchmark::internal::Benchmark *b)
{
    for (long size : kSizes) {
        b->Arg(size);
    }
}

void SearchSizes(benchmark::internal::Benchmark *b)
{
    for (long size : kSizes) {
        b->Args({size, 0});
        b->Args({size, 1});
    }
}

BENCHMARK(BM_TextTypeAndDelete)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTagLines)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextSearch)->Apply(SearchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSeeAndRedisplay)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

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
