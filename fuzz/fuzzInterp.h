// A safe interpreter in which arbitrary script text may run to the end.
//
// The fuzz targets that evaluate scripts (or commands inside expressions and
// substitutions) run them in a safe slave whose work is bounded:
//   - every command of the slave, and of any slave it creates, counts one
//     step; past the step limit, or once the heap has grown by more than
//     the memory limit, the run "trips": every evaluation then fails at its next
//     command with "fuzz limit reached", and catch no longer catches, so
//     every loop and every recursion unwinds;
//   - the loop commands (while, for, foreach, time) run their bodies behind
//     one extra no-op command, so that even an empty body counts steps;
//   - commands that would sleep or wait for events refuse to.
// Nothing else of the language changes, so what the fuzzer finds is the
// language's own behaviour.  When the text has run, the slave's variables
// are checked: one left in its table unset and unreferenced aborts the run.
#ifndef KEL_FUZZ_INTERP_H
#define KEL_FUZZ_INTERP_H

#include "kel.h"

#include <memory>
#include <vector>

class FuzzInterp {
public:
    FuzzInterp();
    ~FuzzInterp();
    FuzzInterp(const FuzzInterp &) = delete;
    FuzzInterp &operator=(const FuzzInterp &) = delete;

    // The safe slave that runs the fuzzer's text.
    Kel_Interp *interp() const { return slave_; }

    // Adds the step counting and the wrapped commands to interp (the slave,
    // and every slave created below it while the text runs).
    void Instrument(Kel_Interp *interp);

    struct Wrapper; // one wrapped command: what it was, and how it is wrapped

private:

    Kel_Interp *slave_;
    std::vector<std::unique_ptr<Wrapper>> wrappers_;
};

#endif  // KEL_FUZZ_INTERP_H
