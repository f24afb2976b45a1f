// The widget command of the button family: cget and configure for all,
// flash and invoke for the active classes, select and deselect for
// checkbuttons and radiobuttons, toggle for checkbuttons.  The variable
// commands only write the variable; the selected state and the redraw
// follow through the variable's trace, and none of them runs -command.
#include "vekButton.h"

#include <cstdio>
#include <cstring>

namespace {

// The subcommands each class knows, as the bad-option message lists them.
const char *const subcommandLists[] = {
    "cget or configure",
    "cget, configure, flash, or invoke",
    "cget, configure, deselect, flash, invoke, select, or toggle",
    "cget, configure, deselect, flash, invoke, or select",
};

// Sets the result to "wrong # args: should be "<command> <usage>"", the
// command cut to 50 characters.
int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    char buffer[120];
    snprintf(buffer, sizeof buffer, "wrong # args: should be \"%.50s%s\"", command, usage);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_ERROR;
}

// Whether word names subcommand: a prefix of it at least minLength long.
bool Is(const char *word, size_t length, const char *subcommand, size_t minLength)
{
    return length >= minLength && strncmp(word, subcommand, length) == 0;
}

// Writes the selection variable, leaving the language's message on failure.
int SetVariable(Kel_Interp *interp, VekButton *butPtr, const char *value)
{
    if (VekButtonSetVar(interp, butPtr->selVarName, value, KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) ==
        nullptr) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

// What a click does: a checkbutton flips its variable, a radiobutton sets
// its value, then -command runs at global level.
int ButtonInvoke(Kel_Interp *interp, VekButton *butPtr)
{
    int code = KEL_OK;
    if (butPtr->type == VEK_BUTTON_CHECK) {
        code = SetVariable(interp, butPtr,
                           (butPtr->flags & VEK_BUTTON_SELECTED) ? butPtr->offValue
                                                                 : butPtr->onValue);
    } else if (butPtr->type == VEK_BUTTON_RADIO) {
        code = SetVariable(interp, butPtr, butPtr->onValue);
    }
    if (code != KEL_OK) {
        return code;
    }
    if (butPtr->type != VEK_BUTTON_LABEL && butPtr->command != nullptr) {
        return VekCopyAndGlobalEval(interp, butPtr->command);
    }
    return KEL_OK;
}

// Four times between the active and the normal look, 50 ms each, drawn at
// once; the state ends as it began and no redraw stays scheduled.
void ButtonFlash(VekButton *butPtr)
{
    if (butPtr->state == vekDisabledUid) {
        return;
    }
    for (int i = 0; i < 4 && butPtr->window != nullptr; i++) {
        butPtr->state = butPtr->state == vekNormalUid ? vekActiveUid : vekNormalUid;
        Vek_SetBackgroundFromBorder(butPtr->window, butPtr->state == vekActiveUid
                                                        ? butPtr->activeBorder
                                                        : butPtr->normalBorder);
        VekButtonDisplay(butPtr);
        Kel_CancelIdleCall(VekButtonDisplay, butPtr);
        Kel_Sleep(50);
    }
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekButton *butPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    const int type = butPtr->type;
    const bool active = type != VEK_BUTTON_LABEL;
    const bool select = type == VEK_BUTTON_CHECK || type == VEK_BUTTON_RADIO;
    char *record = reinterpret_cast<char *>(butPtr);
    const int classBit = VekButtonClassBit(type);

    if (Is(word, length, "cget", 2)) {
        if (argc != 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " cget option\"",
                             nullptr);
            return KEL_ERROR;
        }
        return Vek_ConfigureValue(interp, butPtr->window, vekButtonConfigSpecs, record, argv[2],
                                  classBit);
    }
    if (Is(word, length, "configure", 2)) {
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, butPtr->window, vekButtonConfigSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, classBit);
        }
        return VekButtonConfigure(interp, butPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    if (select && Is(word, length, "deselect", 1)) {
        if (argc > 2) {
            return WrongArgs(interp, argv[0], " deselect");
        }
        if (type == VEK_BUTTON_CHECK) {
            return SetVariable(interp, butPtr, butPtr->offValue);
        }
        return (butPtr->flags & VEK_BUTTON_SELECTED) ? SetVariable(interp, butPtr, "") : KEL_OK;
    }
    if (active && Is(word, length, "flash", 1)) {
        if (argc > 2) {
            return WrongArgs(interp, argv[0], " flash");
        }
        ButtonFlash(butPtr);
        return KEL_OK;
    }
    if (active && Is(word, length, "invoke", 1)) {
        if (argc > 2) {
            return WrongArgs(interp, argv[0], " invoke");
        }
        return butPtr->state == vekDisabledUid ? KEL_OK : ButtonInvoke(interp, butPtr);
    }
    if (select && Is(word, length, "select", 1)) {
        if (argc > 2) {
            return WrongArgs(interp, argv[0], " select");
        }
        return SetVariable(interp, butPtr, butPtr->onValue);
    }
    if (type == VEK_BUTTON_CHECK && Is(word, length, "toggle", 2)) {
        if (argc > 2) {
            return WrongArgs(interp, argv[0], " toggle");
        }
        return SetVariable(interp, butPtr,
                           (butPtr->flags & VEK_BUTTON_SELECTED) ? butPtr->offValue
                                                                 : butPtr->onValue);
    }
    char buffer[200];
    snprintf(buffer, sizeof buffer, "bad option \"%.50s\": must be %s", word,
             subcommandLists[type]);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// pathName option ?arg ...?: the record is held while the subcommand runs,
// since its variable writes and -command may destroy the widget.
int VekButtonWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?");
    }
    Kel_Preserve(butPtr);
    int code = Dispatch(butPtr, interp, argc, argv);
    Kel_Release(butPtr);
    return code;
}

}  // extern "C"
