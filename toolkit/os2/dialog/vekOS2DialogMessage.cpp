// vek_messageBox on PM's message box: the type chooses the buttons, the
// icon and the default button come from their names, and the answer is the
// name of the button pressed.
#include "vekOS2Dialog.h"

#include <cstring>

namespace {

// The values are indexes into boxOptions, so both must change together.
enum BoxOption { kDefault, kIcon, kMessage, kTitle, kParent, kType };

// In the order in which they are matched.
const char *const boxOptions[] = {"-default", "-icon", "-message", "-title", "-parent", "-type"};

// Buttons are listed in the order PM shows them, because a name's position selects the default
// button flag. Entries from count on are null and must not be compared.
struct BoxType {
    const char *name;
    ULONG style;
    int count;
    const char *buttons[3];
};

// Vek_MessageBoxCmd takes entry 1, "ok", as the type when none is given, so that entry has to keep
// its place.
const BoxType boxTypes[] = {
    {"abortretryignore", MB_ABORTRETRYIGNORE, 3, {"abort", "retry", "ignore"}},
    {"ok", MB_OK, 1, {"ok"}},
    {"okcancel", MB_OKCANCEL, 2, {"ok", "cancel"}},
    {"retrycancel", MB_RETRYCANCEL, 2, {"retry", "cancel"}},
    {"yesno", MB_YESNO, 2, {"yes", "no"}},
    {"yesnocancel", MB_YESNOCANCEL, 3, {"yes", "no", "cancel"}},
};

struct BoxIcon {
    const char *name;
    ULONG style;
};

const BoxIcon boxIcons[] = {
    {"error", MB_ERROR},
    {"info", MB_INFORMATION},
    {"question", MB_QUERY},
    {"warning", MB_WARNING},
};

// The name of the button of a message box's answer; "" for anything else.
const char *AnswerName(ULONG answer)
{
    // Indexed by PM's MBID_ values, from MBID_OK = 1 to MBID_NO = 7. The range test also catches
    // MBID_ERROR, which is far larger. The strings are static, so the command can hand them out
    // with KEL_STATIC.
    static const char *const names[] = {"", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    return answer < sizeof(names) / sizeof(names[0]) ? names[answer] : "";
}

}  // namespace

extern "C" {

// vek_messageBox ?-default name? ?-icon icon? ?-message text? ?-parent window?
// ?-title text? ?-type type?
int Vek_MessageBoxCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    const BoxType *type = &boxTypes[1];
    ULONG icon = MB_INFORMATION;
    // Only remembered while the options are read, since a -type that follows may change which
    // buttons exist: "-default cancel -type okcancel" is valid.
    const char *defaultButton = nullptr;
    const char *message = "";
    const char *title = "";
    HWND owner = NULLHANDLE;
    for (int i = 1; i < argc; i += 2) {
        // Prefixes are settled by list order: "-t" gives -title, and -type needs at least "-ty".
        int index = VekOS2MatchOption(argv[i], boxOptions, 6);
        if (index < 0) {
            KelAppendMessage(interp, "unknown option \"", argv[i], "\", must be -default, -icon, ",
                             "-message, -parent, -title or -type", nullptr);
            return KEL_ERROR;
        }
        if (i + 1 == argc) {
            KelAppendMessage(interp, "value for \"", argv[i], "\" missing", nullptr);
            return KEL_ERROR;
        }
        const char *value = argv[i + 1];
        switch (static_cast<BoxOption>(index)) {
        case kDefault:
            defaultButton = value;
            break;
        case kIcon: {
            const BoxIcon *found = nullptr;
            // Unlike option names, values must match in full and in lower case; "warn" is refused.
            for (const BoxIcon &candidate : boxIcons) {
                if (strcmp(value, candidate.name) == 0) {
                    found = &candidate;
                }
            }
            if (found == nullptr) {
                KelAppendMessage(interp, "invalid icon \"", value,
                                 "\", must be error, info, question or warning", nullptr);
                return KEL_ERROR;
            }
            icon = found->style;
            break;
        }
        case kMessage:
            message = value;
            break;
        case kTitle:
            title = value;
            break;
        case kParent:
            if (!VekOS2DialogOwner(interp, mainWindow, value, &owner)) {
                return KEL_ERROR;
            }
            break;
        case kType: {
            const BoxType *found = nullptr;
            for (const BoxType &candidate : boxTypes) {
                if (strcmp(value, candidate.name) == 0) {
                    found = &candidate;
                }
            }
            if (found == nullptr) {
                KelAppendMessage(interp, "invalid message box type \"", value,
                                 "\", must be abortretryignore, ok, ",
                                 "okcancel, retrycancel, yesno or yesnocancel", nullptr);
                return KEL_ERROR;
            }
            type = found;
            break;
        }
        }
    }
    // Reached with no owner when -parent was not given; the main window then owns the box.
    if (owner == NULLHANDLE) {
        VekOS2DialogOwner(interp, mainWindow, nullptr, &owner);
    }
    ULONG defaultFlag = 0;
    if (defaultButton != nullptr) {
        int position = 0;
        // The bound is tested first, which keeps strcmp away from the null entries of types with
        // fewer than three buttons.
        while (position < type->count && strcmp(defaultButton, type->buttons[position]) != 0) {
            position++;
        }
        if (position == type->count) {
            KelAppendMessage(interp, "invalid default button \"", defaultButton, "\"", nullptr);
            return KEL_ERROR;
        }
        // Position 0 needs no flag, as PM makes the first button the default. For yesnocancel,
        // "no" is position 1 and gives MB_DEFBUTTON2, "cancel" is position 2 and gives
        // MB_DEFBUTTON3.
        defaultFlag = position == 1 ? MB_DEFBUTTON2 : position == 2 ? MB_DEFBUTTON3 : 0;
    }
    // Every error return lies above this line, so each enter is paired with the leave below. Keep
    // new early returns out of the stretch between them.
    VekOS2EnterModalLoop();
    // Icon, button set and default button are separate groups of bits in the style, so they can be
    // combined with "|".
    ULONG answer = WinMessageBox(HWND_DESKTOP, owner, message, title, 0,
                                 icon | type->style | defaultFlag);
    VekOS2LeaveModalLoop();
    Kel_SetResult(interp, AnswerName(answer), KEL_STATIC);
    return KEL_OK;
}

}  // extern "C"
