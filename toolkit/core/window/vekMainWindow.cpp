// Applications: the main window "." with its per-application record and
// built-in commands, the list of live applications, and looking windows up
// by path name and by platform id.
#include "vekInt.h"

#include <cstring>

VekMainWindowInfo *vekMainWindowList = nullptr;

namespace {

int numMainWindows = 0;

}  // namespace

extern "C" {

// Creates an application's main window "." on the named screen, its record,
// its commands and its variables; NULL with a message on failure.
VekWindow *VekCreateMainWindow(Kel_Interp *interp, const char *screenName, const char *baseName)
{
    VekWindow *window = VekMakeTopLevel(interp, nullptr, baseName, screenName);
    if (window == nullptr) {
        return nullptr;
    }
    auto *mainInfo = static_cast<VekMainWindowInfo *>(Kel_Alloc(sizeof(VekMainWindowInfo)));
    memset(mainInfo, 0, sizeof(VekMainWindowInfo));
    mainInfo->refCount = 1;
    mainInfo->mainWindow = window;
    mainInfo->interp = interp;
    Kel_InitHashTable(&mainInfo->nameTable, KEL_STRING_KEYS);
    VekBindInit(mainInfo);
    Kel_InitHashTable(&mainInfo->imageTable, KEL_STRING_KEYS);
    if (Kel_LinkVar(interp, "vek_strictMotif", reinterpret_cast<char *>(&mainInfo->strictMotif),
                    KEL_LINK_BOOLEAN) != KEL_OK) {
        Kel_ResetResult(interp);
    }
    mainInfo->next = vekMainWindowList;
    vekMainWindowList = mainInfo;

    window->mainInfo = mainInfo;
    int isNew;
    Kel_HashEntry *entry = Kel_CreateHashEntry(&mainInfo->nameTable, ".", &isNew);
    Kel_SetHashValue(entry, window);
    window->pathName = Kel_GetHashKey(&mainInfo->nameTable, entry);
    window->nameUid = Vek_GetUid(Vek_SetAppName(window, baseName));

    for (const VekCmd *cmd = VekBuiltinCommands; cmd->name != nullptr; cmd++) {
        Kel_CreateCommand(interp, cmd->name, cmd->cmdProc, window, nullptr);
    }
    Kel_SetVar(interp, "vek_patchLevel", VEK_PATCH_LEVEL, KEL_GLOBAL_ONLY);
    Kel_SetVar(interp, "vek_version", VEK_VERSION, KEL_GLOBAL_ONLY);
    numMainWindows++;
    return window;
}

// Takes a dying main window's application off the list of live ones.
void VekUnlinkMainWindow(VekMainWindowInfo *mainInfo)
{
    for (VekMainWindowInfo **link = &vekMainWindowList; *link != nullptr;
         link = &(*link)->next) {
        if (*link == mainInfo) {
            *link = mainInfo->next;
            numMainWindows--;
            return;
        }
    }
}

// The exit handler: destroys every remaining main window.
void VekDestroyMainWindowsAtExit(ClientData clientData)
{
    while (vekMainWindowList != nullptr) {
        Vek_DestroyWindow(vekMainWindowList->mainWindow);
    }
}

// The number of live main windows.
int Vek_GetNumMainWindows(void)
{
    return numMainWindows;
}

// The interpreter's main window, or NULL with a message.
VekWindow *Vek_MainWindow(Kel_Interp *interp)
{
    for (VekMainWindowInfo *info = vekMainWindowList; info != nullptr; info = info->next) {
        if (info->interp == interp) {
            return info->mainWindow;
        }
    }
    Kel_SetResult(interp, "this isn't a Vek application", KEL_STATIC);
    return nullptr;
}

// The application's strict-Motif flag.
int Vek_StrictMotif(VekWindow *window)
{
    return window->mainInfo->strictMotif;
}

// The window of a path name in reference's application, or NULL with a message.
VekWindow *Vek_NameToWindow(Kel_Interp *interp, const char *pathName, VekWindow *reference)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&reference->mainInfo->nameTable, pathName);
    if (entry == nullptr) {
        KelAppendMessage(interp, "bad window path name \"", pathName, "\"", nullptr);
        return nullptr;
    }
    return static_cast<VekWindow *>(Kel_GetHashValue(entry));
}

// The toolkit window of a platform window id on a display, or NULL.
VekWindow *Vek_IdToWindow(Display *display, Window windowId)
{
    VekDisplay *vekDisplay = VekGetDisplay(display);
    if (vekDisplay == nullptr) {
        return nullptr;
    }
    Kel_HashEntry *entry =
        Kel_FindHashEntry(&vekDisplay->windowTable, reinterpret_cast<const char *>(windowId));
    return entry != nullptr ? static_cast<VekWindow *>(Kel_GetHashValue(entry)) : nullptr;
}

}  // extern "C"
