// Two commands that expose the inner state of channels to tests: the
// channel test command (buffers, flags, modes, reference counts and the
// interpreter's channel table) and the channel-event test command (adds,
// lists and removes fileevent records directly, several per interpreter).
// The library exports them; only test programs register them, under names
// of their choice.
#include "kelChannelInt.h"

#include <cstdio>
#include <cstring>

namespace {

void AppendInt(Kel_Interp *interp, long value)
{
    // A 64-bit long needs at most 20 characters, as in -9223372036854775808, plus the NUL, so 24
    // bytes hold any value.
    char text[24];
    snprintf(text, sizeof(text), "%ld", value);
    Kel_AppendElement(interp, text);
}

// KEL_EOL_CRLF has no case of its own: it and any unexpected value come out as "crlf".
const char *ModeName(int mode)
{
    switch (mode) {
    case KEL_EOL_AUTO:
        return "auto";
    case KEL_EOL_LF:
        return "lf";
    case KEL_EOL_CR:
        return "cr";
    default:
        return "crlf";
    }
}

// The subcommand a word names: first letter, then a prefix, in table order.
const char *const kSubcommands[] = {"info",     "inputbuffered", "mode",     "name",
                                    "open",     "outputbuffered", "queuedcr", "readable",
                                    "refcount", "type",          "writable", nullptr};

// Returns the index of the first match in kSubcommands, or -1, so table order settles ambiguous
// prefixes: "in" gives info and "inp" is needed for inputbuffered; "re" gives readable and "ref"
// is needed for refcount. Reordering the table changes what short words mean.
int FindSubcommand(const char *word)
{
    size_t length = strlen(word);
    for (int i = 0; kSubcommands[i] != nullptr; i++) {
        // The first-letter test rejects an empty word, which strncmp with length 0 would otherwise
        // match to the first entry. A word longer than the name fails in strncmp, where its extra
        // character meets the name's NUL.
        if (word[0] == kSubcommands[i][0] && strncmp(word, kSubcommands[i], length) == 0) {
            return i;
        }
    }
    return -1;
}

// The sixteen-element description of a channel.
void ChannelInfo(Kel_Interp *interp, const char *typedName, KelChannel *chan)
{
    // Elements are told apart by position alone, so a property that does not hold still appends an
    // empty string; skipping one would shift everything after it.
    int flags = chan->flags;
    bool heldCR = (flags & KEL_CHAN_HELD_CR) != 0;
    Kel_AppendElement(interp, typedName);
    Kel_AppendElement(interp, chan->channelType->typeName);
    Kel_AppendElement(interp, (flags & KEL_READABLE) ? "read" : "");
    Kel_AppendElement(interp, (flags & KEL_WRITABLE) ? "write" : "");
    Kel_AppendElement(interp, (flags & KEL_CHAN_NONBLOCKING) ? "nonblocking" : "blocking");
    Kel_AppendElement(interp, (flags & KEL_CHAN_LINE_BUFFERED) ? "line"
                              : (flags & KEL_CHAN_UNBUFFERED)  ? "none"
                                                               : "full");
    Kel_AppendElement(interp, (flags & KEL_CHAN_BG_FLUSH) ? "async_flush" : "");
    Kel_AppendElement(interp, (flags & KEL_CHAN_AT_EOF) ? "eof" : "");
    Kel_AppendElement(interp, (flags & KEL_CHAN_BLOCKED) ? "blocked" : "unblocked");
    Kel_AppendElement(interp, ModeName(chan->inputTranslation));
    // One flag serves two modes: a held "\r" shows as saw_cr in auto mode and queued_cr in crlf
    // mode, and as nothing in the others. The queuedcr subcommand reports the flag whatever the
    // mode.
    Kel_AppendElement(interp, chan->inputTranslation == KEL_EOL_AUTO && heldCR   ? "saw_cr"
                              : chan->inputTranslation == KEL_EOL_CRLF && heldCR ? "queued_cr"
                                                                                  : "");
    Kel_AppendElement(interp, ModeName(chan->outputTranslation));
    AppendInt(interp, KelPendingInput(chan));
    AppendInt(interp, KelPendingOutput(chan));
    // This asks the driver for its position and corrects it for buffered data: position 100 with
    // 30 unread bytes gives 70. A channel that cannot tell, such as one whose driver has no
    // seekProc, lists -1 here and the command still succeeds.
    AppendInt(interp, Kel_Tell(chan));
    AppendInt(interp, chan->refCount);
}

// The names of the interpreter's channels that have every flag of mask.
void ListChannels(Kel_Interp *interp, int mask)
{
    // With no channel table stored for the interpreter, nothing is appended and the caller still
    // returns KEL_OK with an empty list.
    auto *table = static_cast<Kel_HashTable *>(Kel_GetAssocData(interp, "kelIO", nullptr));
    if (table == nullptr) {
        return;
    }
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(table, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        auto *chan = static_cast<KelChannel *>(Kel_GetHashValue(entry));
        // A mask of 0 makes this true for every channel, which is how the open subcommand lists
        // them all.
        if ((chan->flags & mask) == mask) {
            Kel_AppendElement(interp, Kel_GetHashKey(table, entry));
        }
    }
}

// Unlinks a fileevent record and frees it with its handler and script.
void RemoveRecord(KelChannel *chan, KelEventScriptRecord *rec)
{
    // link addresses the pointer that leads to rec, at first the list head itself, so removing the
    // first record needs no separate case. The record must be on this channel's list; reaching the
    // end without finding it panics.
    KelEventScriptRecord **link = &chan->scripts;
    while (*link != rec) {
        if (*link == nullptr) {
            panic("KelTestChannelEventCmd: damaged event script list");
        }
        link = &(*link)->next;
    }
    *link = rec->next;
    // The handler is named by the same procedure and record it was created with, and goes before
    // the record is freed, so no handler is left holding a pointer to freed memory.
    Kel_DeleteChannelHandler(chan, KelFileEventScriptProc, rec);
    Kel_EventuallyFree(rec->script, KEL_DYNAMIC);
    Kel_Free(rec);
}

// Leaves "wrong # args: should be \"name channelName usage\"".
int EventUsage(Kel_Interp *interp, const char *name, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", name, " channelName ", usage, "\"",
                     nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// The channel test command: "name subcommand ?channelName?".
int KelTestChannelCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " subcommand ?additional args..?\"", nullptr);
        return KEL_ERROR;
    }
    KelChannel *chan = nullptr;
    // The channel is looked up before the subcommand, so a bad channel name is reported ahead of a
    // bad subcommand, even for those that only list. chan stays null when no name was given.
    if (argc > 2) {
        chan = Kel_GetChannel(interp, argv[2], nullptr);
        if (chan == nullptr) {
            return KEL_ERROR;
        }
    }
    int sub = FindSubcommand(argv[1]);
    if (sub < 0) {
        KelAppendMessage(interp, "bad option \"", argv[1],
                         "\": should be info, open, readable, or writable", nullptr);
        return KEL_ERROR;
    }
    // From here on the full table name is compared, so abbreviations need no further handling.
    const char *name = kSubcommands[sub];
    if (strcmp(name, "info") == 0) {
        if (argc != 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " info channelName\"",
                             nullptr);
            return KEL_ERROR;
        }
        ChannelInfo(interp, argv[2], chan);
        return KEL_OK;
    }
    if (strcmp(name, "open") == 0) {
        ListChannels(interp, 0);
        return KEL_OK;
    }
    if (strcmp(name, "readable") == 0 || strcmp(name, "writable") == 0) {
        ListChannels(interp, name[0] == 'r' ? KEL_READABLE : KEL_WRITABLE);
        return KEL_OK;
    }
    // The remaining subcommands all use chan; exactly three words means the lookup above ran and
    // succeeded, so chan is not null below.
    if (argc != 3) {
        Kel_SetResult(interp, "channel name required", KEL_STATIC);
        return KEL_ERROR;
    }
    if (strcmp(name, "inputbuffered") == 0) {
        KelSetIntResult(interp, KelPendingInput(chan));
    } else if (strcmp(name, "mode") == 0) {
        Kel_AppendElement(interp, (chan->flags & KEL_READABLE) ? "read" : "");
        Kel_AppendElement(interp, (chan->flags & KEL_WRITABLE) ? "write" : "");
    } else if (strcmp(name, "name") == 0) {
        Kel_SetResult(interp, chan->name, KEL_VOLATILE);
    } else if (strcmp(name, "outputbuffered") == 0) {
        KelSetIntResult(interp, KelPendingOutput(chan));
    } else if (strcmp(name, "queuedcr") == 0) {
        Kel_SetResult(interp, (chan->flags & KEL_CHAN_HELD_CR) ? "1" : "0", KEL_STATIC);
    } else if (strcmp(name, "refcount") == 0) {
        KelSetIntResult(interp, chan->refCount);
    } else {
        // Only type is left, because unknown words were turned away by FindSubcommand.
        Kel_SetResult(interp, chan->channelType->typeName, KEL_VOLATILE);
    }
    return KEL_OK;
}

