// Kel_Init: finds the script library's init.kel and sources it at global
// level.
//
// The search is written as a script (KelInitScript below), and Kel_Init does
// exactly what that script does, in C, so that starting a shell compiles
// and runs no procedure of its own: every directory is tried in the same
// order, kel_library names each in turn, a failing try leaves the same
// errorInfo and errorCode that catching it in the script leaves, and the
// final error carries the script's message and errorInfo, and the commands
// are counted as the script's would be.  Where a command the script runs is
// no longer the built-in of its name, or working out the directories fails
// (a variable the script reads is missing, the working directory can not be
// named, a name can not be expanded, a command or the message made of the
// directories would pass the largest length), nothing has been changed yet,
// and the script itself runs.
#include "kelFileName.h"

#include <cstring>
#include <string>
#include <vector>

// Candidate directories, in order: env(KEL_LIBRARY), kel_library, lib/kel7.6
// beside the program's bin directory, then the source trees next to the
// current directory.  Empty candidates are never tried, so a missing
// setting can not make a shell source init.kel from the current directory;
// neither is the program-relative one when the program's name is unknown.
// kel_library is left naming the directory whose init.kel worked.
const char KelInitScript[] = R"script(proc init {} {
    global kel_library kel_version kel_patchLevel env
    rename init {}
    set candidates {}
    if {[info exists env(KEL_LIBRARY)]} {
        lappend candidates $env(KEL_LIBRARY)
    }
    lappend candidates $kel_library
    set program [info nameofexecutable]
    if {$program != ""} {
        lappend candidates [file join [file dirname [file dirname $program]] lib/kel$kel_version]
    }
    if {[string match {*[ab]*} $kel_patchLevel]} {
        set release kel$kel_patchLevel
    } else {
        set release kel$kel_version
    }
    set here [pwd]
    lappend candidates [file join [file dirname [file dirname $here]] $release/library]
    lappend candidates [file join [file dirname $here] library]
    set dirs {}
    foreach dir $candidates {
        if {$dir != ""} {
            lappend dirs $dir
        }
    }
    foreach dir $dirs {
        set kel_library $dir
        if {![catch {uplevel #0 [list source [file join $dir init.kel]]}]} {
            return
        }
    }
    error "Can't find a usable init.kel in the following directories: \n    $dirs\nThis probably means that Kel wasn't installed properly.\n"
}
init)script";

