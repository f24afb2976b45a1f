// The history ring: recording and evaluating events (Kel_RecordAndEval),
// finding events by number or text, and revising the running event so that
// the ring shows what a history request really ran.
//
// Invariants: the revision list is sorted by first index and its ranges do
// not overlap; every range lies inside the newest event's text (checked
// again when the revisions are applied).  Revisions are made only while
// revisionDisable <= 0, and historyFirst then points at the text being
// evaluated, whose first characters are the newest event's text.
#include "kelHistory.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kDefaultSlots = 20;
constexpr int kEmptySlotSize = 40;

// An empty slot: "" in a buffer of kEmptySlotSize bytes.
KelHistoryEvent EmptySlot()
{
    auto *text = static_cast<char *>(Kel_Alloc(kEmptySlotSize));
    text[0] = '\0';
    return KelHistoryEvent{text, kEmptySlotSize};
}

void FreeRevision(KelHistoryRevision *revision)
{
    Kel_Free(revision->newText);
    Kel_Free(revision);
}

void DropRevisions(KelInterp *iPtr)
{
    while (iPtr->historyRevisions != nullptr) {
        KelHistoryRevision *next = iPtr->historyRevisions->next;
        FreeRevision(iPtr->historyRevisions);
        iPtr->historyRevisions = next;
    }
}

// Stores length characters of text in slot, growing its buffer to fit.
void StoreText(KelHistoryEvent *slot, const char *text, int length)
{
    if (length >= slot->bytesAvailable) {
        Kel_Free(slot->command);
        slot->command = static_cast<char *>(Kel_Alloc(static_cast<size_t>(length) + 1));
        slot->bytesAvailable = length + 1;
    }
    memmove(slot->command, text, static_cast<size_t>(length));
    slot->command[length] = '\0';
}

// True when revision r applies after the first done characters of a text
// of length characters.
bool RevisionFits(const KelHistoryRevision *r, int done, int length)
{
    return r->firstIndex >= done && r->lastIndex >= r->firstIndex && r->lastIndex < length;
}

// Rebuilds the newest event's text with the pending revisions and empties
// the list.  A revision whose range does not fit the text is skipped; when
// the revised text would pass the largest length the event stays as it was.
void ApplyRevisions(KelInterp *iPtr)
{
    if (iPtr->historyRevisions == nullptr) {
        return;
    }
    KelHistoryEvent *slot = &iPtr->historySlots[iPtr->historyCurrent];
    const char *text = slot->command;
    int length = static_cast<int>(strlen(text));
    size_t newLength = static_cast<size_t>(length);
    int done = 0;
    for (KelHistoryRevision *r = iPtr->historyRevisions; r != nullptr; r = r->next) {
        if (RevisionFits(r, done, length)) {
            newLength += static_cast<size_t>(r->newSize);
            newLength -= static_cast<size_t>(r->lastIndex - r->firstIndex + 1);
            done = r->lastIndex + 1;
        }
    }
    if (!KelLengthFits(newLength)) {
        DropRevisions(iPtr);
        return;
    }
    Kel_DString rebuilt;
    Kel_DStringInit(&rebuilt);
    done = 0;
    for (KelHistoryRevision *r = iPtr->historyRevisions; r != nullptr; r = r->next) {
        if (!RevisionFits(r, done, length)) {
            continue;
        }
        Kel_DStringAppend(&rebuilt, text + done, r->firstIndex - done);
        Kel_DStringAppend(&rebuilt, r->newText, r->newSize);
        done = r->lastIndex + 1;
    }
    Kel_DStringAppend(&rebuilt, text + done, length - done);
    StoreText(slot, rebuilt.text, rebuilt.length);
    Kel_DStringFree(&rebuilt);
    DropRevisions(iPtr);
}

