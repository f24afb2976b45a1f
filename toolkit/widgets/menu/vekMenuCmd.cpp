// The widget command of a menu: its options (cget, configure), its entries
// (add, insert, delete, entrycget, entryconfigure, index, type,
// yposition), the active entry (activate), invoking an entry, and posting
// (post, postcascade, unpost).  Subcommands may be shortened to a prefix
// of at least their minimum length.
//
// The menu record is held while a subcommand runs, and an entry while its
// own scripts run (its variable's traces, its -command), so that scripts
// that delete the entry or destroy the menu free nothing still in use.
#include "vekMenu.h"
#include "vekWidgetUtil.h"

#include <cstdio>
#include <cstring>

namespace {

using Handler = int (*)(VekMenu *, Kel_Interp *, int, char **);

// Whether word names subcommand: a prefix of it at least minLength long.
bool Is(const char *word, size_t length, const char *subcommand, size_t minLength)
{
    return length >= minLength && strncmp(word, subcommand, length) == 0;
}

// Leaves "%d" of value as the result.
int IntResult(Kel_Interp *interp, int value)
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", value);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// The entry type named by word (cascade, checkbutton and command need two
// letters, radiobutton and separator one); -1 with a message.
int EntryType(Kel_Interp *interp, const char *word)
{
    size_t length = strlen(word);
    if (Is(word, length, "cascade", 2)) {
        return VEK_MENU_CASCADE;
    }
    if (Is(word, length, "checkbutton", 2)) {
        return VEK_MENU_CHECKBUTTON;
    }
    if (Is(word, length, "command", 2)) {
        return VEK_MENU_COMMAND;
    }
    if (Is(word, length, "radiobutton", 1)) {
        return VEK_MENU_RADIOBUTTON;
    }
    if (Is(word, length, "separator", 1)) {
        return VEK_MENU_SEPARATOR;
    }
    KelAppendMessage(interp, "bad menu entry type \"", word, "\": must be cascade, checkbutton, ",
                     "command, radiobutton, or separator", nullptr);
    return -1;
}

// Makes a new entry of the type in argv[0] before the entry indexString
// names (at the end for NULL), never before the tear-off line, and
// configures it with the rest; an entry whose configuration fails goes.
int AddOrInsert(VekMenu *menuPtr, Kel_Interp *interp, const char *indexString, int argc,
                char **argv)
{
    int index = menuPtr->numEntries;
    if (indexString != nullptr) {
        if (VekMenuGetIndex(interp, menuPtr, indexString, 1, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        if (index < 0) {
            KelAppendMessage(interp, "bad index \"", indexString, "\"", nullptr);
            return KEL_ERROR;
        }
    }
    if (menuPtr->tearOff && index == 0 && menuPtr->numEntries > 0) {
        index = 1;
    }
    const int type = EntryType(interp, argv[0]);
    if (type < 0) {
        return KEL_ERROR;
    }
    VekMenuEntry *entry = VekMenuNewEntry(menuPtr, index, type);
    Kel_Preserve(entry);
    int code = VekMenuEntryConfigure(interp, menuPtr, entry, argc - 1, argv + 1, 0);
    if (code != KEL_OK) {
        index = VekMenuIndexOf(menuPtr, entry);
        if (index >= 0) {
            VekMenuRemoveEntries(menuPtr, index, index);
        }
    } else {
        Kel_ResetResult(interp);
    }
    Kel_Release(entry);
    return code;
}

int ActivateCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index == menuPtr->active) {
        return KEL_OK;
    }
    if (index >= 0) {
        const VekMenuEntry *entry = menuPtr->entries[index];
        if (entry->type == VEK_MENU_SEPARATOR || entry->state == vekDisabledUid) {
            index = -1;
        }
    }
    return VekMenuActivateEntry(menuPtr, index);
}

int AddCmd(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    return AddOrInsert(menuPtr, interp, nullptr, argc - 2, argv + 2);
}

int CgetCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    return Vek_ConfigureValue(interp, menuPtr->window, vekMenuConfigSpecs,
                              reinterpret_cast<char *>(menuPtr), argv[2], 0);
}

