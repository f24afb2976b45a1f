// The after command: sleeping, scripts run by timers or at idle time, and
// cancelling and listing them.
//
// Each interpreter that uses after has one KelAfterInfo (associated data
// "kelAfter", also the command's client data) listing its pending events,
// newest first, in a doubly linked list, with two tables beside it: by id
// (ids of one interpreter's live events are distinct; a table without an
// allocation per id, kelSerialTable.h) and by script text, a hash table
// whose value is the newest event with that script, chained to the older
// ones newest first.  So making, running, cancelling and finding an event
// cost O(1) apart from the timer's own heap.  An event is unlinked before
// its script runs, so the script may cancel events or delete the
// interpreter.
#include "kelInt.h"
#include "kelSerialTable.h"

#include <charconv>
#include <cstring>
#include <new>

namespace {

struct KelAfterInfo;

// The event's script follows it in the same block.
struct KelAfterEvent {
    KelAfterInfo *info;
    int id;
    Kel_TimerToken token; // 0 for an idle event
    KelAfterEvent *next;  // older
    KelAfterEvent *prev;  // newer
    KelAfterEvent *olderSame; // older event with the same script
    KelAfterEvent *newerSame;
    Kel_HashEntry *scriptEntry; // its value is the newest event with the script

    char *Script() { return reinterpret_cast<char *>(this + 1); }
};

struct KelAfterInfo {
    Kel_Interp *interp;
    KelAfterEvent *firstEvent;
    KelSerialTable<KelAfterEvent *> byId;
    Kel_HashTable byScript; // script -> newest event with it
};

constexpr char kIdPrefix[] = "after#";
constexpr size_t kIdPrefixLength = sizeof(kIdPrefix) - 1;

int nextId = 1; // process-wide; the first event of the process is after#1

// The text of an id, "after#%d".
struct IdText {
    char text[32];
    explicit IdText(int id)
    {
        memcpy(text, kIdPrefix, kIdPrefixLength);
        char *end = std::to_chars(text + kIdPrefixLength, text + sizeof(text) - 1, id).ptr;
        *end = '\0';
    }
};

// 1 when word is a prefix of name over its own length (the empty word too).
bool IsPrefix(const char *word, const char *name)
{
    return strncmp(word, name, strlen(word)) == 0 && strlen(word) <= strlen(name);
}

// Takes an event out of its list and both tables; it stays allocated.
void Unlink(KelAfterEvent *event)
{
    KelAfterInfo *info = event->info;
    if (event->prev == nullptr) {
        info->firstEvent = event->next;
    } else {
        event->prev->next = event->next;
    }
    if (event->next != nullptr) {
        event->next->prev = event->prev;
    }
    info->byId.Remove(event->id);
    if (event->olderSame != nullptr) {
        event->olderSame->newerSame = event->newerSame;
    }
    if (event->newerSame != nullptr) {
        event->newerSame->olderSame = event->olderSame;
    } else if (event->olderSame != nullptr) {
        Kel_SetHashValue(event->scriptEntry, event->olderSame);
    } else {
        Kel_DeleteHashEntry(event->scriptEntry);
    }
}

// The script is kept in the event's own block.
void FreeEvent(KelAfterEvent *event)
{
    Kel_Free(event);
}

// Runs an event's script (timer and idle procedure alike); errors and other
// exceptional codes go to "bgerror".
void AfterScriptProc(ClientData clientData)
{
    auto *event = static_cast<KelAfterEvent *>(clientData);
    Unlink(event);
    Kel_Interp *interp = event->info->interp;
    Kel_Preserve(interp);
    if (Kel_GlobalEval(interp, event->Script()) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (\"after\" script)");
        Kel_BackgroundError(interp);
    }
    Kel_Release(interp);
    FreeEvent(event);
}

// Stops an event's timer or idle call; the event stays allocated.
void Unschedule(KelAfterEvent *event)
{
    if (event->token != 0) {
        Kel_DeleteTimerHandler(event->token);
    } else {
        Kel_CancelIdleCall(AfterScriptProc, event);
    }
}

// The interpreter is being deleted: its pending events are dropped.
void AfterAssocDeleteProc(ClientData clientData, Kel_Interp *)
{
    auto *info = static_cast<KelAfterInfo *>(clientData);
    while (info->firstEvent != nullptr) {
        KelAfterEvent *event = info->firstEvent;
        Unlink(event);
        Unschedule(event);
        FreeEvent(event);
    }
    info->byId.Clear();
    Kel_DeleteHashTable(&info->byScript);
    Kel_Free(info);
}

// The interpreter's record, made on first use and installed as the
// command's client data under the name it was called by.
KelAfterInfo *GetInfo(ClientData clientData, Kel_Interp *interp, const char *name)
{
    if (clientData != nullptr) {
        return static_cast<KelAfterInfo *>(clientData);
    }
    auto *info = static_cast<KelAfterInfo *>(Kel_GetAssocData(interp, "kelAfter", nullptr));
    if (info == nullptr) {
        info = new (Kel_Alloc(sizeof(KelAfterInfo))) KelAfterInfo();
        info->interp = interp;
        info->firstEvent = nullptr;
        Kel_InitHashTable(&info->byScript, KEL_STRING_KEYS);
        Kel_SetAssocData(interp, "kelAfter", AfterAssocDeleteProc, info);
    }
    Kel_CommandInfo cmdInfo = {Kel_AfterCmd, info, nullptr, info};
    Kel_SetCommandInfo(interp, name, &cmdInfo);
    return info;
}

// The event named by an id text "after#N" (N all decimal digits), or NULL.
KelAfterEvent *FindById(KelAfterInfo *info, const char *text)
{
    if (strncmp(text, kIdPrefix, kIdPrefixLength) != 0) {
        return nullptr;
    }
    const char *digits = text + kIdPrefixLength;
    if (*digits == '\0') {
        return nullptr;
    }
    uint64_t id = 0;
    for (const char *p = digits; *p != '\0'; p++) {
        if (*p < '0' || *p > '9' || id > UINT32_MAX) {
            return nullptr;
        }
        id = id * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (id > INT32_MAX) {
        return nullptr; // no event has such a number
    }
    KelAfterEvent **event = info->byId.Find(static_cast<int32_t>(id));
    return event != nullptr ? *event : nullptr;
}

// The script of the words from first on: the word itself, or the words
// joined into *joined, which the caller frees (NULL when the script is one
// word); NULL with a message when joining would make it too long.
const char *ScriptOf(Kel_Interp *interp, int argc, char **argv, int first, char **joined)
{
    *joined = nullptr;
    if (argc == first + 1) {
        return argv[first];
    }
    *joined = KelConcat(interp, argc - first, argv + first);
    return *joined;
}

// Makes a new event for the script of the words from first on, linked at
// the front, or NULL with a message when the script would be too long.  The
// script is copied into the event's own block, so an event of one word is
// one allocation.  Its id is the next of the counter, skipping, once the
// counter has wrapped, ids the interpreter's live events still hold.
KelAfterEvent *NewEvent(KelAfterInfo *info, Kel_Interp *interp, int argc, char **argv, int first)
{
    char *joined;
    const char *script = ScriptOf(interp, argc, argv, first, &joined);
    if (script == nullptr) {
        return nullptr;
    }
    size_t length = strlen(script);
    auto *event = static_cast<KelAfterEvent *>(Kel_Alloc(sizeof(KelAfterEvent) + length + 1));
    event->info = info;
    memcpy(event->Script(), script, length + 1);
    Kel_Free(joined);
    event->token = 0;
    do {
        event->id = nextId;
        nextId = nextId == INT32_MAX ? 1 : nextId + 1;
    } while (info->byId.Find(event->id) != nullptr);
    *info->byId.Insert(event->id) = event;

    event->prev = nullptr;
    event->next = info->firstEvent;
    if (event->next != nullptr) {
        event->next->prev = event;
    }
    info->firstEvent = event;

    int isNew;
    event->scriptEntry = Kel_CreateHashEntry(&info->byScript, event->Script(), &isNew);
    event->newerSame = nullptr;
    event->olderSame = isNew ? nullptr : static_cast<KelAfterEvent *>(Kel_GetHashValue(event->scriptEntry));
    if (event->olderSame != nullptr) {
        event->olderSame->newerSame = event;
    }
    Kel_SetHashValue(event->scriptEntry, event);
    return event;
}

int CancelEvent(KelAfterInfo *info, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "cancel id|command");
    }
    char *joined;
    const char *key = ScriptOf(interp, argc, argv, 2, &joined);
    if (key == nullptr) {
        return KEL_ERROR;
    }
    Kel_HashEntry *entry = Kel_FindHashEntry(&info->byScript, key);
    KelAfterEvent *event =
        entry != nullptr ? static_cast<KelAfterEvent *>(Kel_GetHashValue(entry)) : FindById(info, key);
    Kel_Free(joined);
    if (event != nullptr) {
        Unschedule(event);
        Unlink(event);
        FreeEvent(event);
    }
    return KEL_OK;
}

