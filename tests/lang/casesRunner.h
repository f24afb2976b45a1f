// casesRunner.h -- the case-table runner of the .test files, shared by the
// script-test drivers (tests/README.md describes the files).
#ifndef CASESRUNNER_H
#define CASESRUNNER_H

#include "kel.h"

#include <string>

// How a driver makes each case's interpreter and disposes of it.
struct CaseInterpHooks {
    Kel_Interp *(*create)();
    void (*destroy)(Kel_Interp *interp);
};

// Evaluates each file with the command "cases" defined, prints every failing
// case and "N passed, N failed"; returns the exit status (1 on any failure).
int RunCaseFiles(int fileCount, char **files, const CaseInterpHooks &hooks);

// Reads a whole file; false when it cannot be read.
bool ReadFile(const char *path, std::string *text);

#endif
