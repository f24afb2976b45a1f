// childRun.h -- runs a script of a test's interpreter in a child process
// of the test, so that a script that would never end is stopped by an
// alarm, and what the script costs in memory is the child's alone.
#ifndef CHILDRUN_H
#define CHILDRUN_H

#include "kel.h"

#include <string>

// What the script did in the child.
struct ChildRun {
    bool ended = false;       // it ended before the alarm (else it was stopped)
    std::string result;       // its result, prefixed with "error: " on failure
    long peakResidentKB = 0;  // growth of the peak resident memory while it ran
    long peakVirtualKB = 0;   // growth of the peak virtual memory while it ran
};

// Evaluates script in interp in a forked child, which the alarm stops
// after seconds.
ChildRun RunInChild(Kel_Interp *interp, const std::string &script, unsigned seconds);

#endif
