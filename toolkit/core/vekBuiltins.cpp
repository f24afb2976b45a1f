// The built-in command table: the commands every application gets, with its
// main window as client data, registered in the order of the rows.  When an
// application's last window goes, the same names are bound to VekDeadAppCmd.
#include "vekInt.h"

const VekCmd VekBuiltinCommands[] = {
    {"image", Vek_ImageCmd},
    {"option", Vek_OptionCmd},
    {"winfo", Vek_WinfoCmd},
    {"wm", Vek_WmCmd},
    {nullptr, nullptr},
};
