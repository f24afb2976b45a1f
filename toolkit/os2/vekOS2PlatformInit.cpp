// The toolkit's start-up script: finds the script library directory that
// holds vek.kel and sources that file at global level.  Candidates, in
// order: $env(VEK_LIBRARY), $vek_library (".", unless the application set
// it), vek<version> beside this library's own file (an installation and
// the build tree keep both in lib/), lib/vek<version> beside the
// executable's directory, and the library folders of a source tree next to
// the current directory.  So a program that embeds the toolkit finds the
// script library wherever the program lives.  Directory names only ever
// reach the evaluator as list elements.
#include "vekOS2Int.h"

#include "os2dos.h"

#include <string>

namespace {

// The directory of the file this library was loaded from; empty when the
// loader cannot say.
std::string LoadedDirectory()
{
    char file[CCHMAXPATH];
    if (DosQueryModuleName(VekOS2GetVekModule(), sizeof(file), file) != NO_ERROR) {
        return std::string();
    }
    std::string dir(file);
    size_t slash = dir.find_last_of("/\\");
    if (slash == std::string::npos) {
        return std::string();
    }
    dir.erase(slash == 0 ? 1 : slash);
    return dir;
}

// Defines init, which takes the directory of this library's file (empty
// when unknown: the language library's directory stands in for it).
const char startupScript[] = R"(proc init {loadedDir} {
    global vek_library vek_version vek_patchLevel env
    rename init {}
    set dirs {}
    if {[info exists env(VEK_LIBRARY)]} {
        lappend dirs $env(VEK_LIBRARY)
    }
    lappend dirs $vek_library
    if {$loadedDir == ""} {
        set loadedDir [file dirname [info library]]
    }
    lappend dirs $loadedDir/vek$vek_version
    lappend dirs [file dirname [file dirname [info nameofexecutable]]]/lib/vek$vek_version
    set parentDir [file dirname [pwd]]
    if {[string match {*[ab]*} $vek_patchLevel]} {
        set lib vek$vek_patchLevel
    } else {
        set lib vek$vek_version
    }
    lappend dirs [file dirname $parentDir]/$lib/library
    lappend dirs $parentDir/library
    foreach i $dirs {
        set vek_library $i
        if {![catch {uplevel #0 [list source [file join $i vek.kel]]}]} {
            return
        }
    }
    set msg "Can't find a usable vek.kel in the following directories: \n"
    append msg "    $dirs\n"
    append msg "This probably means that Vek wasn't installed properly.\n"
    error $msg
})";

}  // namespace

extern "C" {

// Runs the start-up script in a new application's interpreter; its
// completion code, with the message in the result on failure.
int VekPlatformInit(Kel_Interp *interp)
{
    if (Kel_GetVar(interp, "vek_library", KEL_GLOBAL_ONLY) == nullptr) {
        Kel_SetVar(interp, "vek_library", ".", KEL_GLOBAL_ONLY);
    }
    if (Kel_Eval(interp, startupScript) != KEL_OK) {
        return KEL_ERROR;
    }
    const std::string dir = LoadedDirectory();
    const char *words[] = {"init", dir.c_str()};
    char *call = Kel_Merge(2, words);
    int code = Kel_Eval(interp, call);
    Kel_Free(call);
    return code;
}

}  // extern "C"
