// casesRunner.cpp -- the case-table runner of the .test files (tests/README.md),
// shared by the script-test drivers of the language and the toolkit.
//
// A .test file is a script.  Besides the built-in commands it may call
//
//     cases ?-setup script? table
//
// where table is a list of rows of four elements: name, script, expected
// code, expected result.  Each case runs in a fresh interpreter that the
// driver's hooks make and dispose of: the setup script (which must succeed),
// then the case script, evaluated as `catch` evaluates a script (the
// completion code is the raw code).  The code column is ok, error, return,
// break, continue or a number, optionally followed by option pairs: -match
// glob (the result is a glob pattern), -errorInfo text, -errorCode list
// (compared with the global variables).
#include "casesRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Totals {
    int passed = 0;
    int failed = 0;
    const CaseInterpHooks *hooks = nullptr;
};

struct Outcome {
    int code = KEL_OK;
    std::string result;
};

const char *const kCodeNames[] = {"ok", "error", "return", "break", "continue"};

std::string CodeName(int code)
{
    if (code >= 0 && code <= 4) {
        return kCodeNames[code];
    }
    return std::to_string(code);
}

bool ParseCode(const char *text, int *code)
{
    for (int i = 0; i <= 4; i++) {
        if (strcmp(text, kCodeNames[i]) == 0) {
            *code = i;
            return true;
        }
    }
    char *end;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        return false;
    }
    *code = static_cast<int>(value);
    return true;
}

// A list split into owned strings.
bool SplitList(Kel_Interp *interp, const char *list, std::vector<std::string> *out)
{
    int count;
    char **elements;
    if (Kel_SplitList(interp, list, &count, &elements) != KEL_OK) {
        return false;
    }
    out->assign(elements, elements + count);
    Kel_Free(elements);
    return true;
}

// The command that evaluates a case script one level down, so that every
// completion code comes back unchanged, and records code and result.
int CaptureCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *outcome = static_cast<Outcome *>(clientData);
    outcome->code = Kel_Eval(interp, argv[1]);
    outcome->result = interp->result;
    Kel_ResetResult(interp);
    return KEL_OK;
}

// Evaluates script in interp as `catch` would.
Outcome Run(Kel_Interp *interp, const std::string &script)
{
    Outcome outcome;
    Kel_CreateCommand(interp, "kelTestCapture", CaptureCmd, &outcome, nullptr);
    const char *words[] = {"kelTestCapture", script.c_str()};
    char *command = Kel_Merge(2, words);
    int code = Kel_Eval(interp, command);
    Kel_Free(command);
    if (code != KEL_OK) {
        outcome.code = code;
        outcome.result = interp->result;
    }
    Kel_DeleteCommand(interp, "kelTestCapture");
    return outcome;
}

std::string GlobalVar(Kel_Interp *interp, const char *name)
{
    const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
    return value != nullptr ? value : "<unset>";
}

void Report(const std::string &name, const std::string &script, const std::string &what,
            const std::string &expected, const std::string &actual)
{
    printf("FAILED %s\n  script:   %s\n  %s\n  expected: %s\n  actual:   %s\n\n", name.c_str(),
           script.c_str(), what.c_str(), expected.c_str(), actual.c_str());
}

