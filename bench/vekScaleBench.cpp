// Benchmarks of the toolkit at scale on the headless desktop: timers, idle
// callbacks and bindings by the thousand, the redraw of small
// double-buffered widgets, and the start-up of the shells.
//
// Each sized benchmark runs at N, 4N, 16N and 64N items and reports the
// time per item, so that growth with the size shows at once:
// - creating n "after 0" timers and firing them all; creating n timers
//   only (due far ahead, cancelled untimed); creating and running n
//   "after idle" scripts;
// - with n timers pending, cancelling the oldest by its id or by its
//   script and making a new one (the C calls as well as the command);
// - with n idle callbacks queued, cancelling the oldest and queueing it
//   again;
// - with n bindings on one window, removing the oldest and binding a new
//   one, and removing and binding again an old one (a replacement).
// The redraw of a listbox of 100 and of 40,000 elements and of a button
// times one redraw each; the start-up runs veksh42 and kelsh76 on an
// empty script and reports their CPU time (user and system).
#include "vekHeadless.h"

#include <benchmark/benchmark.h>

#include "vekInt.h"

#include <cstdio>
#include <deque>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

Kel_Interp *interp = nullptr;

bool Eval(benchmark::State &state, const std::string &script)
{
    if (Kel_Eval(interp, script.c_str()) != KEL_OK) {
        state.SkipWithError(interp->result);
        return false;
    }
    return true;
}

// Serves everything ready, idle callbacks included, without waiting.
void Serve()
{
    while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
    }
}

std::string Count(benchmark::State &state)
{
    return std::to_string(state.range(0));
}

// ---- Timers and idle callbacks -------------------------------------------------

