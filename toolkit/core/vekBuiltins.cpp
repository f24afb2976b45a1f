// The built-in command table: the commands every application gets, with its
// main window as client data, registered in the order of the rows.  When an
// application's last window goes, the same names are bound to VekDeadAppCmd.
#include "vekInt.h"

const VekCmd VekBuiltinCommands[] = {
    {"bell", Vek_BellCmd},
    {"bind", Vek_BindCmd},
    {"bindtags", Vek_BindtagsCmd},
    {"clipboard", Vek_ClipboardCmd},
    {"destroy", Vek_DestroyCmd},
    {"event", Vek_EventCmd},
    {"focus", Vek_FocusCmd},
    {"grab", Vek_GrabCmd},
    {"image", Vek_ImageCmd},
    {"lower", Vek_LowerCmd},
    {"option", Vek_OptionCmd},
    {"pack", Vek_PackCmd},
    {"place", Vek_PlaceCmd},
    {"raise", Vek_RaiseCmd},
    {"selection", Vek_SelectionCmd},
    {"vek", Vek_VekCmd},
    {"vekwait", Vek_VekwaitCmd},
    {"vek_chooseColor", Vek_ChooseColorCmd},
    {"vek_getOpenFile", Vek_GetOpenFileCmd},
    {"vek_getSaveFile", Vek_GetSaveFileCmd},
    {"vek_messageBox", Vek_MessageBoxCmd},
    {"update", Vek_UpdateCmd},
    {"winfo", Vek_WinfoCmd},
    {"wm", Vek_WmCmd},
    {"frame", Vek_FrameCmd},
    {"toplevel", Vek_ToplevelCmd},
    {"button", Vek_ButtonCmd},
    {"checkbutton", Vek_CheckbuttonCmd},
    {"label", Vek_LabelCmd},
    {"radiobutton", Vek_RadiobuttonCmd},
    {"message", Vek_MessageCmd},
    {nullptr, nullptr},
};
