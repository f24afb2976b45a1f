// Kel_Init: the start-up script built into the library, which finds the
// script library's init.kel and sources it at global level.
#include "kelInt.h"

namespace {

// Candidate directories, in order: env(KEL_LIBRARY), kel_library, lib/kel7.6
// beside the program's bin directory, then the source trees next to the
// current directory.  Empty candidates are never tried, so a missing
// setting can not make a shell source init.kel from the current directory;
// neither is the program-relative one when the program's name is unknown.
// kel_library is left naming the directory whose init.kel worked.
const char kInitScript[] = R"script(proc init {} {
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

}  // namespace

extern "C" {

// Runs the start-up script in interp; its completion code, with the
// message in the result when no init.kel could be sourced.
int Kel_Init(Kel_Interp *interp)
{
    return Kel_Eval(interp, kInitScript);
}

}  // extern "C"
