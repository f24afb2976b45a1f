// The built-in command table: every interpreter gets these commands, in
// this order, when it is created.  Keep the rows in alphabetical order; a
// command gets its row when its procedure exists.
#include "kelInt.h"

extern "C" {

const KelBuiltinCmd KelBuiltinCommands[] = {
    {"append", Kel_AppendCmd},
    {"array", Kel_ArrayCmd},
    {"clock", Kel_ClockCmd},
    {"global", Kel_GlobalCmd},
    {"lappend", Kel_LappendCmd},
    {"proc", Kel_ProcCmd},
    {"regexp", Kel_RegexpCmd},
    {"regsub", Kel_RegsubCmd},
    {"set", Kel_SetCmd},
    {"unset", Kel_UnsetCmd},
    {"uplevel", Kel_UplevelCmd},
    {"upvar", Kel_UpvarCmd},
    {nullptr, nullptr},
};

}  // extern "C"
