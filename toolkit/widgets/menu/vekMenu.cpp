// The menu command and the life of a menu and its entries: creation, the
// window's events, the two ways a menu ends (its window destroyed, or its
// widget command deleted, each bringing about the other once), and the
// making, removal and release of entries.
#include "vekMenu.h"
#include "vekWidgetUtil.h"

#include <string>
#include <vector>

namespace {

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

// Releases everything the menu holds, its entries first (a free
// procedure, run once nothing holds the menu).
void MenuDestroy(char *block)
{
    auto *menuPtr = reinterpret_cast<VekMenu *>(block);
    for (int i = 0; i < menuPtr->numEntries; i++) {
        VekMenuEntryDestroy(reinterpret_cast<char *>(menuPtr->entries[i]));
    }
    Kel_Free(menuPtr->entries);
    GC gcs[] = {menuPtr->textGC, menuPtr->disabledGC, menuPtr->activeGC, menuPtr->indicatorGC};
    for (GC gc : gcs) {
        if (gc != nullptr) {
            Vek_FreeGC(menuPtr->display, gc);
        }
    }
    if (menuPtr->gray != None) {
        Vek_FreeBitmap(menuPtr->display, menuPtr->gray);
    }
    Vek_FreeOptions(vekMenuConfigSpecs, block, menuPtr->display, 0);
    Kel_Free(menuPtr);
}

void MenuEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *menuPtr = static_cast<VekMenu *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            VekMenuEventuallyRedraw(menuPtr, nullptr);
        }
        break;
    case ConfigureNotify:
        VekMenuEventuallyRedraw(menuPtr, nullptr);
        break;
    case DestroyNotify:
        if (menuPtr->window != nullptr) {
            menuPtr->window = nullptr;
            Kel_DeleteCommand(menuPtr->interp,
                              Kel_GetCommandName(menuPtr->interp, menuPtr->widgetCmd));
        }
        if (menuPtr->flags & VEK_MENU_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekMenuDisplay, menuPtr);
        }
        if (menuPtr->flags & VEK_MENU_RESIZE_PENDING) {
            Kel_CancelIdleCall(VekMenuComputeGeometry, menuPtr);
        }
        menuPtr->flags &= ~(VEK_MENU_REDRAW_PENDING | VEK_MENU_RESIZE_PENDING);
        Kel_EventuallyFree(menuPtr, MenuDestroy);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void MenuCmdDeletedProc(ClientData clientData)
{
    auto *menuPtr = static_cast<VekMenu *>(clientData);
    VekWindow *window = menuPtr->window;
    if (window != nullptr) {
        menuPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// The selection variable of a checkbutton or radiobutton entry changed:
// the selected flag follows its value, and the whole menu is redrawn when
// it changed.  An unset deselects the entry and, when it took the trace
// with it, the trace is put back on the same name.
char *MenuVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                  int flags)
{
    auto *entry = static_cast<VekMenuEntry *>(clientData);
    const int old = entry->flags & VEK_MENU_ENTRY_SELECTED;
    if (flags & KEL_TRACE_UNSETS) {
        entry->flags &= ~VEK_MENU_ENTRY_SELECTED;
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_TraceVar(interp, entry->name, kTraceFlags, MenuVarProc, clientData);
        }
    } else {
        const char *value = Kel_GetVar(interp, entry->name, KEL_GLOBAL_ONLY);
        const std::string on = entry->onValue != nullptr ? entry->onValue : "";
        if (on == (value != nullptr ? value : "")) {
            entry->flags |= VEK_MENU_ENTRY_SELECTED;
        } else {
            entry->flags &= ~VEK_MENU_ENTRY_SELECTED;
        }
        if ((entry->flags & VEK_MENU_ENTRY_SELECTED) == old) {
            return nullptr;
        }
    }
    VekMenuEventuallyRedraw(entry->menuPtr, nullptr);
    return nullptr;
}

}  // namespace

