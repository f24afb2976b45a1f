// The toolkit's start-up script: finds the script library directory that
// holds vek.kel and sources that file at global level.  Candidates, in
// order: $env(VEK_LIBRARY), $vek_library (".", unless the application set
// it), lib/vek<version> beside the language's library and beside the
// executable's directory, and the library folders of a source tree next to
// the current directory.  Directory names only ever reach the evaluator as
// list elements.
#include "vekOS2Int.h"

namespace {

const char startupScript[] = R"(proc init {} {
    global vek_library vek_version vek_patchLevel env
    rename init {}
    set dirs {}
    if {[info exists env(VEK_LIBRARY)]} {
        lappend dirs $env(VEK_LIBRARY)
    }
    lappend dirs $vek_library
    lappend dirs [file dirname [info library]]/lib/vek$vek_version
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
}
init)";

}  // namespace

extern "C" {

// Runs the start-up script in a new application's interpreter; its
// completion code, with the message in the result on failure.
int VekPlatformInit(Kel_Interp *interp)
{
    if (Kel_GetVar(interp, "vek_library", KEL_GLOBAL_ONLY) == nullptr) {
        Kel_SetVar(interp, "vek_library", ".", KEL_GLOBAL_ONLY);
    }
    return Kel_Eval(interp, startupScript);
}

}  // extern "C"
