// The subcommands of "wm" about a top-level's state and its relations:
// deiconify, iconify, withdraw, state, frame, focusmodel,
// overrideredirect, title, transient and group.
#include "vekWmCmd.h"

#include <cinttypes>
#include <cstring>

namespace {

// Fails when window serves as another top-level's icon window.
bool IsIconFor(Kel_Interp *interp, VekWmInfo *wmPtr, const char *head, const char *path)
{
    // The sense is inverted for callers: true means the refusal message is already in the result,
    // so they return KEL_ERROR at once without adding to it. With head "can't iconify " and path
    // ".a", an icon for ".b" gives "can't iconify .a: it is an icon for .b".
    if (wmPtr->iconFor == nullptr) {
        return false;
    }
    KelAppendMessage(interp, head, path, ": it is an icon for ", wmPtr->iconFor->pathName,
                     nullptr);
    return true;
}

// Replaces an own copy of a string (NULL for none).
void SetString(char **field, const char *value)
{
    // The old copy is freed before value is read, so value must not point into the string that
    // field holds. Clearing the pointer matters when value is NULL, as the field would otherwise
    // keep a freed address that a later call frees again.
    if (*field != nullptr) {
        Kel_Free(*field);
        *field = nullptr;
    }
    if (value != nullptr) {
        // The extra byte takes the terminating NUL, which memcpy copies along: "abc" needs 4
        // bytes.
        size_t length = strlen(value) + 1;
        *field = static_cast<char *>(Kel_Alloc(length));
        memcpy(*field, value, length);
    }
}

// The frame's task-list entry and title bar show the title.
void ShowTitle(VekWmInfo *wmPtr)
{
    HWND frame = wmPtr->frame->handle;
    HSWITCH entry = WinQuerySwitchHandle(frame, 0);
    SWCNTRL control;
    // The entry is queried first because WinChangeSwitchEntry writes the whole block back; only
    // the title in it is to change. A frame without a task-list entry skips this step and still
    // gets its title bar text.
    if (entry != 0 && WinQuerySwitchEntry(entry, &control) == 0) {
        // The entry's title is a fixed array, so a longer title is cut to leave one byte for the
        // NUL. The title bar below gets the full string.
        size_t length = strnlen(wmPtr->title, sizeof(control.szSwtitle) - 1);
        memcpy(control.szSwtitle, wmPtr->title, length);
        control.szSwtitle[length] = '\0';
        vekOS2PM.lastPMResult = WinChangeSwitchEntry(entry, &control);
    }
    WinSetWindowText(frame, wmPtr->title);
}

}  // namespace

int WmDeiconifyCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                   char **argv)
{
    // argv holds "wm", the subcommand and the window, so 3 means no further argument. In the
    // subcommands that accept 4, a count of 3 queries the value and 4 sets it.
    if (argc != 3) {
        return VekWmWrongArgs(interp, argv, " deiconify window\"");
    }
    if (IsIconFor(interp, wmPtr, "can't deiconify ", argv[2])) {
        return KEL_ERROR;
    }
    VekOS2WmDeiconify(window);
    return KEL_OK;
}

int WmIconifyCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                 char **argv)
{
    if (argc != 3) {
        return VekWmWrongArgs(interp, argv, " iconify window\"");
    }
    // The three refusals are tested in turn and the first that applies supplies the message: an
    // override-redirect window that is also a transient reports only the flag.
    if (window->attributes.override_redirect) {
        KelAppendMessage(interp, "can't iconify \"", window->pathName,
                         "\": override-redirect flag is set", nullptr);
        return KEL_ERROR;
    }
    if (wmPtr->master != None) {
        KelAppendMessage(interp, "can't iconify \"", window->pathName, "\": it is a transient",
                         nullptr);
        return KEL_ERROR;
    }
    if (IsIconFor(interp, wmPtr, "can't iconify ", argv[2])) {
        return KEL_ERROR;
    }
    VekOS2WmIconify(window);
    return KEL_OK;
}

int WmWithdrawCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                  char **argv)
{
    if (argc != 3) {
        return VekWmWrongArgs(interp, argv, " withdraw window\"");
    }
    if (IsIconFor(interp, wmPtr, "can't withdraw ", argv[2])) {
        return KEL_ERROR;
    }
    // Both fields are set, but WmStateCmd tests withdrawn before it looks at initial_state. Before
    // the first map there is nothing to unmap, so only the record changes.
    wmPtr->hints.initial_state = WithdrawnState;
    wmPtr->withdrawn = 1;
    if (VekWmMappedBefore(wmPtr)) {
        VekWmUnmapWindow(window);
    }
    return KEL_OK;
}

int WmStateCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3) {
        return VekWmWrongArgs(interp, argv, " state window\"");
    }
    const char *state;
    // The order decides the answer. An icon window reports "icon" even if it is withdrawn too, and
    // withdrawn wins over the mapped flag. A window not yet mapped reports what its first map
    // would give: with initial_state NormalState it is "normal", with IconicState it falls through
    // to "iconic".
    if (wmPtr->iconFor != nullptr) {
        state = "icon";
    } else if (wmPtr->withdrawn) {
        state = "withdrawn";
    } else if ((window->flags & VEK_WIN_MAPPED) ||
               (!VekWmMappedBefore(wmPtr) && wmPtr->hints.initial_state == NormalState)) {
        state = "normal";
    } else {
        state = "iconic";
    }
    Kel_SetResult(interp, state, KEL_STATIC);
    return KEL_OK;
}