namespace {

// What the script adds to errorInfo: for a try that failed, after the
// lines of the source command itself; for its own failures, after the line
// of the failing command: the procedure's line and the call of init, which
// stands on line kInitLine of the script.
const char kUplevelLine[] = "\n    (\"uplevel\" body line %d)";
const char kTryLine[] =
    "\n    invoked from within\n\"uplevel #0 [list source [file join $dir init.kel]]\"";
const char kSetLines[] =
    "\n    while executing\n\"set kel_library $dir\"\n    (\"foreach\" body line 2)"
    "\n    invoked from within\n\"foreach dir $dirs {\n        set kel_library $dir\n"
    "        if {![catch {uplevel #0 [list source [file join $dir init.kel]]}]} {\n"
    "            return\n      ...\"";
const int kSetLine = 27;
const char kErrorLines[] =
    "\n    while executing\n\"error \"Can't find a usable init.kel in the following "
    "directories: \\n    $dirs\\nThis probably means that Kel wasn't installed "
    "properly.\\n\"\"";
const int kErrorLine = 33;
const int kInitLine = 35;
// The final message, before and after the list of directories.
const char kNotFound[] = "Can't find a usable init.kel in the following directories: \n    ";
const char kNotInstalled[] = "\nThis probably means that Kel wasn't installed properly.\n";

// Ends errorInfo as an error on line bodyLine of the script's procedure
// does, and returns KEL_ERROR.
int ProcedureError(Kel_Interp *interp, const char *commandLines, int bodyLine)
{
    Kel_AddErrorInfo(interp, commandLines);
    char lines[80];
    snprintf(lines, sizeof(lines), "\n    (procedure \"init\" line %d)", bodyLine);
    Kel_AddErrorInfo(interp, lines);
    Kel_AddErrorInfo(interp, "\n    invoked from within\n\"init\"");
    interp->errorLine = kInitLine;
    return KEL_ERROR;
}

// Runs a built-in command's procedure on words, as the script's command
// would run; its result, or false (with the message in the result) when it
// fails.
bool Run(Kel_Interp *interp, Kel_CmdProc *proc, std::vector<std::string> words, std::string *out)
{
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    if (proc(nullptr, interp, static_cast<int>(words.size()), argv.data()) != KEL_OK) {
        return false;
    }
    *out = interp->result;
    return true;
}

// [file dirname [file dirname name]] joined with tail by file join.
bool BesideGrandparent(Kel_Interp *interp, const std::string &name, const std::string &tail,
                       std::string *out)
{
    std::string parent, grandparent;
    return Run(interp, Kel_FileCmd, {"file", "dirname", name}, &parent) &&
           Run(interp, Kel_FileCmd, {"file", "dirname", parent}, &grandparent) &&
           Run(interp, Kel_FileCmd, {"file", "join", grandparent, tail}, out);
}

// A global variable's value, or false when it can not be read.
bool Global(Kel_Interp *interp, const char *name1, const char *name2, std::string *out)
{
    const char *value = Kel_GetVar2(interp, name1, name2, KEL_GLOBAL_ONLY);
    if (value == nullptr) {
        return false;
    }
    *out = value;
    return true;
}

// The commands the script runs.  While each is still the built-in of its
// name, Kel_Init does what they would do; otherwise the script itself runs,
// and with it whatever replaced them.
const KelBuiltinCmd kScriptCommands[] = {
    {"catch", Kel_CatchCmd},     {"error", Kel_ErrorCmd},   {"file", Kel_FileCmd},
    {"foreach", Kel_ForeachCmd}, {"global", Kel_GlobalCmd}, {"if", Kel_IfCmd},
    {"info", Kel_InfoCmd},       {"lappend", Kel_LappendCmd}, {"list", Kel_ListCmd},
    {"proc", Kel_ProcCmd},       {"pwd", Kel_PwdCmd},       {"rename", Kel_RenameCmd},
    {"return", Kel_ReturnCmd},   {"set", Kel_SetCmd},       {"source", Kel_SourceCmd},
    {"string", Kel_StringCmd},   {"uplevel", Kel_UplevelCmd},
};

bool ScriptCommandsAreBuiltIn(Kel_Interp *interp)
{
    for (const KelBuiltinCmd &command : kScriptCommands) {
        Kel_CommandInfo info;
        if (!Kel_GetCommandInfo(interp, command.name, &info) || info.proc != command.proc) {
            return false;
        }
    }
    return true;
}

// The script's commands are counted as the evaluator counts them, so that
// `info cmdcount` reads the same during and after start-up as when the
// script runs.  Up to its first try: proc, init, global, rename,
// set candidates, if and info exists, lappend of kel_library, set program
// and info nameofexecutable, the if of the program, the if, string match
// and set of the release, set here and pwd, the two lappends with their file
// joins and dirnames (4 and 3), set dirs, and both foreach commands (26);
// plus lappend of env(KEL_LIBRARY) when it exists, the lappend, file join
// and two dirnames beside the program, and an if per candidate with a
// lappend per non-empty one.
int CountBeforeTries(bool fromEnvironment, bool beside, int candidates, int dirs)
{
    return 26 + (fromEnvironment ? 1 : 0) + (beside ? 4 : 0) + candidates + dirs;
}

// Per try, before init.kel's own commands: set kel_library, if, catch,
// uplevel, list and file join (source is counted when it runs); then
// return after a try that worked, or error after the last one failed.
const int kCountPerTry = 6;

void CountCommands(Kel_Interp *interp, int count)
{
    reinterpret_cast<KelInterp *>(interp)->commandCount += count;
}

// True when every text made of the directories fits the largest length:
// each try's source command and the final message with all of them.
bool WithinBound(const std::vector<std::string> &dirs)
{
    const size_t message = strlen(kNotFound) + strlen(kNotInstalled);
    size_t listLength = 0;
    for (const std::string &dir : dirs) {
        const char *parts[] = {dir.c_str(), "init.kel"};
        if (!KelLengthFits(KelJoinedPathLength(2, parts))) {
            return false;
        }
        Kel_DString file;
        Kel_DStringInit(&file);
        Kel_JoinPath(2, parts, &file);
        int flags;
        size_t command = strlen("source") + KelElementSpace(file.text, strlen("source"), &flags);
        Kel_DStringFree(&file);
        listLength += KelElementSpace(dir.c_str(), listLength, &flags);
        if (!KelLengthFits(command) || !KelLengthFits(message + listLength)) {
            return false;
        }
    }
    return true;
}

// The script's candidates, in order, with the empty ones left out; false
// when the script would fail while working them out.  Runs at global level,
// where the script's global names lead.
bool Candidates(Kel_Interp *interp, std::vector<std::string> *dirs, int *count)
{
    std::vector<std::string> candidates(1);
    std::string exists, version, patchLevel, here;
    if (!Run(interp, Kel_InfoCmd, {"info", "exists", "env(KEL_LIBRARY)"}, &exists)) {
        return false;
    }
    if (exists == "1") {
        if (!Global(interp, "env", "KEL_LIBRARY", &candidates.back())) {
            return false;
        }
        candidates.emplace_back();
    }
    if (!Global(interp, "kel_library", nullptr, &candidates.back())) {
        return false;
    }
    if (kelExecutableName != nullptr && kelExecutableName[0] != '\0') {
        candidates.emplace_back();
        if (!Global(interp, "kel_version", nullptr, &version) ||
            !BesideGrandparent(interp, kelExecutableName, "lib/kel" + version,
                               &candidates.back())) {
            return false;
        }
    }
    if (!Global(interp, "kel_patchLevel", nullptr, &patchLevel)) {
        return false;
    }
    std::string release;
    if (Kel_StringMatch(patchLevel.c_str(), "*[ab]*")) {
        release = "kel" + patchLevel;
    } else if (!Global(interp, "kel_version", nullptr, &version)) {
        return false;
    } else {
        release = "kel" + version;
    }
    std::string parent;
    candidates.resize(candidates.size() + 2);
    if (!Run(interp, Kel_PwdCmd, {"pwd"}, &here) ||
        !BesideGrandparent(interp, here, release + "/library", &candidates.end()[-2]) ||
        !Run(interp, Kel_FileCmd, {"file", "dirname", here}, &parent) ||
        !Run(interp, Kel_FileCmd, {"file", "join", parent, "library"}, &candidates.back())) {
        return false;
    }
    for (std::string &dir : candidates) {
        if (!dir.empty()) {
            dirs->push_back(std::move(dir));
        }
    }
    if (!WithinBound(*dirs)) {
        return false;
    }
    *count = CountBeforeTries(exists == "1", kelExecutableName != nullptr && kelExecutableName[0] != '\0',
                              static_cast<int>(candidates.size()), static_cast<int>(dirs->size()));
    return true;
}

// Sources dir's init.kel at global level, as the script's catch of
// [uplevel #0 [list source [file join $dir init.kel]]] does: true when that
// succeeds; otherwise errorInfo and errorCode are left as the catch leaves
// them.
bool Source(Kel_Interp *interp, const std::string &dir)
{
    const char *parts[] = {dir.c_str(), "init.kel"};
    Kel_DString file;
    Kel_DStringInit(&file);
    Kel_JoinPath(2, parts, &file);
    const char *words[] = {"source", file.text};
    char *command = Kel_Merge(2, const_cast<char **>(words));
    Kel_DStringFree(&file);
    // Break and continue at init.kel's top level end the try, as they end
    // the script's uplevel, rather than becoming errors here.
    Kel_AllowExceptions(interp);
    int code = Kel_GlobalEval(interp, command);
    Kel_Free(command);
    if (code == KEL_ERROR) {
        char line[sizeof(kUplevelLine) + 3 * sizeof(int)];
        snprintf(line, sizeof(line), kUplevelLine, interp->errorLine);
        Kel_AddErrorInfo(interp, line);
        Kel_AddErrorInfo(interp, kTryLine);
        interp->errorLine = 1;
    }
    Kel_ResetResult(interp);
    return code == KEL_OK;
}

}  // namespace