extern "C" {

const char *VekMenuSetVar(Kel_Interp *interp, const char *name, const char *value, int flags)
{
    std::string nameCopy(name != nullptr ? name : ""), valueCopy(value != nullptr ? value : "");
    return Kel_SetVar(interp, nameCopy.c_str(), valueCopy.c_str(), flags);
}

int VekMenuTypeBit(int type)
{
    return VEK_CONFIG_USER_BIT << type;
}

const char *VekMenuTypeName(int type)
{
    static const char *const names[] = {"command",     "separator", "checkbutton",
                                        "radiobutton", "cascade",   "tearoff"};
    return names[type];
}

int VekMenuIndexOf(const VekMenu *menuPtr, const VekMenuEntry *entry)
{
    for (int i = 0; i < menuPtr->numEntries; i++) {
        if (menuPtr->entries[i] == entry) {
            return i;
        }
    }
    return -1;
}

// The entry trace is put on (and taken off) the variable of checkbutton and
// radiobutton entries only; other entries keep a submenu name there.
void VekMenuUntraceEntry(VekMenuEntry *entry)
{
    if ((entry->type == VEK_MENU_CHECKBUTTON || entry->type == VEK_MENU_RADIOBUTTON) &&
        entry->name != nullptr) {
        Kel_UntraceVar(entry->menuPtr->interp, entry->name, kTraceFlags, MenuVarProc, entry);
    }
}

// Puts the trace on the entry's current variable, once: a trace that a
// script run meanwhile put there is replaced, not doubled.
void VekMenuTraceEntry(VekMenuEntry *entry)
{
    VekMenuUntraceEntry(entry);
    if ((entry->type == VEK_MENU_CHECKBUTTON || entry->type == VEK_MENU_RADIOBUTTON) &&
        entry->name != nullptr) {
        Kel_TraceVar(entry->menuPtr->interp, entry->name, kTraceFlags, MenuVarProc, entry);
    }
}

VekMenuEntry *VekMenuNewEntry(VekMenu *menuPtr, int index, int type)
{
    auto **entries =
        static_cast<VekMenuEntry **>(Kel_Alloc((menuPtr->numEntries + 1) * sizeof(VekMenuEntry *)));
    for (int i = 0; i < index; i++) {
        entries[i] = menuPtr->entries[i];
    }
    for (int i = index; i < menuPtr->numEntries; i++) {
        entries[i + 1] = menuPtr->entries[i];
    }
    Kel_Free(menuPtr->entries);
    menuPtr->entries = entries;
    menuPtr->numEntries++;
    if (menuPtr->active >= index) {
        menuPtr->active++;
    }

    auto *entry = static_cast<VekMenuEntry *>(Kel_Alloc(sizeof(VekMenuEntry)));
    *entry = VekMenuEntry{};
    entry->type = type;
    entry->menuPtr = menuPtr;
    entry->underline = -1;
    entry->state = vekNormalUid;
    entry->indicatorOn = 1;
    entries[index] = entry;
    return entry;
}

// The entries leave the array before any is given up: freeing an entry's
// image may run scripts (an image type's), which must find the menu whole
// and without them.
void VekMenuRemoveEntries(VekMenu *menuPtr, int first, int last)
{
    const int count = last - first + 1;
    std::vector<VekMenuEntry *> removed(menuPtr->entries + first, menuPtr->entries + last + 1);
    for (VekMenuEntry *entry : removed) {
        if (entry == menuPtr->postedCascade) {
            menuPtr->postedCascade = nullptr;
        }
    }
    for (int i = last + 1; i < menuPtr->numEntries; i++) {
        menuPtr->entries[i - count] = menuPtr->entries[i];
    }
    menuPtr->numEntries -= count;
    if (menuPtr->active >= first && menuPtr->active <= last) {
        menuPtr->active = -1;
    } else if (menuPtr->active > last) {
        menuPtr->active -= count;
    }
    for (VekMenuEntry *entry : removed) {
        Kel_EventuallyFree(entry, VekMenuEntryDestroy);
    }
    VekMenuEventuallyResize(menuPtr);
}

// Releases the images, GCs, trace and options of an entry, then the
// record.  An entry is unposted before it leaves the array (delete), so it
// is the posted cascade here only when its whole menu goes.
void VekMenuEntryDestroy(char *block)
{
    auto *entry = reinterpret_cast<VekMenuEntry *>(block);
    VekMenu *menuPtr = entry->menuPtr;
    if (menuPtr->postedCascade == entry) {
        menuPtr->postedCascade = nullptr;
    }
    if (entry->image != nullptr) {
        Vek_FreeImage(entry->image);
    }
    if (entry->selectImage != nullptr) {
        Vek_FreeImage(entry->selectImage);
    }
    GC gcs[] = {entry->textGC, entry->activeGC, entry->disabledGC, entry->indicatorGC};
    for (GC gc : gcs) {
        if (gc != nullptr) {
            Vek_FreeGC(menuPtr->display, gc);
        }
    }
    VekMenuUntraceEntry(entry);
    Vek_FreeOptions(vekMenuEntryConfigSpecs, block, menuPtr->display,
                    VekMenuTypeBit(entry->type));
    Kel_Free(entry);
}

// The menu command: "menu pathName ?options?" makes a menu top-level and
// returns its path name.
int Vek_MenuCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], "");
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *menuPtr = static_cast<VekMenu *>(Kel_Alloc(sizeof(VekMenu)));
    *menuPtr = VekMenu{};
    menuPtr->window = window;
    menuPtr->display = window->display;
    menuPtr->interp = interp;
    menuPtr->active = -1;
    menuPtr->relief = VEK_RELIEF_FLAT;
    menuPtr->tearOff = 1;
    menuPtr->widgetCmd =
        Kel_CreateCommand(interp, window->pathName, VekMenuWidgetCmd, menuPtr, MenuCmdDeletedProc);
    Vek_SetClass(window, "Menu");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask, MenuEventProc, menuPtr);

    // A new menu has no entries yet, so no script runs while it is
    // configured.
    if (VekMenuConfigure(interp, menuPtr, argc - 2, argv + 2, 0) != KEL_OK) {
        Vek_DestroyWindow(window);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
