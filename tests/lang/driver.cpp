// kelScriptTest: runs .test files of case tables through the language
// (casesRunner.cpp).  Each case's interpreter also has the channel test
// commands and the in-memory channel of tests/unit-chan
// (RegisterChannelTestCommands).
//
// Prints every failure, then "N passed, N failed"; exits 1 on any failure.
//
// With -run file, the file is evaluated as a plain script and its result
// printed (the way scripts/run shows the language at work until the console
// shell exists).
#include "casesRunner.h"
#include "kel.h"
#include "memChannel.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

Kel_Interp *CreateCaseInterp()
{
    Kel_Interp *interp = Kel_CreateInterp();
    RegisterChannelTestCommands(interp);
    return interp;
}

// Evaluates a script file and prints its result (or its errorInfo).
int RunScript(const char *path)
{
    std::string text;
    if (!ReadFile(path, &text)) {
        fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    Kel_Interp *interp = Kel_CreateInterp();
    int code = Kel_Eval(interp, text.c_str());
    if (code == KEL_OK) {
        printf("%s\n", interp->result);
    } else {
        const char *info = Kel_GetVar(interp, "errorInfo", KEL_GLOBAL_ONLY);
        fprintf(stderr, "%s\n", info != nullptr ? info : interp->result);
    }
    Kel_DeleteInterp(interp);
    return code == KEL_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "-run") == 0) {
        return RunScript(argv[2]);
    }
    if (argc < 2) {
        fprintf(stderr, "usage: %s file.test ?file.test ...? | -run file\n", argv[0]);
        return 2;
    }
    return RunCaseFiles(argc - 1, argv + 1, {CreateCaseInterp, Kel_DeleteInterp});
}
