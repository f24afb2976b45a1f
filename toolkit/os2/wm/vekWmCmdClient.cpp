// The subcommands of "wm" that keep what the application tells the window
// manager: client, command, colormapwindows and protocol.
#include "vekWmCmd.h"

#include <cstring>

// Keeps the client machine name, the command words, the colormap window list and the protocol
// scripts in the top-level's record, and reports them when no new value is given. Client name and
// command are also written to window properties, but only once the top-level has been mapped;
// before that just the record changes. The record owns the name, the word array and the window
// list, so a replacement frees the old block. Protocol scripts go through VekOS2WmFindProtocol and
// VekOS2WmSetProtocol, which the client message handler relies on as well.
int WmClientCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " client window ?name?\"");
    }
    if (argc == 3) {
        if (wmPtr->clientMachine != nullptr) {
            Kel_SetResult(interp, wmPtr->clientMachine, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (wmPtr->clientMachine != nullptr) {
        Kel_Free(wmPtr->clientMachine);
        wmPtr->clientMachine = nullptr;
    }
    // An empty name leaves the record without one, the old name being freed already; the property
    // is deleted if the top-level was mapped.
    if (argv[3][0] == '\0') {
        if (VekWmMappedBefore(wmPtr)) {
            XDeleteProperty(window->display, window->windowId,
                            Vek_InternAtom(window, "WM_CLIENT_MACHINE"));
        }
        return KEL_OK;
    }
    size_t length = strlen(argv[3]) + 1;
    wmPtr->clientMachine = static_cast<char *>(Kel_Alloc(length));
    memcpy(wmPtr->clientMachine, argv[3], length);
    if (VekWmMappedBefore(wmPtr)) {
        XTextProperty text;
        // A nonzero status means the conversion succeeded; on failure the property is left alone
        // and the command still succeeds.
        if (XStringListToTextProperty(&wmPtr->clientMachine, 1, &text) != 0) {
            XSetWMClientMachine(window->display, window->windowId, &text);
        }
    }
    return KEL_OK;
}

int WmCommandCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                 char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " command window ?value?\"");
    }
    if (argc == 3) {
        if (wmPtr->commandArgv != nullptr) {
            char *list = KelMerge(interp, wmPtr->commandCount, wmPtr->commandArgv);
            if (list == nullptr) {
                return KEL_ERROR;
            }
            // The merged list was made for this result, so KEL_DYNAMIC hands it over and it isn't
            // freed here.
            Kel_SetResult(interp, list, KEL_DYNAMIC);
        }
        return KEL_OK;
    }
    if (argv[3][0] == '\0') {
        if (wmPtr->commandArgv != nullptr) {
            Kel_Free(wmPtr->commandArgv);
            wmPtr->commandArgv = nullptr;
            wmPtr->commandCount = 0;
        }
        if (VekWmMappedBefore(wmPtr)) {
            XDeleteProperty(window->display, window->windowId,
                            Vek_InternAtom(window, "WM_COMMAND"));
        }
        return KEL_OK;
    }
    int count;
    char **words;
    // The new value is split before the old one is freed, so a malformed list leaves the stored
    // command in place.
    if (Kel_SplitList(interp, argv[3], &count, &words) != KEL_OK) {
        return KEL_ERROR;
    }
    if (wmPtr->commandArgv != nullptr) {
        Kel_Free(wmPtr->commandArgv);
    }
    wmPtr->commandCount = count;
    // The record takes over the array from Kel_SplitList; it is freed when a later call replaces
    // or empties the command.
    wmPtr->commandArgv = words;
    if (VekWmMappedBefore(wmPtr)) {
        XSetCommand(window->display, window->windowId, words, count);
    }
    return KEL_OK;
}

// The list leaves out the top-level itself when the command appended it.
int WmColormapwindowsCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                         char **argv)
{
    if (argc != 3 && argc != 4) {
        return VekWmWrongArgs(interp, argv, " colormapwindows window ?windowList?\"");
    }
    Vek_MakeWindowExist(window);
    if (argc == 3) {
        int count = wmPtr->colormapWindowCount;
        // An appended top-level is the last entry, so lowering the count hides it. For a top-level
        // .t given "{.t.a .t.b}", three windows are stored and two are reported.
        if (count > 0 && (wmPtr->flags & VEK_WM_ADDED_TOPLEVEL)) {
            count--;
        }
        for (int i = 0; i < count; i++) {
            if (KelAppendElement(interp, wmPtr->colormapWindows[i]->pathName) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    int count;
    char **names;
    if (Kel_SplitList(interp, argv[3], &count, &names) != KEL_OK) {
        return KEL_ERROR;
    }
    // One slot more than the words, for the top-level itself if the list doesn't name it.
    auto **list = static_cast<VekWindow **>(Kel_Alloc((count + 1) * sizeof(VekWindow *)));
    bool hasTopLevel = false;
    for (int i = 0; i < count; i++) {
        VekWindow *member = Vek_NameToWindow(interp, names[i], window);
        if (member == nullptr) {
            // The new list is dropped while the record still points to the old one, so an unknown
            // name doesn't disturb the stored list.
            Kel_Free(list);
            Kel_Free(names);
            return KEL_ERROR;
        }
        Vek_MakeWindowExist(member);
        if (!(member->flags & VEK_WIN_TOP_LEVEL)) {
            // Its destruction then takes it out of the list.
            member->flags |= VEK_WIN_COLORMAP_WINDOW;
        }
        hasTopLevel = hasTopLevel || member == window;
        list[i] = member;
    }
    Kel_Free(names);
    if (hasTopLevel) {
        wmPtr->flags &= ~VEK_WM_ADDED_TOPLEVEL;
    } else {
        list[count++] = window;
        wmPtr->flags |= VEK_WM_ADDED_TOPLEVEL;
    }
    wmPtr->flags |= VEK_WM_COLORMAPS_SET;
    // The old list goes only now, when the new one is complete and can take its place at once.
    VekOS2WmFreeColormapWindows(wmPtr);
    wmPtr->colormapWindows = list;
    wmPtr->colormapWindowCount = count;
    // Without a frame handle there is nothing to install the colormaps on yet; the list is just
    // kept.
    if (wmPtr->frame != nullptr && wmPtr->frame->handle != NULLHANDLE) {
        VekOS2WmInstallColormaps(wmPtr->frame->handle);
    }
    return KEL_OK;
}

int WmProtocolCmd(Kel_Interp *interp, VekWindow *window, VekWmInfo *wmPtr, int argc,
                  char **argv)
{
    if (argc < 3 || argc > 5) {
        return VekWmWrongArgs(interp, argv, " protocol window ?name? ?command?\"");
    }
    if (argc == 3) {
        // Names come out in list order, which is newest first because VekOS2WmSetProtocol adds at
        // the front.
        for (WmProtocolHandler *handler = wmPtr->protocolHandlers; handler != nullptr;
             handler = handler->next) {
            if (KelAppendElement(interp, Vek_GetAtomName(window, handler->protocol)) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    Atom protocol = Vek_InternAtom(window, argv[3]);
    if (argc == 4) {
        WmProtocolHandler *handler = VekOS2WmFindProtocol(wmPtr, protocol);
        if (handler != nullptr) {
            Kel_SetResult(interp, handler->command, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    // An empty command removes the handler. A script may replace its own handler while running:
    // the old block is released through Kel_EventuallyFree, and the event procedure holds it with
    // Kel_Preserve.
    VekOS2WmSetProtocol(wmPtr, interp, protocol, argv[4]);
    return KEL_OK;
}
