// Channel records: creation, the process-wide channel list, the standard
// channels, each interpreter's table of the channels it may name, reference
// counts, close callbacks, closing, and the shutdown of channels at exit.
//
// A channel is held by the interpreter tables that name it and by the
// standard slot it fills; refCount counts them.  When the last holder lets
// go, the channel is closing: its output is written (in the background for
// a non-blocking channel) and the flush then finishes the close.
#include "kelChannelInt.h"

#include <cerrno>
#include <cstring>

extern "C" {
KelChannel *kelFirstChannel = nullptr;
}

namespace {

// A standard slot: the channel (or none) and whether the slot was set up.
struct StdSlot {
    KelChannel *chan;
    int initialized;
};

StdSlot stdSlots[3]; // stdin, stdout, stderr
bool shutdownRegistered = false;

const int kStdTypes[3] = {KEL_STDIN, KEL_STDOUT, KEL_STDERR};

StdSlot *SlotOfType(int type)
{
    switch (type) {
    case KEL_STDIN:
        return &stdSlots[0];
    case KEL_STDOUT:
        return &stdSlots[1];
    case KEL_STDERR:
        return &stdSlots[2];
    default:
        return nullptr;
    }
}

// The first initialised slot that holds chan, or NULL.
StdSlot *SlotHolding(KelChannel *chan)
{
    for (StdSlot &slot : stdSlots) {
        if (slot.initialized && slot.chan == chan) {
            return &slot;
        }
    }
    return nullptr;
}

// Lets a standard slot go of chan when the slot is its last holder: the
// slot is emptied (and stays initialised, so the next channel created
// fills it) and the count drops to 0.
void ReleaseStdSlot(KelChannel *chan)
{
    StdSlot *slot = SlotHolding(chan);
    if (slot != nullptr && chan->refCount <= 1) {
        chan->refCount = 0;
        slot->chan = nullptr;
    }
}

// Lets go of the input of a channel that no one will read again (it is
// closing, or the process is ending) before output is flushed, so that a
// child or a peer blocked writing to it cannot hold a flush: a pipe closes
// its read end; a socket drops the input that arrives while output waits
// (KEL_CHAN_DRAIN_INPUT), its driver made non-blocking so that a write
// that would block comes back to that wait.
void ReleaseInput(KelChannel *chan)
{
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        return;
    }
    Kel_DriverBlockModeProc *blockMode = chan->channelType->blockModeProc;
    if (!KelpReleaseInput(chan) || (chan->flags & KEL_CHAN_DIRECTIONS) != KEL_CHAN_DIRECTIONS ||
        blockMode == nullptr || (*blockMode)(chan->instanceData, 1) != 0) {
        return;
    }
    chan->flags |= KEL_CHAN_DRAIN_INPUT;
    if (chan->flags & KEL_CHAN_BG_FLUSH) {
        KelWatchBackgroundFlush(chan);
    }
}

// Drops one holder's reference; with none left the channel starts closing
// (its input is let go, as no one will read it), and is closed now unless
// a background flush will finish the close.
int DropReference(Kel_Interp *interp, KelChannel *chan, bool releaseSlot)
{
    chan->refCount--;
    if (releaseSlot) {
        ReleaseStdSlot(chan);
    }
    if (chan->refCount > 0) {
        return KEL_OK;
    }
    ReleaseInput(chan);
    if (chan->curOut != nullptr && chan->curOut->nextAdded > chan->curOut->nextRemoved) {
        chan->flags |= KEL_CHAN_FLUSH_DUE;
    }
    chan->flags |= KEL_CHAN_CLOSING;
    if (chan->flags & KEL_CHAN_BG_FLUSH) {
        return KEL_OK;
    }
    return Kel_Close(interp, chan);
}