// Creates n "after 0" timers and fires them all.
void BM_AfterCreateFire(benchmark::State &state)
{
    const std::string make = "set fired 0; for {set i 0} {$i < " + Count(state) +
                             "} {incr i} {after 0 {incr fired}}";
    for (auto _ : state) {
        if (!Eval(state, make)) {
            return;
        }
        while (Kel_DoOneEvent(0) && atoi(Kel_GetVar(interp, "fired", 0)) < state.range(0)) {
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Creates n timers due far ahead, each with its own script; they are
// cancelled untimed.
void BM_AfterCreate(benchmark::State &state)
{
    const std::string make = "for {set i 0} {$i < " + Count(state) +
                             "} {incr i} {after 1000000 [list set x $i]}";
    for (auto _ : state) {
        if (!Eval(state, make)) {
            return;
        }
        state.PauseTiming();
        Eval(state, "foreach id [after info] {after cancel $id}");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Creates n "after idle" scripts and runs them.
void BM_AfterIdle(benchmark::State &state)
{
    const std::string make = "set ran 0; for {set i 0} {$i < " + Count(state) +
                             "} {incr i} {after idle {incr ran}}";
    for (auto _ : state) {
        if (!Eval(state, make) || !Eval(state, "update idletasks")) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// With n timers pending, cancels the oldest (by id, or by its script when
// the argument says so) and makes a new one.
void BM_AfterCancel(benchmark::State &state)
{
    const bool byScript = state.range(1) != 0;
    if (!Eval(state, "foreach id [after info] {after cancel $id}; set ids {}\n"
                     "for {set i 0} {$i < " + Count(state) + "} {incr i} "
                     "{lappend ids [after 1000000 [list set x $i]]}")) {
        return;
    }
    std::deque<std::string> keys;
    if (byScript) {
        for (long i = 0; i < state.range(0); i++) {
            keys.push_back("{set x " + std::to_string(i) + "}");
        }
    } else {
        int argc;
        char **argv;
        if (Kel_SplitList(interp, Kel_GetVar(interp, "ids", 0), &argc, &argv) != KEL_OK) {
            state.SkipWithError(interp->result);
            return;
        }
        for (int i = 0; i < argc; i++) {
            keys.emplace_back(argv[i]);
        }
        Kel_Free(reinterpret_cast<char *>(argv));
    }
    long next = state.range(0);
    for (auto _ : state) {
        if (!Eval(state, "after cancel " + keys.front())) {
            return;
        }
        keys.pop_front();
        const std::string script = "{set x " + std::to_string(next++) + "}";
        if (!Eval(state, "after 1000000 " + script)) {
            return;
        }
        keys.push_back(byScript ? script : std::string(interp->result));
    }
    Eval(state, "foreach id [after info] {after cancel $id}");
    state.SetLabel(byScript ? "by script" : "by id");
}

void NoTimer(ClientData) {}

// The C calls: with n timers pending, deletes the oldest and creates one.
void BM_TimerDelete(benchmark::State &state)
{
    std::deque<Kel_TimerToken> tokens;
    for (long i = 0; i < state.range(0); i++) {
        tokens.push_back(Kel_CreateTimerHandler(1000000, NoTimer, nullptr));
    }
    for (auto _ : state) {
        Kel_DeleteTimerHandler(tokens.front());
        tokens.pop_front();
        tokens.push_back(Kel_CreateTimerHandler(1000000, NoTimer, nullptr));
    }
    for (Kel_TimerToken token : tokens) {
        Kel_DeleteTimerHandler(token);
    }
}

// With n idle callbacks queued, cancels the oldest and queues it again.
void BM_IdleCancel(benchmark::State &state)
{
    const long n = state.range(0);
    for (long i = 0; i < n; i++) {
        Kel_DoWhenIdle(NoTimer, reinterpret_cast<ClientData>(i));
    }
    long oldest = 0;
    for (auto _ : state) {
        Kel_CancelIdleCall(NoTimer, reinterpret_cast<ClientData>(oldest));
        Kel_DoWhenIdle(NoTimer, reinterpret_cast<ClientData>(oldest));
        oldest = (oldest + 1) % n;
    }
    for (long i = 0; i < n; i++) {
        Kel_CancelIdleCall(NoTimer, reinterpret_cast<ClientData>(i));
    }
}

// ---- Bindings ---------------------------------------------------------------------

// Binds n virtual events <<V0>> ... to a new frame .b; the oldest binding
// is <<V0>>.
bool MakeBindings(benchmark::State &state)
{
    return Eval(state, "catch {destroy .b}; frame .b\n"
                       "for {set i 0} {$i < " + Count(state) + "} {incr i} "
                       "{bind .b <<V$i>> {set x 1}}");
}

// Removes the oldest binding and binds a new one.
void BM_BindRemove(benchmark::State &state)
{
    if (!MakeBindings(state)) {
        return;
    }
    long oldest = 0;
    long next = state.range(0);
    for (auto _ : state) {
        if (!Eval(state, "bind .b <<V" + std::to_string(oldest++) + ">> {}") ||
            !Eval(state, "bind .b <<V" + std::to_string(next++) + ">> {set x 1}")) {
            return;
        }
    }
}

// Replaces an old binding by removing it and binding it again.
void BM_BindReplace(benchmark::State &state)
{
    if (!MakeBindings(state)) {
        return;
    }
    long i = 0;
    for (auto _ : state) {
        const std::string name = "<<V" + std::to_string(i) + ">>";
        if (!Eval(state, "bind .b " + name + " {}; bind .b " + name + " {set y 2}")) {
            return;
        }
        i = (i + 7919) % state.range(0);
    }
}

// ---- Redraw -------------------------------------------------------------------------

// One redraw of a listbox of range(0) elements, 20 lines shown in a
// 400 x 400 top-level: the active element moves between two shown lines.
void BM_ListboxRedraw(benchmark::State &state)
{
    if (!Eval(state, "catch {destroy .t}; toplevel .t; wm geometry .t 400x400+0+0\n"
                     "listbox .t.l -height 20; pack .t.l -fill both -expand 1\n"
                     "for {set i 0} {$i < " + Count(state) + "} {incr i} "
                     "{.t.l insert end \"item $i\"}; update")) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        if (!Eval(state, ".t.l activate " + std::to_string(i ^= 1))) {
            return;
        }
        Serve();
    }
    state.SetLabel(Count(state) + " elements");
}

// One redraw of a button of 200 x 50 pels: its state goes between normal
// and active.
void BM_ButtonRedraw(benchmark::State &state)
{
    if (!Eval(state, "catch {destroy .t}; toplevel .t; wm geometry .t +0+0\n"
                     "button .t.b -text Press -width 20 -height 3; pack .t.b; update")) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        if (!Eval(state, std::string(".t.b configure -state ") + ((i ^= 1) ? "active" : "normal"))) {
            return;
        }
        Serve();
    }
}

// ---- Start-up ------------------------------------------------------------------------

// The CPU time (user and system) of one run of program on an empty script.
double RunOnce(const char *program, const char *script)
{
    struct rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    pid_t pid;
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(script), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int status;
    waitpid(pid, &status, 0);
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
           seconds(before.ru_stime);
}

// The program of that name beside this one.
std::string Beside(const char *name)
{
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

// range(0): 0 for veksh42, 1 for kelsh76, each beside this program; the
// time is the child's CPU time.
void BM_Startup(benchmark::State &state)
{
    const std::string path = Beside(state.range(0) == 0 ? "veksh42" : "kelsh76");
    const char *program = path.c_str();
    char script[] = "/tmp/vekScaleBenchXXXXXX";
    int fd = mkstemp(script);
    if (fd < 0) {
        state.SkipWithError("no script file");
        return;
    }
    close(fd);
    for (auto _ : state) {
        double seconds = RunOnce(program, script);
        if (seconds < 0) {
            state.SkipWithError("cannot run the program");
            break;
        }
        state.SetIterationTime(seconds);
    }
    unlink(script);
    state.SetLabel(state.range(0) == 0 ? "veksh42" : "kelsh76");
}

constexpr long kSizes[] = {4096, 16384, 65536, 262144};

void Sizes(benchmark::internal::Benchmark *b)
{
    for (long n : kSizes) {
        b->Arg(n);
    }
}

void SizesTwice(benchmark::internal::Benchmark *b)
{
    for (int second : {0, 1}) {
        for (long n : kSizes) {
            b->Args({n, second});
        }
    }
}

BENCHMARK(BM_AfterCreateFire)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AfterCreate)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AfterIdle)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AfterCancel)->Apply(SizesTwice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerDelete)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleCancel)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindRemove)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindReplace)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListboxRedraw)->Arg(100)->Arg(40000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    benchmark::Initialize(&argc, argv);
    interp = Kel_CreateInterp();
    if (VekCreateMainWindow(interp, "PM:0", "scalebench") == nullptr) {
        fprintf(stderr, "no main window: %s\n", interp->result);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