// The channel-event test command: "name channelName add|delete|list|removeall ?arg? ?arg?".
int KelTestChannelEventCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 3 || argc > 5) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " channelName cmd ?arg1? ?arg2?\"", nullptr);
        return KEL_ERROR;
    }
    KelChannel *chan = Kel_GetChannel(interp, argv[1], nullptr);
    if (chan == nullptr) {
        return KEL_ERROR;
    }
    const char *cmd = argv[2];
    // The four commands start with different letters, so one letter is enough and the order of
    // these tests does not matter.
    if (KelMatchAbbrev(cmd, "add", 1)) {
        if (argc != 5) {
            return EventUsage(interp, argv[0], "add eventSpec script");
        }
        // Event names must be spelled in full, unlike the command words; 0 marks an unknown one.
        int mask = strcmp(argv[3], "readable") == 0   ? KEL_READABLE
                   : strcmp(argv[3], "writable") == 0 ? KEL_WRITABLE
                                                      : 0;
        if (mask == 0) {
            KelAppendMessage(interp, "bad event name \"", argv[3], "\": must be readable or writable",
                             nullptr);
            return KEL_ERROR;
        }
        auto *rec = static_cast<KelEventScriptRecord *>(Kel_Alloc(sizeof(KelEventScriptRecord)));
        rec->chan = chan;
        rec->interp = interp;
        rec->mask = mask;
        // The record owns this copy, and RemoveRecord releases it.
        rec->script = KelCopyString(argv[4]);
        // New records go to the front, so index 0 is the newest: after adding A and then B, list
        // shows B first and "delete 0" removes B. No existing record is looked for or replaced.
        rec->next = chan->scripts;
        chan->scripts = rec;
        Kel_CreateChannelHandler(chan, mask, KelFileEventScriptProc, rec);
        return KEL_OK;
    }
    if (KelMatchAbbrev(cmd, "delete", 1)) {
        if (argc != 4) {
            return EventUsage(interp, argv[0], "delete index");
        }
        int index;
        if (Kel_GetInt(interp, argv[3], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        // Without this check a negative index would skip the loop below and pick the first record.
        if (index < 0) {
            KelAppendMessage(interp, "bad event index: ", argv[3], ": must be nonnegative", nullptr);
            return KEL_ERROR;
        }
        KelEventScriptRecord *rec = chan->scripts;
        // Indexes count every record on the channel, whichever interpreter it holds. With two
        // records, index 2 steps past the second to null and is reported as out of range.
        for (int i = 0; rec != nullptr && i < index; i++) {
            rec = rec->next;
        }
        if (rec == nullptr) {
            KelAppendMessage(interp, "bad event index ", argv[3], ": out of range", nullptr);
            return KEL_ERROR;
        }
        RemoveRecord(chan, rec);
        return KEL_OK;
    }
    if (KelMatchAbbrev(cmd, "list", 1)) {
        if (argc != 3) {
            return EventUsage(interp, argv[0], "list");
        }
        // The result is a flat list of event name and script pairs, in the order that delete
        // counts.
        for (KelEventScriptRecord *rec = chan->scripts; rec != nullptr; rec = rec->next) {
            if (KelAppendElement(interp, rec->mask == KEL_READABLE ? "readable" : "writable") !=
                    KEL_OK ||
                KelAppendElement(interp, rec->script) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (KelMatchAbbrev(cmd, "removeall", 1)) {
        if (argc != 3) {
            return EventUsage(interp, argv[0], "removeall");
        }
        // The head is read afresh each time round, since RemoveRecord moves it on and frees the
        // record it was given.
        while (chan->scripts != nullptr) {
            RemoveRecord(chan, chan->scripts);
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad command ", cmd, ", must be one of add, delete, list, or removeall",
                     nullptr);
    return KEL_ERROR;
}

}  // extern "C"