// Runs one case; returns true when it passed.
bool RunCase(const CaseInterpHooks &hooks, const std::string &setup, const std::string &name,
             const std::string &script, const std::string &codeSpec, const std::string &expected)
{
    Kel_Interp *interp = hooks.create();
    bool passed = false;
    std::vector<std::string> spec;
    int expectedCode;
    if (!SplitList(interp, codeSpec.c_str(), &spec) || spec.empty() ||
        !ParseCode(spec[0].c_str(), &expectedCode) || spec.size() % 2 != 1) {
        Report(name, script, "bad code column", "ok|error|return|break|continue ?-option value ...?",
               codeSpec);
        hooks.destroy(interp);
        return false;
    }
    Outcome outcome;
    if (!setup.empty()) {
        outcome = Run(interp, setup);
        if (outcome.code != KEL_OK) {
            Report(name, setup, "setup failed", "ok", CodeName(outcome.code) + " " + outcome.result);
            hooks.destroy(interp);
            return false;
        }
    }
    outcome = Run(interp, script);
    bool glob = false;
    passed = true;
    for (size_t i = 1; i + 1 < spec.size(); i += 2) {
        if (spec[i] == "-match") {
            glob = spec[i + 1] == "glob";
        } else if (spec[i] == "-errorInfo" || spec[i] == "-errorCode") {
            std::string actual = GlobalVar(interp, spec[i] == "-errorInfo" ? "errorInfo" : "errorCode");
            if (actual != spec[i + 1]) {
                Report(name, script, spec[i], spec[i + 1], actual);
                passed = false;
            }
        } else {
            Report(name, script, "bad option in code column", "-match, -errorInfo or -errorCode",
                   spec[i]);
            passed = false;
        }
    }
    bool resultMatches = glob ? Kel_StringMatch(outcome.result.c_str(), expected.c_str()) != 0
                              : outcome.result == expected;
    if (outcome.code != expectedCode || !resultMatches) {
        Report(name, script, "code and result", CodeName(expectedCode) + " {" + expected + "}",
               CodeName(outcome.code) + " {" + outcome.result + "}");
        passed = false;
    }
    hooks.destroy(interp);
    return passed;
}

// cases ?-setup script? table
int CasesCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *totals = static_cast<Totals *>(clientData);
    std::string setup;
    int i = 1;
    while (i + 1 < argc && argv[i][0] == '-') {
        if (strcmp(argv[i], "-setup") != 0) {
            Kel_AppendResult(interp, "bad option \"", argv[i], "\": must be -setup", nullptr);
            return KEL_ERROR;
        }
        setup = argv[i + 1];
        i += 2;
    }
    if (i != argc - 1) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0], " ?-setup script? table\"",
                         nullptr);
        return KEL_ERROR;
    }
    std::vector<std::string> rows;
    if (!SplitList(interp, argv[i], &rows)) {
        return KEL_ERROR;
    }
    if (rows.size() % 4 != 0) {
        Kel_AppendResult(interp, "case table must have four elements per row", nullptr);
        return KEL_ERROR;
    }
    for (size_t r = 0; r < rows.size(); r += 4) {
        if (RunCase(*totals->hooks, setup, rows[r], rows[r + 1], rows[r + 2], rows[r + 3])) {
            totals->passed++;
        } else {
            totals->failed++;
        }
    }
    return KEL_OK;
}


}  // namespace

bool ReadFile(const char *path, std::string *text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

int RunCaseFiles(int fileCount, char **files, const CaseInterpHooks &hooks)
{
    Totals totals;
    totals.hooks = &hooks;
    for (int i = 0; i < fileCount; i++) {
        std::string text;
        if (!ReadFile(files[i], &text)) {
            printf("FAILED %s: cannot read the file\n", files[i]);
            totals.failed++;
            continue;
        }
        Kel_Interp *interp = Kel_CreateInterp();
        Kel_CreateCommand(interp, "cases", CasesCmd, &totals, nullptr);
        if (Kel_Eval(interp, text.c_str()) != KEL_OK) {
            const char *info = Kel_GetVar(interp, "errorInfo", KEL_GLOBAL_ONLY);
            printf("FAILED %s: %s\n", files[i], info != nullptr ? info : interp->result);
            totals.failed++;
        }
        Kel_DeleteInterp(interp);
    }
    printf("%d passed, %d failed\n", totals.passed, totals.failed);
    // Out now: a leak check at exit that finds something ends the process
    // before the standard output is flushed.
    fflush(stdout);
    return totals.failed == 0 ? 0 : 1;
}
