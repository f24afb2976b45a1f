// Parsing event patterns and sequences.  A pattern is one character (a key
// press of that keysym), a virtual event "<<name>>", or "<" modifiers, an
// event name and a detail ">" with fields separated by runs of "-" and
// blanks.  A sequence is patterns one after another; its records are kept
// newest first, a Double or Triple pattern stored two or three times.
//
// Parsing never writes into the text it reads.
#include "vekBindInt.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Fields longer than this are cut into several.
constexpr int fieldSize = 48;

static_assert(sizeof(VekPattern) == sizeof(int) * 2 + sizeof(VekDetail),
              "patterns have no padding, so that they compare bytewise");

// Blanks separate fields and patterns (the C locale's white space).
bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Printable ASCII other than the space is white space in no locale.
    if (u > ' ' && u < 0x7F) {
        return false;
    }
    return isspace(u) != 0;
}

// Skips a run of "-" and blanks between fields.
const char *SkipSeparators(const char *p)
{
    while (*p == '-' || IsBlank(*p)) {
        p++;
    }
    return p;
}

// Sets the result to a message that names a field.
int FieldError(Kel_Interp *interp, const char *head, const char *field, const char *tail)
{
    Kel_ResetResult(interp);
    KelAppendMessage(interp, head, field, tail, nullptr);
    return 0;
}

// A pattern that is one character: a key press of that character's keysym.
int ParseCharacter(Kel_Interp *interp, const char **cursor, VekPattern *pattern,
                   unsigned long *eventMask)
{
    const char *p = *cursor;
    char text[2] = {*p, '\0'};
    KeySym keysym = VekStringToKeysym(text);
    if (keysym == NoSymbol) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\0' || !isprint(c)) {
            char message[40];
            snprintf(message, sizeof(message), "bad ASCII character 0x%x", c);
            Kel_SetResult(interp, message, KEL_VOLATILE);
            return 0;
        }
        keysym = c;
    }
    pattern->eventType = KeyPress;
    pattern->detail = keysym;
    *eventMask |= KeyPressMask;
    *cursor = p + 1;
    return 1;
}

// The virtual event of the name at field, length bytes whose VekUidHash is
// hash.
void SetVirtual(const char *field, size_t length, uint64_t hash, VekPattern *pattern,
                unsigned long *eventMask)
{
    pattern->eventType = VirtualEvent;
    pattern->needMods = 0;
    pattern->detail = reinterpret_cast<VekDetail>(VekGetUidHashed(field, length, hash));
    *eventMask |= VirtualEventMask;
}

// A virtual event "<<name>>"; the cursor is at the first "<".
int ParseVirtual(Kel_Interp *interp, const char **cursor, VekPattern *pattern,
                 unsigned long *eventMask)
{
    const char *field = *cursor + 2;
    const char *end = strchr(field, '>');
    if (end == field) {
        Kel_SetResult(interp, "virtual event \"<<>>\" is badly formed", KEL_STATIC);
        return 0;
    }
    if (end == nullptr || end[1] != '>') {
        Kel_SetResult(interp, "missing \">\" in virtual binding", KEL_STATIC);
        return 0;
    }
    const size_t length = static_cast<size_t>(end - field);
    SetVirtual(field, length, VekUidHash(field, length), pattern, eventMask);
    *cursor = end + 2;
    return 1;
}

// Room for a script in a sequence's block, in lines of kScriptLine bytes.
constexpr size_t kScriptLine = 64;
constexpr size_t kMaxScriptLines = 4;

// The bytes of a sequence's head and patterns, in whole lines.
size_t PatternBytes(int numPats)
{
    const size_t size = sizeof(VekPatSeq) + static_cast<size_t>(numPats - 1) * sizeof(VekPattern);
    return (size + kScriptLine - 1) / kScriptLine * kScriptLine;
}

// Where a sequence's block keeps a script (room for scriptLines lines).
char *ScriptRoom(VekPatSeq *psPtr)
{
    return reinterpret_cast<char *>(psPtr) + PatternBytes(psPtr->numPats);
}