// Adds a revision replacing the characters first..last of the running event
// by text (taken over).  A range reaching into pending revisions replaces
// them; a range inside a pending one is dropped.
void AddRevision(KelInterp *iPtr, int first, int last, char *text)
{
    KelHistoryRevision **link = &iPtr->historyRevisions;
    while (*link != nullptr) {
        KelHistoryRevision *cur = *link;
        if (cur->lastIndex < first) {
            link = &cur->next;
            continue;
        }
        if (last < cur->firstIndex) {
            break;
        }
        if (first > cur->firstIndex && last <= cur->lastIndex) {
            Kel_Free(text);
            return;
        }
        *link = cur->next;
        FreeRevision(cur);
    }
    auto *revision = static_cast<KelHistoryRevision *>(Kel_Alloc(sizeof(KelHistoryRevision)));
    *revision = KelHistoryRevision{first, last, static_cast<int>(strlen(text)), text, *link};
    *link = revision;
}

// The offsets of the running command's bounds in the newest event's text;
// false when no revision can be made now.
bool CommandBounds(const KelInterp *iPtr, int *firstOut, int *lastOut)
{
    if (iPtr->revisionDisable > 0 || iPtr->historyFirst == nullptr ||
        iPtr->commandFirst == nullptr || iPtr->commandLast == nullptr ||
        iPtr->historySlotCount == 0) {
        return false;
    }
    auto base = reinterpret_cast<uintptr_t>(iPtr->historyFirst);
    auto first = reinterpret_cast<uintptr_t>(iPtr->commandFirst);
    auto last = reinterpret_cast<uintptr_t>(iPtr->commandLast);
    size_t length = strlen(iPtr->historySlots[iPtr->historyCurrent].command);
    if (first < base || last < first || last - base >= length) {
        return false;
    }
    *firstOut = static_cast<int>(first - base);
    *lastOut = static_cast<int>(last - base);
    return true;
}

char *CopyText(const char *text)
{
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(Kel_Alloc(size));
    memcpy(copy, text, size);
    return copy;
}

// Reports spec as an event that is out of reach; returns -1.
int EventError(KelInterp *iPtr, const char *before, const char *spec, const char *after)
{
    KelAppendMessage(reinterpret_cast<Kel_Interp *>(iPtr), before, spec, after, nullptr);
    return -1;
}

}  // namespace

void KelHistoryInit(KelInterp *iPtr)
{
    if (iPtr->historySlotCount != 0) {
        return;
    }
    iPtr->historySlots =
        static_cast<KelHistoryEvent *>(Kel_Alloc(sizeof(KelHistoryEvent) * kDefaultSlots));
    for (int i = 0; i < kDefaultSlots; i++) {
        iPtr->historySlots[i] = EmptySlot();
    }
    iPtr->historySlotCount = kDefaultSlots;
    iPtr->historyCurrent = 0;
}

int KelHistoryFindEvent(KelInterp *iPtr, const char *spec)
{
    if (isdigit(static_cast<unsigned char>(spec[0])) || spec[0] == '-') {
        int number;
        if (Kel_GetInt(reinterpret_cast<Kel_Interp *>(iPtr), spec, &number) != KEL_OK) {
            return -1;
        }
        int newest = iPtr->historyEventNumber;
        if (number < 0) {
            number += newest;
        }
        if (number > newest) {
            return EventError(iPtr, "event \"", spec, "\" hasn't occurred yet");
        }
        if (number <= 0 || number <= newest - iPtr->historySlotCount ||
            number < iPtr->historyOldest) {
            return EventError(iPtr, "event \"", spec, "\" is too far in the past");
        }
        return KelHistorySlotBack(iPtr, newest - number);
    }
    size_t length = strlen(spec);
    for (int back = 1; back < iPtr->historySlotCount; back++) {
        int slot = KelHistorySlotBack(iPtr, back);
        const char *text = iPtr->historySlots[slot].command;
        if (*text != '\0' && (strncmp(text, spec, length) == 0 || Kel_StringMatch(text, spec))) {
            return slot;
        }
    }
    return EventError(iPtr, "no event matches \"", spec, "\"");
}

