// Micro-benchmarks: one command of the workloads, evaluated from its text
// over and over in one interpreter, as a loop body would be.
#include "kel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// An interpreter that has run setup; aborts the benchmark run when setup fails.
Kel_Interp *Prepared(const char *setup)
{
    Kel_Interp *interp = Kel_CreateInterp();
    if (Kel_Eval(interp, setup) != KEL_OK) {
        abort();
    }
    return interp;
}

// Times Kel_Eval of script after setup; the script must succeed.
void EvalLoop(benchmark::State &state, const char *setup, const char *script)
{
    Kel_Interp *interp = Prepared(setup);
    for (auto _ : state) {
        if (Kel_Eval(interp, script) != KEL_OK) {
            state.SkipWithError(interp->result);
            break;
        }
        benchmark::DoNotOptimize(interp->result);
    }
    Kel_DeleteInterp(interp);
}

// The body of the loop workload: integer arithmetic on two variables.
void ExprOnVariables(benchmark::State &state)
{
    EvalLoop(state, "set sum 12345; set i 678",
             "set sum [expr {($sum + $i * 7) % 1000003}]");
}
BENCHMARK(ExprOnVariables);

// A loop condition on its own.
void ExprCondition(benchmark::State &state)
{
    Kel_Interp *interp = Prepared("set i 123456");
    for (auto _ : state) {
        int result;
        Kel_ExprBoolean(interp, "$i < 1500000", &result);
        benchmark::DoNotOptimize(result);
    }
    Kel_DeleteInterp(interp);
}
BENCHMARK(ExprCondition);

// incr of a variable by a constant.
void IncrVariable(benchmark::State &state)
{
    EvalLoop(state, "set j 0", "incr j 3");
}
BENCHMARK(IncrVariable);

// A procedure call with one argument and one expression, as in fib.
void ProcCall(benchmark::State &state)
{
    EvalLoop(state, "proc f {n} {if {$n < 2} {return $n}; expr {$n - 1}}", "f 25");
}
BENCHMARK(ProcCall);

// Array element write and read, as in the array workload.
void ArrayElement(benchmark::State &state)
{
    EvalLoop(state, "set i 4242; set a(key$i) 1",
             "if {[info exists a(key$i)]} {set a(key$i) [expr {$a(key$i) + 1}]}");
}
BENCHMARK(ArrayElement);

}  // namespace
