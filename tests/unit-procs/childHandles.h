// What the process tests know of handles: which are open, which are the
// null device, and what a child started now is expected to report.
#ifndef KEL_TEST_CHILD_HANDLES_H
#define KEL_TEST_CHILD_HANDLES_H

#include <set>
#include <string>

// The open handles of this process.
std::set<int> OpenHandles();

// Whether a handle is open on the null device.
bool IsNullDevice(int fd);

// What kelFdList prints for a child that got handles 0, 1 and 2 (as
// described by standard) plus whatever this process lets every child
// inherit (handles it was itself started with).
std::string ExpectedChildHandles(const std::string &standard);

#endif