// The id of the top-level's frame, or of its own window before it has a
// frame (made to exist, so that the id is a real one).
int WmFrameCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3) {
        return VekWmWrongArgs(interp, argv, " frame window\"");
    }
    Window id;
    if (wmPtr->frame != nullptr) {
        id = VekOS2IdOf(wmPtr->frame);
    } else {
        Vek_MakeWindowExist(window);
        id = window->windowId;
    }
    // The id is printed in hexadecimal at pointer width, so an id of 26 reads "0x1a".
    VekWmResultf(interp, "0x%" PRIxPTR, static_cast<uintptr_t>(id));
    return KEL_OK;
}

int WmFocusmodelCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                    char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " focusmodel window ?active|passive?\"");
    }
    if (argc == 3) {
        // The input hint is the whole model: True means passive, where the window manager gives
        // the window the focus, and False means active, where the application takes it itself.
        Kel_SetResult(interp, wmPtr->hints.input ? "passive" : "active", KEL_STATIC);
        return KEL_OK;
    }
    if (VekWmPrefix(argv[3], "active")) {
        wmPtr->hints.input = False;
    } else if (VekWmPrefix(argv[3], "passive")) {
        wmPtr->hints.input = True;
    } else {
        KelAppendMessage(interp, "bad argument \"", argv[3], "\": must be active or passive",
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Changing the attribute does not change the kind of an existing frame.
int WmOverrideredirectCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                          char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " overrideredirect window ?boolean?\"");
    }
    if (argc == 3) {
        Kel_SetResult(interp, window->attributes.override_redirect ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    int value;
    // The value is parsed before anything is touched, so a bad boolean leaves the attribute as it
    // was. WmIconifyCmd reads the same attribute to refuse such windows.
    if (Kel_GetBoolean(interp, argv[3], &value) != KEL_OK) {
        return KEL_ERROR;
    }
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = value ? True : False;
    Vek_ChangeWindowAttributes(window, CWOverrideRedirect, &attributes);
    return KEL_OK;
}

int WmTitleCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " title window ?newTitle?\"");
    }
    if (argc == 3) {
        // Until a title is set, the window's own name stands in for it.
        Kel_SetResult(interp, wmPtr->title != nullptr ? wmPtr->title : window->nameUid,
                      KEL_STATIC);
        return KEL_OK;
    }
    wmPtr->title = Vek_GetUid(argv[3]);
    // Before the first map, or without a frame handle, the title is only recorded. ShowTitle uses
    // the frame handle and reads title without a NULL test, so it must come after the assignment
    // above.
    if (VekWmMappedBefore(wmPtr) && wmPtr->frame != nullptr &&
        wmPtr->frame->handle != NULLHANDLE) {
        ShowTitle(wmPtr);
    }
    return KEL_OK;
}

// The master is kept by id and path name; the kind of frame follows only
// at the first map.
int WmTransientCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                   char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " transient window ?master?\"");
    }
    if (argc == 3) {
        if (wmPtr->master != None && wmPtr->masterWindowName != nullptr) {
            // KEL_VOLATILE, unlike the constant strings elsewhere, because a later "wm transient"
            // frees this name through SetString. Without a master the result is not touched.
            Kel_SetResult(interp, wmPtr->masterWindowName, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    // An empty master name ends the relation; id and name are cleared together, as the query needs
    // both. WmIconifyCmd accepts the window again, since it tests master against None.
    if (argv[3][0] == '\0') {
        wmPtr->master = None;
        SetString(&wmPtr->masterWindowName, nullptr);
        return KEL_OK;
    }
    // The lookup comes before any change, so an unknown name leaves the previous master in place.
    VekWindow *master = Vek_NameToWindow(interp, argv[3], window);
    if (master == nullptr) {
        return KEL_ERROR;
    }
    // The master must exist before its windowId is read, or the id stored would not be that of a
    // real window.
    Vek_MakeWindowExist(master);
    wmPtr->master = master->windowId;
    SetString(&wmPtr->masterWindowName, master->pathName);
    if (VekWmMappedBefore(wmPtr)) {
        XSetTransientForHint(window->display, window->windowId, wmPtr->master);
    }
    return KEL_OK;
}

int WmGroupCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " group window ?pathName?\"");
    }
    if (argc == 3) {
        // The flag says whether window_group counts, so clearing the group below drops the flag
        // and the name but leaves the old id in the field.
        if ((wmPtr->hints.flags & WindowGroupHint) && wmPtr->leaderName != nullptr) {
            Kel_SetResult(interp, wmPtr->leaderName, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (argv[3][0] == '\0') {
        wmPtr->hints.flags &= ~WindowGroupHint;
        SetString(&wmPtr->leaderName, nullptr);
        return KEL_OK;
    }
    VekWindow *leader = Vek_NameToWindow(interp, argv[3], window);
    if (leader == nullptr) {
        return KEL_ERROR;
    }
    // As for a master, the leader is made to exist before its id is taken. The id, the flag and
    // the name are then set together, so that a query finds all of them in step.
    Vek_MakeWindowExist(leader);
    wmPtr->hints.window_group = leader->windowId;
    wmPtr->hints.flags |= WindowGroupHint;
    SetString(&wmPtr->leaderName, leader->pathName);
    return KEL_OK;
}