extern "C" {

// Finds and sources init.kel as KelInitScript does; its completion code, with
// the message in the result when no init.kel could be sourced.
int Kel_Init(Kel_Interp *interp)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    Kel_ResetResult(interp);
    std::vector<std::string> dirs;
    KelCallFrame *frame = iPtr->variableFrame;
    iPtr->variableFrame = nullptr;
    int count = 0;
    bool known = ScriptCommandsAreBuiltIn(interp) && Candidates(interp, &dirs, &count);
    iPtr->variableFrame = frame;
    if (!known) {
        return Kel_Eval(interp, KelInitScript);
    }
    // The script's own definition of init replaces any command of that name,
    // and then it removes itself.
    Kel_DeleteCommand(interp, "init");
    CountCommands(interp, count);
    for (const std::string &dir : dirs) {
        CountCommands(interp, 1);
        if (Kel_SetVar(interp, "kel_library", dir.c_str(), KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) ==
            nullptr) {
            return ProcedureError(interp, kSetLines, kSetLine);
        }
        CountCommands(interp, kCountPerTry - 1);
        if (Source(interp, dir)) {
            CountCommands(interp, 1);  // return
            return KEL_OK;
        }
    }
    CountCommands(interp, 1);  // error
    Kel_ResetResult(interp);
    Kel_DString list;
    Kel_DStringInit(&list);
    for (const std::string &dir : dirs) {
        Kel_DStringAppendElement(&list, dir.c_str());
    }
    Kel_AppendResult(interp, kNotFound, list.text, kNotInstalled, nullptr);
    Kel_DStringFree(&list);
    return ProcedureError(interp, kErrorLines, kErrorLine);
}

}  // extern "C"