// Delete procedure of an interpreter's channel table: the interpreter lets
// go of every channel it names.
void DeleteInterpChannelTable(ClientData clientData, Kel_Interp *interp)
{
    kelChannelTablesEpoch++;
    auto *table = static_cast<Kel_HashTable *>(clientData);
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(table, &search); entry != nullptr;
         entry = Kel_FirstHashEntry(table, &search)) {
        auto *chan = static_cast<KelChannel *>(Kel_GetHashValue(entry));
        KelDeleteInterpChannelScripts(interp, chan);
        Kel_DeleteHashEntry(entry);
        DropReference(interp, chan, false);
    }
    Kel_DeleteHashTable(table);
    Kel_Free(table);
}

// The interpreter's channel table, made on first need.  An interpreter that
// is not safe starts with the standard channels in it.
Kel_HashTable *GetChannelTable(Kel_Interp *interp)
{
    auto *table = static_cast<Kel_HashTable *>(Kel_GetAssocData(interp, "kelIO", nullptr));
    if (table != nullptr) {
        return table;
    }
    table = static_cast<Kel_HashTable *>(Kel_Alloc(sizeof(Kel_HashTable)));
    Kel_InitHashTable(table, KEL_STRING_KEYS);
    Kel_SetAssocData(interp, "kelIO", DeleteInterpChannelTable, table);
    if (!Kel_IsSafe(interp)) {
        for (int type : kStdTypes) {
            Kel_Channel chan = Kel_GetStdChannel(type);
            if (chan != nullptr) {
                Kel_RegisterChannel(interp, chan);
            }
        }
    }
    return table;
}

// Exit handler: every channel is flushed in blocking mode; channels nobody
// holds any more are closed, the others are closed at the driver only and
// refuse every later operation.  No channel is read again, so every one
// lets go of its input before any output is flushed.
void ChannelShutdownProc(ClientData)
{
    for (KelChannel *chan = kelFirstChannel; chan != nullptr; chan = chan->next) {
        Kel_SetChannelOption(nullptr, chan, "-blocking", "on");
        ReleaseInput(chan);
    }
    KelChannel *next;
    for (KelChannel *chan = kelFirstChannel; chan != nullptr; chan = next) {
        next = chan->next;
        if (SlotHolding(chan) != nullptr) {
            chan->refCount--;
        }
        if (chan->refCount <= 0) {
            chan->refCount = 0;
            Kel_Close(nullptr, chan);
        } else {
            Kel_Flush(chan);
            (*chan->channelType->closeProc)(chan->instanceData, nullptr);
            chan->instanceData = nullptr;
            chan->flags |= KEL_CHAN_DRIVER_CLOSED;
        }
    }
}

// The channel of an entry of a channel table, its directions left in
// *modePtr when that is given.
inline KelChannel *EntryChannel(Kel_HashEntry *entry, int *modePtr)
{
    auto *chan = static_cast<KelChannel *>(Kel_GetHashValue(entry));
    if (modePtr != nullptr) {
        *modePtr = chan->flags & KEL_CHAN_DIRECTIONS;
    }
    return chan;
}

// The entry a lookup found last time when it is the one of name and no
// channel table has changed since; NULL otherwise.
inline Kel_HashEntry *RememberedEntry(KelInterp *iPtr, const char *name)
{
    Kel_HashEntry *entry = iPtr->lastChannelEntry;
    if (entry != nullptr && iPtr->lastChannelEpoch == kelChannelTablesEpoch &&
        strcmp(Kel_GetHashKey(iPtr->lastChannelTable, entry), name) == 0) {
        return entry;
    }
    return nullptr;
}