// Whether the first count patterns of a and b are the same.  Compared field
// by field: a library compare may read past the patterns, into the next
// cache line.
bool SamePatterns(const VekPattern *a, const VekPattern *b, int count)
{
    for (int i = 0; i < count; i++) {
        if (a[i].eventType != b[i].eventType || a[i].needMods != b[i].needMods ||
            a[i].detail != b[i].detail) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Copies the field at source (up to a blank, "-", ">" or the end, at most
// size - 1 characters) into buffer; returns the position after it.
const char *CopyPatternField(const char *source, char *buffer, int size)
{
    while (*source != '\0' && !IsBlank(*source) && *source != '>' && *source != '-' && size > 1) {
        *buffer++ = *source++;
        size--;
    }
    *buffer = '\0';
    return source;
}

// Parses the pattern at *cursor into pattern and advances the cursor; ORs
// the event mask the pattern needs into eventMask.  Returns 1 for a plain
// pattern, 2 for Double, 3 for Triple, 0 on error (message in the result).
int ParsePattern(Kel_Interp *interp, const char **cursor, VekPattern *pattern,
                 unsigned long *eventMask)
{
    VekInitBindNames();
    pattern->eventType = -1;
    pattern->needMods = 0;
    pattern->detail = 0;
    const char *p = *cursor;
    if (*p != '<') {
        return ParseCharacter(interp, cursor, pattern, eventMask);
    }
    if (p[1] == '<') {
        return ParseVirtual(interp, cursor, pattern, eventMask);
    }

    int count = 1;
    unsigned long mask = 0;
    char field[fieldSize];
    p++;
    for (;;) {
        p = CopyPatternField(p, field, fieldSize);
        const VekModifierName *modifier = VekFindModifier(field);
        if (modifier == nullptr) {
            break;
        }
        pattern->needMods |= modifier->mask;
        if (modifier->flags & VEK_MOD_DOUBLE) {
            count = 2;
        } else if (modifier->flags & VEK_MOD_TRIPLE) {
            count = 3;
        }
        p = SkipSeparators(p);
    }

    int kind = 0;
    const VekEventName *event = VekFindEvent(field);
    if (event != nullptr) {
        pattern->eventType = event->type;
        kind = VekEventKind(event->type);
        mask |= event->eventMask;
        p = SkipSeparators(p);
        p = CopyPatternField(p, field, fieldSize);
    }
    if (field[0] != '\0') {
        bool button = field[0] >= '1' && field[0] <= '5' && field[1] == '\0';
        if (button && !(kind & VEK_KIND_KEY)) {
            if (kind == 0) {
                pattern->eventType = ButtonPress;
                mask |= ButtonPressMask;
            } else if (!(kind & VEK_KIND_BUTTON)) {
                return FieldError(interp, "specified button \"", field, "\" for non-button event");
            }
            pattern->detail = static_cast<VekDetail>(field[0] - '0');
        } else {
            pattern->detail = VekStringToKeysym(field);
            if (pattern->detail == NoSymbol) {
                return FieldError(interp, "bad event type or keysym \"", field, "\"");
            }
            if (kind == 0) {
                pattern->eventType = KeyPress;
                mask |= KeyPressMask;
            } else if (!(kind & VEK_KIND_KEY)) {
                return FieldError(interp, "specified keysym \"", field, "\" for non-key event");
            }
        }
    } else if (kind == 0) {
        Kel_SetResult(interp, "no event type or button # or keysym", KEL_STATIC);
        return 0;
    }

    p = SkipSeparators(p);
    if (*p != '>') {
        while (*p != '\0') {
            p++;
            if (*p == '>') {
                Kel_SetResult(interp, "extra characters after detail in binding", KEL_STATIC);
                return 0;
            }
        }
        Kel_SetResult(interp, "missing \">\" in binding", KEL_STATIC);
        return 0;
    }
    *cursor = p + 1;
    *eventMask |= mask;
    return count;
}

// Finds the sequence of eventString for object in a pattern table, making
// it (without script, not yet linked to its object, with room for a script
// of scriptRoom bytes, NUL included, when that is short) when create is set.
// NULL when it does not parse (message in the result) or, without create,
// when it is not there (result untouched).  eventMask gets the OR of the
// masks of all its patterns.  At most VEK_EVENT_BUFFER_SIZE patterns are
// kept; further text is ignored.  keyHash, when not NULL, gets the hash of
// the sequence's key.
//
// A sequence that starts with a virtual event "<<name>>" (it can have no
// other pattern) has its key's hash known from the name's text: the slots
// of the uid table and of the pattern table are then both read ahead,
// before the name's uid is looked up, so that their misses overlap.
VekPatSeq *LookupSequence(Kel_Interp *interp, VekPatternTable *patternTable, ClientData object,
                          const char *eventString, int create, size_t scriptRoom,
                          int allowVirtual, unsigned long *eventMask, uint64_t *keyHash)
{
    VekPattern pats[VEK_EVENT_BUFFER_SIZE];
    VekPattern *patPtr = &pats[VEK_EVENT_BUFFER_SIZE - 1];
    unsigned long mask = 0;
    int flags = 0;
    bool virtualFound = false;
    bool virtualHashed = false;
    uint64_t virtualHash = 0;
    int numPats;
    const char *p = eventString;
    for (numPats = 0; numPats < VEK_EVENT_BUFFER_SIZE; numPats++, patPtr--) {
        while (IsBlank(*p)) {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        int count;
        const char *end = numPats == 0 && p[0] == '<' && p[1] == '<' ? strchr(p + 2, '>') : nullptr;
        if (end != nullptr && end != p + 2 && end[1] == '>') {
            // The key's hash is known from the name's text: both slots are
            // read ahead, so that their misses overlap.
            const size_t length = static_cast<size_t>(end - (p + 2));
            const uint64_t nameHash = VekUidHash(p + 2, length);
            VekPrefetchUid(nameHash);
            virtualHash = VekPatternKeyHash(object, VirtualEvent, nameHash);
            VekPrefetchPatternSlot(patternTable, virtualHash);
            virtualHashed = true;
            SetVirtual(p + 2, length, nameHash, patPtr, &mask);
            p = end + 2;
            count = 1;
        } else {
            count = ParsePattern(interp, &p, patPtr, &mask);
        }
        if (count == 0) {
            return nullptr;
        }
        if (mask & VirtualEventMask) {
            if (!allowVirtual) {
                Kel_SetResult(interp,
                              "virtual event not allowed in definition of another virtual event",
                              KEL_STATIC);
                return nullptr;
            }
            virtualFound = true;
        }
        if (count > 1) {
            flags |= VEK_PAT_NEARBY;
        }
        while (count-- > 1 && numPats < VEK_EVENT_BUFFER_SIZE - 1) {
            numPats++;
            patPtr[-1] = patPtr[0];
            patPtr--;
        }
    }
    if (numPats == 0) {
        Kel_SetResult(interp, "no events specified in binding", KEL_STATIC);
        return nullptr;
    }
    if (numPats > 1 && virtualFound) {
        Kel_SetResult(interp, "virtual events may not be composed", KEL_STATIC);
        return nullptr;
    }

    patPtr = &pats[VEK_EVENT_BUFFER_SIZE - numPats];
    const size_t sequenceSize = static_cast<size_t>(numPats) * sizeof(VekPattern);
    const auto type = static_cast<uintptr_t>(patPtr->eventType);
    // A virtual pattern here is the one whose name was hashed above: it
    // is the sequence's only pattern, and the first in the text.
    const uint64_t hash = virtualFound && virtualHashed
                              ? virtualHash
                              : VekPatternKeyHash(object, type, VekDetailHash(type, patPtr->detail));
    if (keyHash != nullptr) {
        *keyHash = hash;
    }
    for (VekPatSeq *psPtr = VekFindHashedChain(patternTable, object, type, patPtr->detail, hash);
         psPtr != nullptr; psPtr = psPtr->nextSeqPtr) {
        if (psPtr->numPats == numPats && psPtr->flags == flags &&
            SamePatterns(psPtr->pats, patPtr, numPats)) {
            *eventMask = mask;
            return psPtr;
        }
    }
    if (!create) {
        return nullptr;
    }
    VekPatSeq *psPtr = VekNewSequence(numPats, scriptRoom);
    psPtr->flags = static_cast<unsigned char>(flags);
    psPtr->object = object;
    memcpy(psPtr->pats, patPtr, sequenceSize);
    VekPushPatternChain(patternTable, psPtr, hash);
    *eventMask = mask;
    return psPtr;
}

// A sequence of numPats patterns, not linked, without script, object or
// owners, at a cache line's start (VekSequenceBlock).  A script of
// scriptRoom bytes (NUL included) gets lines of its own after the patterns
// when it needs at most kMaxScriptLines.
VekPatSeq *VekNewSequence(int numPats, size_t scriptRoom)
{
    const size_t patternBytes = PatternBytes(numPats);
    const size_t scriptLines = scriptRoom <= kMaxScriptLines * kScriptLine
                                   ? (scriptRoom + kScriptLine - 1) / kScriptLine
                                   : 0;
    auto *psPtr = static_cast<VekPatSeq *>(
        VekSequenceBlock(patternBytes + scriptLines * kScriptLine));
    psPtr->numPats = static_cast<unsigned char>(numPats);
    psPtr->flags = 0;
    psPtr->scriptLines = static_cast<unsigned char>(scriptLines);
    psPtr->orderId = 0;
    psPtr->script = nullptr;
    psPtr->nextSeqPtr = nullptr;
    psPtr->prevSeqPtr = nullptr;
    psPtr->object = nullptr;
    psPtr->voPtr = nullptr;
    return psPtr;
}

// Sets the script of a sequence to length bytes of text (a NUL added),
// in the sequence's block when it fits there; text may be the old script.
void VekSetScript(VekPatSeq *psPtr, const char *text, size_t length)
{
    char *room = ScriptRoom(psPtr);
    char *old = psPtr->script;
    if (length < psPtr->scriptLines * kScriptLine) {
        memmove(room, text, length);
        room[length] = '\0';
        psPtr->script = room;
    } else {
        psPtr->script = static_cast<char *>(Kel_Alloc(length + 1));
        memcpy(psPtr->script, text, length);
        psPtr->script[length] = '\0';
    }
    if (old != nullptr && old != room) {
        Kel_Free(old);
    }
}

// Takes a sequence out of its chain in table; the chain's slot goes with
// its last sequence.  keyHash is the hash of its key.
void VekUnlinkSequence(VekPatternTable *table, VekPatSeq *psPtr, uint64_t keyHash)
{
    if (psPtr->nextSeqPtr != nullptr) {
        psPtr->nextSeqPtr->prevSeqPtr = psPtr->prevSeqPtr;
    }
    if (psPtr->prevSeqPtr != nullptr) {
        psPtr->prevSeqPtr->nextSeqPtr = psPtr->nextSeqPtr;
    } else {
        VekReplacePatternChain(table, psPtr, psPtr->nextSeqPtr, keyHash);
    }
}

// Frees a sequence with its script and owner array (already unlinked).
void VekFreeSequence(VekPatSeq *psPtr)
{
    if (psPtr->script != nullptr && psPtr->script != ScriptRoom(psPtr)) {
        Kel_Free(psPtr->script);
    }
    if (psPtr->voPtr != nullptr) {
        Kel_Free(psPtr->voPtr);
    }
    VekFreeSequenceBlock(psPtr, PatternBytes(psPtr->numPats) + psPtr->scriptLines * kScriptLine);
}