int EventInfo(KelAfterInfo *info, Kel_Interp *interp, int argc, char **argv)
{
    if (argc == 2) {
        for (KelAfterEvent *event = info->firstEvent; event != nullptr; event = event->next) {
            if (KelAppendElement(interp, IdText(event->id).text) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (argc != 3) {
        return KelWrongNumArgs(interp, argv[0], "info ?id?");
    }
    KelAfterEvent *event = FindById(info, argv[2]);
    if (event == nullptr) {
        KelAppendMessage(interp, "event \"", argv[2], "\" doesn't exist", nullptr);
        return KEL_ERROR;
    }
    if (KelAppendElement(interp, event->Script()) != KEL_OK) {
        return KEL_ERROR;
    }
    return KelAppendElement(interp, event->token != 0 ? "timer" : "idle");
}

}  // namespace

extern "C" {

// after ms ?script ...? | after cancel id|script ... | after idle script ...
// | after info ?id?
int Kel_AfterCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "option ?arg arg ...?");
    }
    KelAfterInfo *info = GetInfo(clientData, interp, argv[0]);
    const char *option = argv[1];
    if (option[0] >= '0' && option[0] <= '9') {
        int ms;
        if (Kel_GetInt(interp, option, &ms) != KEL_OK) {
            return KEL_ERROR;
        }
        if (ms < 0) {
            ms = 0;
        }
        if (argc == 2) {
            Kel_Sleep(ms);
            return KEL_OK;
        }
        KelAfterEvent *event = NewEvent(info, interp, argc, argv, 2);
        if (event == nullptr) {
            return KEL_ERROR;
        }
        event->token = Kel_CreateTimerHandler(ms, AfterScriptProc, event);
        Kel_SetResult(interp, IdText(event->id).text, KEL_VOLATILE);
        return KEL_OK;
    }
    if (IsPrefix(option, "cancel")) {
        return CancelEvent(info, interp, argc, argv);
    }
    size_t length = strlen(option);
    if (length >= 2 && IsPrefix(option, "idle")) {
        if (argc < 3) {
            return KelWrongNumArgs(interp, argv[0], "idle script script ...");
        }
        KelAfterEvent *event = NewEvent(info, interp, argc, argv, 2);
        if (event == nullptr) {
            return KEL_ERROR;
        }
        Kel_DoWhenIdle(AfterScriptProc, event);
        Kel_SetResult(interp, IdText(event->id).text, KEL_VOLATILE);
        return KEL_OK;
    }
    if (length >= 2 && IsPrefix(option, "info")) {
        return EventInfo(info, interp, argc, argv);
    }
    KelAppendMessage(interp, "bad argument \"", option,
                     "\": must be cancel, idle, info, or a number", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