void KelHistorySetText(KelInterp *iPtr, int slot, const char *text, int length)
{
    StoreText(&iPtr->historySlots[slot], text, length);
    if (slot == iPtr->historyCurrent) {
        DropRevisions(iPtr);
        if (iPtr->revisionDisable <= 0) {
            iPtr->revisionDisable = 1;
        }
    }
}

void KelHistoryReviseCommand(KelInterp *iPtr, const char *text)
{
    int first, last;
    if (CommandBounds(iPtr, &first, &last)) {
        AddRevision(iPtr, first, last, CopyText(text));
    }
}

void KelHistoryReviseBracket(KelInterp *iPtr, const char *result)
{
    int first, last;
    if (!CommandBounds(iPtr, &first, &last)) {
        return;
    }
    const char *text = iPtr->historyFirst;
    while (first > 0 && isspace(static_cast<unsigned char>(text[first - 1]))) {
        first--;
    }
    if (first == 0 || text[first - 1] != '[' || text[last + 1] != ']' ||
        !KelLengthFits(2 * strlen(result) + 2)) {
        return;
    }
    AddRevision(iPtr, first - 1, last + 1, Kel_Merge(1, &result));
}

void KelHistoryKeep(KelInterp *iPtr, int size)
{
    KelHistoryInit(iPtr);
    int kept = size < iPtr->historySlotCount ? size : iPtr->historySlotCount;
    auto *slots = static_cast<KelHistoryEvent *>(Kel_Alloc(sizeof(KelHistoryEvent) *
                                                           static_cast<size_t>(size)));
    for (int i = 0; i < kept; i++) {
        KelHistoryEvent *old = &iPtr->historySlots[KelHistorySlotBack(iPtr, kept - 1 - i)];
        slots[i] = *old;
        old->command = nullptr;
    }
    for (int i = kept; i < size; i++) {
        slots[i] = EmptySlot();
    }
    for (int i = 0; i < iPtr->historySlotCount; i++) {
        Kel_Free(iPtr->historySlots[i].command);
    }
    Kel_Free(iPtr->historySlots);
    iPtr->historySlots = slots;
    iPtr->historySlotCount = size;
    iPtr->historyCurrent = kept - 1;
    iPtr->historyOldest = iPtr->historyEventNumber - kept + 1;
}

extern "C" {

// Records command as the newest event and, unless KEL_HISTORY_RECORD_ONLY
// is given, evaluates it (at global level with KEL_HISTORY_GLOBAL; other
// flag bits go to the evaluation).  A blank command is not recorded.
int Kel_RecordAndEval(Kel_Interp *interp, const char *command, int flags)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    KelHistoryInit(iPtr);
    ApplyRevisions(iPtr);

    const char *p = command;
    while (isspace(static_cast<unsigned char>(*p))) {
        p++;
    }
    if (*p == '\0') {
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    size_t length = strlen(command);
    while (length > 0 && command[length - 1] == '\n') {
        length--;
    }
    if (!KelLengthFits(length)) {
        return KelLengthError(interp);
    }
    iPtr->historyEventNumber++;
    iPtr->historyCurrent = (iPtr->historyCurrent + 1) % iPtr->historySlotCount;
    StoreText(&iPtr->historySlots[iPtr->historyCurrent], command, static_cast<int>(length));

    if (flags & KEL_HISTORY_RECORD_ONLY) {
        // An event running now is no longer the newest: it revises nothing more.
        if (iPtr->revisionDisable <= 0) {
            iPtr->revisionDisable = 1;
        }
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    iPtr->historyFirst = command;
    iPtr->commandFirst = nullptr;
    iPtr->commandLast = nullptr;
    iPtr->revisionDisable = 0;
    iPtr->nextEvalFlags |=
        (flags & ~(KEL_HISTORY_RECORD_ONLY | KEL_HISTORY_GLOBAL)) | KEL_EVAL_RECORD_BOUNDS;
    int code = (flags & KEL_HISTORY_GLOBAL) ? Kel_GlobalEval(interp, command)
                                            : Kel_Eval(interp, command);
    iPtr->revisionDisable = 1;
    iPtr->historyFirst = nullptr;
    return code;
}

}  // extern "C"