// Kel_GetChannel past the entry found last time: the standard names
// mapped, the interpreter's table searched (the entry found is remembered),
// the message left when there is none.  Kept out of line, so that the
// common case stays small.
[[gnu::noinline]] Kel_Channel LookUpChannel(Kel_Interp *interp, const char *chanName, int *modePtr)
{
    const char *lookup = chanName;
    if (chanName[0] == 's') {
        int type = strcmp(chanName, "stdin") == 0    ? KEL_STDIN
                   : strcmp(chanName, "stdout") == 0 ? KEL_STDOUT
                   : strcmp(chanName, "stderr") == 0 ? KEL_STDERR
                                                     : 0;
        if (type != 0) {
            Kel_Channel std = Kel_GetStdChannel(type);
            if (std != nullptr) {
                lookup = std->name;
            }
        }
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (Kel_HashEntry *remembered = RememberedEntry(iPtr, lookup)) {
        return EntryChannel(remembered, modePtr);
    }
    Kel_HashTable *table = GetChannelTable(interp); // the lookup macro names its table twice
    Kel_HashEntry *entry = Kel_FindHashEntry(table, lookup);
    if (entry == nullptr) {
        KelAppendMessage(interp, "can not find channel named \"", chanName, "\"", nullptr);
        return nullptr;
    }
    iPtr->lastChannelTable = table;
    iPtr->lastChannelEntry = entry;
    iPtr->lastChannelEpoch = kelChannelTablesEpoch;
    return EntryChannel(entry, modePtr);
}

}  // namespace

