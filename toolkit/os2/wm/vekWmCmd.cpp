// The "wm" command: reads and changes the window manager's record of a
// top-level.  The subcommand is chosen by its first letter and a prefix of
// its name, some needing a minimum length; "tracing" needs no window.
#include "vekWmCmd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Turns the words of a "wm" command into one call of a subcommand procedure, and gives those
// procedures shared helpers for usage errors, word matching and formatted results. Vek_WmCmd
// answers tracing itself; for other options it finds the table entry, resolves the window named by
// argv[2] and hands the entry that window with its record. Its checks come before the call, so the
// procedures can use the record without testing it for null.
int wmTracing = 0; // set by "wm tracing"; nothing else reads it

struct Subcommand {
    const char *name;
    // Shortest word accepted for this entry, chosen so that no two entries take the same word:
    // "ma" and "mi" part maxsize from minsize, while "icon" is refused because the icon entries
    // need five letters.
    size_t minLength;
    WmSubcommandProc *proc;
};

const Subcommand subcommands[] = {
    {"aspect", 1, WmAspectCmd},
    {"client", 2, WmClientCmd},
    {"colormapwindows", 3, WmColormapwindowsCmd},
    {"command", 3, WmCommandCmd},
    {"deiconify", 1, WmDeiconifyCmd},
    {"focusmodel", 2, WmFocusmodelCmd},
    {"frame", 2, WmFrameCmd},
    {"geometry", 2, WmGeometryCmd},
    {"grid", 3, WmGridCmd},
    {"group", 3, WmGroupCmd},
    {"iconbitmap", 5, WmIconbitmapCmd},
    {"iconify", 5, WmIconifyCmd},
    {"iconmask", 5, WmIconmaskCmd},
    {"iconname", 5, WmIconnameCmd},
    {"iconposition", 5, WmIconpositionCmd},
    {"iconwindow", 5, WmIconwindowCmd},
    {"maxsize", 2, WmMaxsizeCmd},
    {"minsize", 2, WmMinsizeCmd},
    {"overrideredirect", 1, WmOverrideredirectCmd},
    {"positionfrom", 2, WmPositionfromCmd},
    {"protocol", 2, WmProtocolCmd},
    {"resizable", 1, WmResizableCmd},
    {"sizefrom", 2, WmSizefromCmd},
    {"state", 2, WmStateCmd},
    {"title", 2, WmTitleCmd},
    {"transient", 3, WmTransientCmd},
    {"withdraw", 1, WmWithdrawCmd},
};

// Appended straight after the rejected word, so it starts with that word's closing quote.
const char kOptionList[] =
    "\": must be aspect, client, command, deiconify, focusmodel, frame, geometry, grid, group, "
    "iconbitmap, iconify, iconmask, iconname, iconposition, iconwindow, maxsize, minsize, "
    "overrideredirect, positionfrom, protocol, resizable, sizefrom, state, title, tracing, "
    "transient, or withdraw";

int TracingCmd(Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 3) {
        return VekWmWrongArgs(interp, argv, " tracing ?boolean?\"");
    }
    if (argc == 2) {
        Kel_SetResult(interp, wmTracing ? "on" : "off", KEL_STATIC);
        return KEL_OK;
    }
    // The dispatcher has seen at least two words, so argc is 3 here and argv[2] exists.
    return Kel_GetBoolean(interp, argv[2], &wmTracing);
}

}  // namespace

int VekWmWrongArgs(Kel_Interp *interp, char **argv, const char *usage)
{
    // The usage text brings its own leading space and closing quote, as in " tracing ?boolean?\"".
    KelAppendMessage(interp, "wrong # arguments: must be \"", argv[0], usage, nullptr);
    return KEL_ERROR;
}

bool VekWmPrefix(const char *word, const char *name)
{
    // Comparing over the length of word also refuses a longer word: "aspects" fails against
    // "aspect" at the name's terminating null.
    size_t length = strlen(word);
    return length > 0 && word[0] == name[0] && strncmp(word, name, length) == 0;
}

void VekWmResultf(Kel_Interp *interp, const char *format, ...)
{
    // Longer text is cut to 199 characters; four 32-bit integers with three separators need at
    // most 47. The buffer ends with this call, hence KEL_VOLATILE below.
    char buffer[200];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

bool VekWmMappedBefore(const VekWmInfo *wmPtr)
{
    return !(wmPtr->flags & VEK_WM_NEVER_MAPPED);
}

extern "C" {

// wm option window ?arg ...?
int Vek_WmCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " option window ?arg ...?\"", nullptr);
        return KEL_ERROR;
    }
    size_t length = strlen(argv[1]);
    // Tested before the table, so "tra" means tracing and transient needs at least "tran".
    if (length >= 3 && VekWmPrefix(argv[1], "tracing")) {
        return TracingCmd(interp, argc, argv);
    }
    const Subcommand *chosen = nullptr;
    for (const Subcommand &sub : subcommands) {
        if (length >= sub.minLength && VekWmPrefix(argv[1], sub.name)) {
            chosen = &sub;
            break;
        }
    }
    if (chosen == nullptr) {
        KelAppendMessage(interp, "unknown or ambiguous option \"", argv[1], kOptionList,
                         nullptr);
        return KEL_ERROR;
    }
    // Checked after the lookup, so an unknown option is reported as such even when the window is
    // missing too.
    if (argc < 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " option window ?arg ...?\"", nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    if (!(window->flags & VEK_WIN_TOP_LEVEL) || window->wmInfo == nullptr) {
        KelAppendMessage(interp, "window \"", window->pathName, "\" isn't a top-level window",
                         nullptr);
        return KEL_ERROR;
    }
    return chosen->proc(interp, window, window->wmInfo, argc, argv);
}

}  // extern "C"