int ConfigureCmd(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    if (argc <= 3) {
        return Vek_ConfigureInfo(interp, menuPtr->window, vekMenuConfigSpecs,
                                 reinterpret_cast<char *>(menuPtr), argc == 3 ? argv[2] : nullptr,
                                 0);
    }
    return VekMenuConfigure(interp, menuPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
}

// Deletes entries first..last (last defaults to first); index 0 stands for
// the entry after the tear-off line, which is never deleted.  A posted
// cascade among them is unposted first.
int DeleteCmd(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    int first, last;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &first) != KEL_OK) {
        return KEL_ERROR;
    }
    if (argc == 4 && VekMenuGetIndex(interp, menuPtr, argv[3], 0, &last) != KEL_OK) {
        return KEL_ERROR;
    }
    if (menuPtr->tearOff && first == 0) {
        first = 1;
    }
    if (argc == 3) {
        last = first;
    }
    if (first < 0 || first > last || first >= menuPtr->numEntries) {
        return KEL_OK;
    }
    const int posted = menuPtr->postedCascade != nullptr
                           ? VekMenuIndexOf(menuPtr, menuPtr->postedCascade)
                           : -1;
    if (posted >= first && posted <= last) {
        if (VekMenuPostCascade(interp, menuPtr, nullptr) != KEL_OK) {
            Kel_BackgroundError(interp);
        }
        Kel_ResetResult(interp);
        if (menuPtr->window == nullptr) {
            return KEL_OK;
        }
    }
    if (last >= menuPtr->numEntries) {
        last = menuPtr->numEntries - 1;
    }
    if (first <= last) {
        VekMenuRemoveEntries(menuPtr, first, last);
    }
    return KEL_OK;
}

int EntrycgetCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index < 0) {
        return KEL_OK;
    }
    VekMenuEntry *entry = menuPtr->entries[index];
    Kel_Preserve(entry);
    int code = Vek_ConfigureValue(interp, menuPtr->window, vekMenuEntryConfigSpecs,
                                  reinterpret_cast<char *>(entry), argv[3],
                                  VekMenuTypeBit(entry->type));
    Kel_Release(entry);
    return code;
}

int EntryconfigureCmd(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index < 0) {
        return KEL_OK;
    }
    VekMenuEntry *entry = menuPtr->entries[index];
    Kel_Preserve(entry);
    int code;
    if (argc <= 4) {
        code = Vek_ConfigureInfo(interp, menuPtr->window, vekMenuEntryConfigSpecs,
                                 reinterpret_cast<char *>(entry), argc == 4 ? argv[3] : nullptr,
                                 VekMenuTypeBit(entry->type));
    } else {
        code = VekMenuEntryConfigure(interp, menuPtr, entry, argc - 3, argv + 3,
                                     VEK_CONFIG_ARGV_ONLY);
        if (code == KEL_OK) {
            Kel_ResetResult(interp);
        }
    }
    Kel_Release(entry);
    return code;
}

int IndexCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index < 0) {
        Kel_SetResult(interp, "none", KEL_STATIC);
        return KEL_OK;
    }
    return IntResult(interp, index);
}

int InsertCmd(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    return AddOrInsert(menuPtr, interp, argv[2], argc - 3, argv + 3);
}

// A checkbutton entry flips its variable, a radiobutton entry sets its
// value, then -command runs; a cascade then posts its submenu, unless the
// command took the entry out of the menu.  Disabled entries and the
// tear-off line do nothing.
int InvokeCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index < 0) {
        return KEL_OK;
    }
    VekMenuEntry *entry = menuPtr->entries[index];
    if (entry->state == vekDisabledUid || entry->type == VEK_MENU_TEAROFF) {
        return KEL_OK;
    }
    Kel_Preserve(entry);
    int code = KEL_OK;
    const char *value = nullptr;
    if (entry->type == VEK_MENU_CHECKBUTTON) {
        value = (entry->flags & VEK_MENU_ENTRY_SELECTED) ? entry->offValue : entry->onValue;
    } else if (entry->type == VEK_MENU_RADIOBUTTON) {
        value = entry->onValue;
    }
    if (value != nullptr &&
        VekMenuSetVar(interp, entry->name, value, KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) ==
            nullptr) {
        code = KEL_ERROR;
    }
    if (code == KEL_OK && entry->command != nullptr) {
        code = VekCopyAndGlobalEval(interp, entry->command);
    }
    if (code == KEL_OK && entry->type == VEK_MENU_CASCADE && menuPtr->window != nullptr &&
        VekMenuIndexOf(menuPtr, entry) >= 0) {
        code = VekMenuPostCascade(interp, menuPtr, entry);
    }
    Kel_Release(entry);
    return code;
}

int PostCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int x, y;
    if (Kel_GetInt(interp, argv[2], &x) != KEL_OK || Kel_GetInt(interp, argv[3], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    return VekMenuPost(interp, menuPtr, x, y);
}

int PostcascadeCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    VekMenuEntry *entry = nullptr;
    if (index >= 0 && menuPtr->entries[index]->type == VEK_MENU_CASCADE) {
        entry = menuPtr->entries[index];
    }
    return VekMenuPostCascade(interp, menuPtr, entry);
}

int TypeCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index >= 0) {
        Kel_SetResult(interp, VekMenuTypeName(menuPtr->entries[index]->type), KEL_STATIC);
    }
    return KEL_OK;
}

int UnpostCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **)
{
    return VekMenuUnpost(interp, menuPtr);
}

// The top of the entry in the window, laid out as it is now.
int YpositionCmd(VekMenu *menuPtr, Kel_Interp *interp, int, char **argv)
{
    int index;
    if (VekMenuGetIndex(interp, menuPtr, argv[2], 0, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index < 0) {
        Kel_SetResult(interp, "0", KEL_STATIC);
        return KEL_OK;
    }
    VekMenuLayOutNow(menuPtr);
    if (menuPtr->window == nullptr || index >= menuPtr->numEntries) {
        return KEL_OK;
    }
    return IntResult(interp, menuPtr->entries[index]->y);
}

struct Subcommand {
    const char *name;
    size_t minLength;
    int minArgs;
    int maxArgs; // -1: no limit
    const char *usage;
    Handler handler;
};

const Subcommand subcommands[] = {
    {"activate", 2, 3, 3, " activate index\"", ActivateCmd},
    {"add", 2, 3, -1, " add type ?options?\"", AddCmd},
    {"cget", 2, 3, 3, " cget option\"", CgetCmd},
    {"configure", 2, 2, -1, nullptr, ConfigureCmd},
    {"delete", 1, 3, 4, " delete first ?last?\"", DeleteCmd},
    {"entrycget", 7, 4, 4, " entrycget index option\"", EntrycgetCmd},
    {"entryconfigure", 7, 3, -1, " entryconfigure index ?option value ...?\"",
     EntryconfigureCmd},
    {"index", 3, 3, 3, " index string\"", IndexCmd},
    {"insert", 3, 4, -1, " insert index type ?options?\"", InsertCmd},
    {"invoke", 3, 3, 3, " invoke index\"", InvokeCmd},
    {"post", 4, 4, 4, " post x y\"", PostCmd},
    {"postcascade", 5, 3, 3, " postcascade index\"", PostcascadeCmd},
    {"type", 1, 3, 3, " type index\"", TypeCmd},
    {"unpost", 1, 2, 2, " unpost\"", UnpostCmd},
    {"yposition", 1, 3, 3, " yposition index\"", YpositionCmd},
};

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekMenu *menuPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    for (const Subcommand &sub : subcommands) {
        if (!Is(word, length, sub.name, sub.minLength)) {
            continue;
        }
        if (argc < sub.minArgs || (sub.maxArgs >= 0 && argc > sub.maxArgs)) {
            return VekWrongArgs(interp, argv[0], sub.usage);
        }
        return sub.handler(menuPtr, interp, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be activate, add, cget, configure, delete, ",
                     "entrycget, entryconfigure, index, insert, invoke, ",
                     "post, postcascade, type, unpost, or yposition", nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

int VekMenuWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *menuPtr = static_cast<VekMenu *>(clientData);
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(menuPtr);
    int code = Dispatch(menuPtr, interp, argc, argv);
    Kel_Release(menuPtr);
    return code;
}

}  // extern "C"