extern "C" {

// Makes a channel with the default settings, links it into the channel list
// and lets it fill the first standard slot that was emptied.
Kel_Channel Kel_CreateChannel(Kel_ChannelType *typePtr, const char *chanName,
                              ClientData instanceData, int mask)
{
    if (chanName == nullptr) {
        panic("Kel_CreateChannel: NULL channel name");
    }
    auto *chan = static_cast<KelChannel *>(Kel_Alloc(sizeof(KelChannel)));
    memset(chan, 0, sizeof(*chan));
    size_t length = strlen(chanName) + 1;
    chan->name = static_cast<char *>(Kel_Alloc(length));
    memcpy(chan->name, chanName, length);
    chan->flags = mask & KEL_CHAN_DIRECTIONS;
    chan->inputTranslation = KEL_EOL_AUTO;
    chan->outputTranslation = KEL_EOL_CRLF;
    chan->instanceData = instanceData;
    chan->channelType = typePtr;
    chan->bufSize = KEL_CHAN_DEFAULT_BUFSIZE;
    chan->next = kelFirstChannel;
    kelFirstChannel = chan;
    if (!shutdownRegistered) {
        shutdownRegistered = true;
        Kel_CreateExitHandler(ChannelShutdownProc, nullptr);
    }
    for (int type : kStdTypes) {
        StdSlot *slot = SlotOfType(type);
        if (slot->initialized && slot->chan == nullptr) {
            Kel_SetStdChannel(chan, type);
            Kel_RegisterChannel(nullptr, chan);
            break;
        }
    }
    return chan;
}

// Plain reads of a channel's record.
int Kel_GetChannelMode(Kel_Channel chan)
{
    return chan->flags & KEL_CHAN_DIRECTIONS;
}

const char *Kel_GetChannelName(Kel_Channel chan)
{
    return chan->name;
}

Kel_ChannelType *Kel_GetChannelType(Kel_Channel chan)
{
    return chan->channelType;
}

ClientData Kel_GetChannelInstanceData(Kel_Channel chan)
{
    return chan->instanceData;
}

// The driver's handle for one direction; none once the driver is closed.
Kel_File Kel_GetChannelFile(Kel_Channel chan, int direction)
{
    if (chan->flags & KEL_CHAN_DRIVER_CLOSED) {
        return nullptr;
    }
    return (*chan->channelType->getFileProc)(chan->instanceData, direction);
}

// Sets the size of buffers made from now on; out-of-range sizes give the default.
void Kel_SetChannelBufferSize(Kel_Channel chan, int size)
{
    if (size < KEL_CHAN_MIN_BUFSIZE || size > KEL_CHAN_MAX_BUFSIZE) {
        size = KEL_CHAN_DEFAULT_BUFSIZE;
    }
    chan->bufSize = size;
}

int Kel_GetChannelBufferSize(Kel_Channel chan)
{
    return chan->bufSize;
}

// Puts chan (or none) into a standard slot without adding a reference.
void Kel_SetStdChannel(Kel_Channel chan, int type)
{
    StdSlot *slot = SlotOfType(type);
    if (slot != nullptr) {
        slot->chan = chan;
        slot->initialized = 1;
    }
}

// The channel of a standard slot; the first call for a slot makes the
// platform's default channel for it and holds it for the slot.
Kel_Channel Kel_GetStdChannel(int type)
{
    StdSlot *slot = SlotOfType(type);
    if (slot == nullptr) {
        return nullptr;
    }
    if (!slot->initialized) {
        Kel_Channel chan = KelGetDefaultStdChannel(type);
        slot->chan = chan;
        slot->initialized = 1;
        if (chan != nullptr) {
            Kel_RegisterChannel(nullptr, chan);
        }
    }
    return slot->chan;
}

// Adds a holder: the interpreter's table (once per interpreter) or, with
// no interpreter, a standard slot.
void Kel_RegisterChannel(Kel_Interp *interp, Kel_Channel chan)
{
    if (chan->name == nullptr) {
        panic("Kel_RegisterChannel: channel without name");
    }
    if (interp != nullptr) {
        Kel_HashTable *table = GetChannelTable(interp);
        int isNew;
        kelChannelTablesEpoch++;
        Kel_HashEntry *entry = Kel_CreateHashEntry(table, chan->name, &isNew);
        if (!isNew) {
            if (Kel_GetHashValue(entry) == chan) {
                return;
            }
            panic("Kel_RegisterChannel: duplicate channel names");
        }
        Kel_SetHashValue(entry, chan);
    }
    chan->refCount++;
}

// Removes a holder; the last one closes the channel.  An interpreter that
// does not name the channel changes nothing.
int Kel_UnregisterChannel(Kel_Interp *interp, Kel_Channel chan)
{
    if (interp != nullptr) {
        auto *table = static_cast<Kel_HashTable *>(Kel_GetAssocData(interp, "kelIO", nullptr));
        if (table == nullptr) {
            return KEL_OK;
        }
        Kel_HashEntry *entry = Kel_FindHashEntry(table, chan->name);
        if (entry == nullptr || Kel_GetHashValue(entry) != chan) {
            return KEL_OK;
        }
        kelChannelTablesEpoch++;
        Kel_DeleteHashEntry(entry);
        KelDeleteInterpChannelScripts(interp, chan);
    }
    return DropReference(interp, chan, true);
}

// Finds a channel by the name an interpreter knows it by; "stdin", "stdout"
// and "stderr" stand for the standard channels.
Kel_Channel Kel_GetChannel(Kel_Interp *interp, const char *chanName, int *modePtr)
{
    // The entry found last time, while no channel table has changed; a name
    // that may be a standard one takes the full lookup, which maps it first.
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (chanName[0] != 's') {
        if (Kel_HashEntry *entry = RememberedEntry(iPtr, chanName)) {
            return EntryChannel(entry, modePtr);
        }
    }
    return LookUpChannel(interp, chanName, modePtr);
}

// Adds a procedure to call when the channel closes (newest first).
void Kel_CreateCloseHandler(Kel_Channel chan, Kel_CloseProc *proc, ClientData clientData)
{
    auto *cb = static_cast<KelCloseCallback *>(Kel_Alloc(sizeof(KelCloseCallback)));
    cb->proc = proc;
    cb->clientData = clientData;
    cb->next = chan->closeCallbacks;
    chan->closeCallbacks = cb;
}

// Removes the first close callback with this procedure and data.
void Kel_DeleteCloseHandler(Kel_Channel chan, Kel_CloseProc *proc, ClientData clientData)
{
    for (KelCloseCallback **link = &chan->closeCallbacks; *link != nullptr;
         link = &(*link)->next) {
        KelCloseCallback *cb = *link;
        if (cb->proc == proc && cb->clientData == clientData) {
            *link = cb->next;
            Kel_Free(cb);
            return;
        }
    }
}

// Closes a channel nobody holds: handlers, scripts and queued events go,
// close callbacks run, the input is let go and the output is flushed; the
// flush finishes the close now, or the background flush does it later.
int Kel_Close(Kel_Interp *interp, Kel_Channel chan)
{
    ReleaseStdSlot(chan);
    if (chan->refCount > 0) {
        panic("called Kel_Close on channel with refCount > 0");
    }
    KelDropChannelHandlers(chan);
    while (chan->closeCallbacks != nullptr) {
        KelCloseCallback *cb = chan->closeCallbacks;
        chan->closeCallbacks = cb->next;
        (*cb->proc)(cb->clientData);
        Kel_Free(cb);
    }
    KelDeleteChannelEvents(chan);
    ReleaseInput(chan);
    if (chan->curOut != nullptr && chan->curOut->nextAdded > chan->curOut->nextRemoved) {
        chan->flags |= KEL_CHAN_FLUSH_DUE;
    }
    chan->flags |= KEL_CHAN_CLOSING;
    return KelFlushChannel(interp, chan, 0) != 0 ? KEL_ERROR : KEL_OK;
}

// Ends a closing channel whose output is written: buffers are freed, the
// output end-of-file character is written, the driver closes and the record
// is handed to Kel_EventuallyFree.  Returns the error to report (0 for none):
// a background flush's error first, then errorCode, then the driver's.  The
// error is also left in the error slot.  A driver closed at exit is not
// called again.
int KelFinishChannelClose(Kel_Interp *interp, KelChannel *chan, int errorCode)
{
    KelDiscardInputQueue(chan, 1);
    Kel_Free(chan->curOut);
    chan->curOut = nullptr;
    if (chan->outQueueHead != nullptr) {
        panic("KelFlush, closed channel: queued output left");
    }
    bool driverOpen = !(chan->flags & KEL_CHAN_DRIVER_CLOSED);
    if (driverOpen && chan->outEofChar != 0 && (chan->flags & KEL_WRITABLE)) {
        char c = static_cast<char>(chan->outEofChar);
        int ignored = 0;
        (*chan->channelType->outputProc)(chan->instanceData, &c, 1, &ignored);
    }
    chan->flags &= ~KEL_CHAN_DIRECTIONS;
    KelChannel **link = &kelFirstChannel;
    while (*link != chan) {
        if (*link == nullptr) {
            panic("FlushChannel: damaged channel list");
        }
        link = &(*link)->next;
    }
    *link = chan->next;
    int closeError = driverOpen ? (*chan->channelType->closeProc)(chan->instanceData, interp) : 0;
    Kel_Free(chan->name);
    chan->name = nullptr;
    int result = chan->unreportedError != 0 ? chan->unreportedError
                 : errorCode != 0           ? errorCode
                                            : closeError;
    if (result != 0) {
        Kel_SetErrno(result);
    }
    Kel_EventuallyFree(chan, KEL_DYNAMIC);
    return result;
}

// The channel that uses exactly these handles, or NULL.  When another
// channel already uses one of the given handles in the same direction,
// *usedOut becomes 1 and the result is NULL.
KelChannel *KelFindFileChannel(Kel_File inFile, Kel_File outFile,
                               int *usedOut)
{
    *usedOut = 0;
    for (KelChannel *chan = kelFirstChannel; chan != nullptr; chan = chan->next) {
        Kel_File in = Kel_GetChannelFile(chan, KEL_READABLE);
        Kel_File out = Kel_GetChannelFile(chan, KEL_WRITABLE);
        if (in == nullptr && out == nullptr) {
            continue;
        }
        if (in == inFile && out == outFile) {
            return chan;
        }
        if ((inFile != nullptr && in == inFile) || (outFile != nullptr && out == outFile)) {
            *usedOut = 1;
            return nullptr;
        }
    }
    return nullptr;
}

}  // extern "C"
