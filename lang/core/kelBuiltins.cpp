// The built-in command table: every interpreter gets these commands, in
// this order, when it is created.  Keep the rows in alphabetical order; a
// command gets its row when its procedure exists.
#include "kelInt.h"

extern "C" {

const KelBuiltinCmd KelBuiltinCommands[] = {
    {"append", Kel_AppendCmd},
    {"array", Kel_ArrayCmd},
    {"clock", Kel_ClockCmd},
    {"concat", Kel_ConcatCmd},
    {"format", Kel_FormatCmd},
    {"global", Kel_GlobalCmd},
    {"history", Kel_HistoryCmd},
    {"info", Kel_InfoCmd},
    {"join", Kel_JoinCmd},
    {"lappend", Kel_LappendCmd},
    {"lindex", Kel_LindexCmd},
    {"linsert", Kel_LinsertCmd},
    {"list", Kel_ListCmd},
    {"llength", Kel_LlengthCmd},
    {"lrange", Kel_LrangeCmd},
    {"lreplace", Kel_LreplaceCmd},
    {"lsearch", Kel_LsearchCmd},
    {"lsort", Kel_LsortCmd},
    {"proc", Kel_ProcCmd},
    {"regexp", Kel_RegexpCmd},
    {"regsub", Kel_RegsubCmd},
    {"rename", Kel_RenameCmd},
    {"scan", Kel_ScanCmd},
    {"set", Kel_SetCmd},
    {"split", Kel_SplitCmd},
    {"string", Kel_StringCmd},
    {"trace", Kel_TraceCmd},
    {"unset", Kel_UnsetCmd},
    {"uplevel", Kel_UplevelCmd},
    {"upvar", Kel_UpvarCmd},
    {nullptr, nullptr},
};

}  // extern "C"
