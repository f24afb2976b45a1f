// Variables: lookup in the global table or the current frame, get, set and
// unset, variable traces, and the deletion of whole variable tables.
//
// Invariants: a variable is undefined (in a table, no value), a scalar (a
// Kel_Alloc block of valueSize bytes, or none when valueSize is 0), an array
// (a heap element table) or a link.  A link is made to a variable that is
// not a link, but an undefined target may later become a link itself, so
// lookups follow links to the end of the chain; chains never form a cycle
// because a link is never made to the variable itself.
// refCount counts the links to a variable, plus one while its traces run or
// an unset of it is in progress; an undefined variable with refCount 0 and
// no traces leaves its table.  Names handed in are only read: an element
// name in parentheses is split in a copy.  Freed variable records and
// smallest value blocks wait on the interpreter's spare lists (a few dozen at
// most) and are reused before anything new is allocated.  A scalar written
// as a number may have its text made only when something reads it
// (KELVAR_TEXT_PENDING): every read of the text goes through KelVarText,
// GetVar or KelHoldValue, which make it.
#include "kelInt.h"
#include "kelListIndex.h"
#include "kelText.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

const char kNoSuchVar[] = "no such variable";
const char kIsArray[] = "variable is array";
const char kNeedArray[] = "variable isn't array";
const char kNoSuchElement[] = "no such element in array";
const char kDanglingElement[] = "upvar refers to element in deleted array";

constexpr int kCreateVar = 1;
constexpr int kCreateElement = 2;
constexpr int kMinValueSize = KEL_MIN_VALUE_SIZE;

// Raised whenever a variable record is freed or leaves its table, so that
// an element remembered by KelPlainScalar (KelInterp::elementVar) is never
// one that went, nor a record reused for another variable.
uint64_t variablesGone = 1;

inline Kel_Interp *Pub(KelInterp *iPtr)
{
    return reinterpret_cast<Kel_Interp *>(iPtr);
}

// The "(" of a name of the form a(b) (ending in ")", the "(" not last), or
// NULL; the name's length in *lengthOut when found.
const char *ElementOpen(const char *name, size_t *lengthOut)
{
    const char *open = strchr(name, '(');
    if (open == nullptr) {
        return nullptr;
    }
    size_t length = strlen(name);
    if (name[length - 1] != ')' || open == name + length - 1) {
        return nullptr;
    }
    *lengthOut = length;
    return open;
}

// The array name and element of a variable name.  With KEL_PARSE_PART1 a
// name1 of the form a(b) is split in a private copy.
class VarName {
public:
    VarName(const char *name1, const char *name2, int flags) : name1(name1), name2(name2)
    {
        if (!(flags & KEL_PARSE_PART1) || name2 != nullptr) {
            return;
        }
        size_t length;
        const char *open = ElementOpen(name1, &length);
        if (open == nullptr) {
            return;
        }
        copy_ = new (space_) KelTextCopy(name1, length);
        char *text = copy_->get();
        text[open - name1] = '\0';
        text[length - 1] = '\0';
        this->name1 = text;
        this->name2 = text + (open - name1) + 1;
    }
    ~VarName()
    {
        if (copy_ != nullptr) {
            copy_->~KelTextCopy();
        }
    }
    VarName(const VarName &) = delete;
    VarName &operator=(const VarName &) = delete;

    const char *name1;
    const char *name2;

private:
    alignas(KelTextCopy) unsigned char space_[sizeof(KelTextCopy)];
    KelTextCopy *copy_ = nullptr;
};

// At most this many freed records (and as many smallest value blocks) are
// kept per interpreter for reuse.
constexpr int kMaxSpares = 32;

// An undefined variable record for entry, reusing a freed one when there is one.
KelVar *NewVariable(KelInterp *iPtr, Kel_HashEntry *entry)
{
    KelVar *var = KelTakeVariable(iPtr);
    *var = KelVar{};
    var->entry = entry;
    var->flags = KELVAR_UNDEFINED;
    return var;
}

// An undefined element record for entry of an array's table.
KelVar *NewElement(KelInterp *iPtr, Kel_HashEntry *entry)
{
    KelVar *element = NewVariable(iPtr, entry);
    element->flags |= KELVAR_ELEMENT;
    return element;
}

// Keeps a record that nothing refers to any more among the spares, for
// NewVariable; the caller checks there is room.
inline void KeepSpareVariable(KelInterp *iPtr, KelVar *var)
{
    var->value.link = iPtr->spareVars;
    iPtr->spareVars = var;
    iPtr->spareVarCount++;
}

// Keeps a value block of the smallest size among the spares; the caller
// checks there is room.
inline void KeepSpareValueBlock(KelInterp *iPtr, char *block)
{
    memcpy(block, &iPtr->spareValueBlocks, sizeof(char *));
    iPtr->spareValueBlocks = block;
    iPtr->spareValueBlockCount++;
}

// Frees a variable record that nothing refers to any more, or keeps it for
// reuse, without counting it as gone (the caller counts).
inline void ReleaseVariable(KelInterp *iPtr, KelVar *var)
{
    if (iPtr->spareVarCount < kMaxSpares) {
        KeepSpareVariable(iPtr, var);
    } else {
        Kel_Free(var);
    }
}

// Frees a variable record that nothing refers to any more, or keeps it for reuse.
void FreeVariable(KelInterp *iPtr, KelVar *var)
{
    variablesGone++;
    ReleaseVariable(iPtr, var);
}

// A value block: the variable's text (value.string is the block itself, so
// a result that takes it over frees it as any dynamic text), then after
// valueSize bytes a header.  refs counts who holds it: the variable and
// each command that was given the text itself as a word (KelHoldValue).  A
// variable writes into its block only while it alone holds it; otherwise a
// write goes to a new block and the old text stays as it was for its
// holders.  list is what the text was read into as a list, while the text
// is unchanged.
struct ValueHeader {
    uint32_t refs;
    KelListIndex *list;
};
constexpr size_t kHeaderAlign = alignof(ValueHeader);
// As KelNewHeldLocal and KelNewIntLocal write it.
static_assert(offsetof(ValueHeader, refs) == 0 && offsetof(ValueHeader, list) == sizeof(void *) &&
              kMinValueSize % kHeaderAlign == 0);

inline size_t HeaderOffset(int size)
{
    return (static_cast<size_t>(size) + kHeaderAlign - 1) & ~(kHeaderAlign - 1);
}

inline ValueHeader *HeaderOf(const char *block, int size)
{
    return reinterpret_cast<ValueHeader *>(const_cast<char *>(block) + HeaderOffset(size));
}

// Frees a block no one holds any more.
void FreeBlock(char *block, ValueHeader *header)
{
    KelFreeListIndex(header->list);
    Kel_Free(block);
}

// A value block of size bytes of text, held once, reusing a freed one when
// size is the smallest.
char *NewValueBlock(KelInterp *iPtr, int size)
{
    char *block = iPtr->spareValueBlocks;
    if (size == kMinValueSize && block != nullptr) {
        memcpy(&iPtr->spareValueBlocks, block, sizeof(char *));
        iPtr->spareValueBlockCount--;
    } else {
        block = static_cast<char *>(Kel_Alloc(HeaderOffset(size) + sizeof(ValueHeader)));
    }
    *HeaderOf(block, size) = ValueHeader{1, nullptr};
    return block;
}

// Leaves "can't operation \"name1(name2)\": reason".  The message is built
// before the result is reset, so reason may be the result itself.
void VariableError(KelInterp *iPtr, const char *name1, const char *name2, const char *operation,
                   const char *reason)
{
    Kel_DString message;
    Kel_DStringInit(&message);
    Kel_DStringAppend(&message, "can't ", -1);
    Kel_DStringAppend(&message, operation, -1);
    Kel_DStringAppend(&message, " \"", -1);
    KelDStringAppendQuoted(&message, name1);
    if (name2 != nullptr) {
        Kel_DStringAppend(&message, "(", -1);
        KelDStringAppendQuoted(&message, name2);
        Kel_DStringAppend(&message, ")", -1);
    }
    Kel_DStringAppend(&message, "\": ", -1);
    KelDStringAppendQuoted(&message, reason);
    Kel_DStringResult(Pub(iPtr), &message);
}

inline Kel_HashTable *CurrentTable(KelInterp *iPtr, int flags)
{
    if ((flags & KEL_GLOBAL_ONLY) || iPtr->variableFrame == nullptr) {
        return &iPtr->globals;
    }
    return &iPtr->variableFrame->localVariables;
}

// The frame whose locals a lookup with flags goes to, when it keeps some
// in slots; else NULL (the table of CurrentTable holds them all).
inline KelCallFrame *SlotFrame(KelInterp *iPtr, int flags)
{
    KelCallFrame *frame = iPtr->variableFrame;
    return !(flags & KEL_GLOBAL_ONLY) && frame != nullptr && frame->slotMap != nullptr ? frame
                                                                                       : nullptr;
}

// A variable that has just had a trace added or become an array: when it
// is a local in a slot, its frame's deletion can no longer take its locals
// plainly (KelDeleteFrameVars).
inline void NoteUnusualLocal(const KelVar *var)
{
    if (var->slotFrame != nullptr) {
        var->slotFrame->unusualLocals = 1;
    }
}

// Enters the slots' variables in the frame's table, in the order they were
// made: the table becomes what it would have been all along.
void MakeTable(KelCallFrame *frame)
{
    // A frame with slots starts its table only now (KelInitFrameVars).
    Kel_InitHashTable(&frame->localVariables, KEL_STRING_KEYS);
    for (int i = 0; i < frame->orderCount; i++) {
        int slot = frame->order[i];
        KelVar *var = frame->slots[slot];
        int isNew;
        Kel_HashEntry *e =
            Kel_CreateHashEntry(&frame->localVariables, frame->slotMap->names[slot], &isNew);
        Kel_SetHashValue(e, var);
        var->entry = e;
    }
    frame->tableMade = 1;
}

// The local name of a frame with slots (links not followed), or NULL.
KelVar *FindLocal(KelCallFrame *frame, const char *name)
{
    int slot = KelSlotOf(frame->slotMap, name);
    if (slot >= 0) {
        return frame->slots[slot];
    }
    if (!frame->tableMade) {
        return nullptr;
    }
    Kel_HashEntry *e = Kel_FindHashEntry(&frame->localVariables, name);
    return e != nullptr ? static_cast<KelVar *>(Kel_GetHashValue(e)) : nullptr;
}

// Finds or makes the variable name1 of the current table (links not followed).
inline KelVar *CreateVariable(KelInterp *iPtr, const char *name1, int flags)
{
    int isNew;
    if (KelCallFrame *frame = SlotFrame(iPtr, flags)) {
        return KelCreateLocal(iPtr, frame, name1, &isNew);
    }
    Kel_HashEntry *e = Kel_CreateHashEntry(CurrentTable(iPtr, flags), name1, &isNew);
    if (isNew) {
        Kel_SetHashValue(e, NewVariable(iPtr, e));
    }
    return static_cast<KelVar *>(Kel_GetHashValue(e));
}

// The variable name1 of the current table (links not followed), or NULL.
inline KelVar *LookUpVariable(KelInterp *iPtr, const char *name1, int flags)
{
    if (KelCallFrame *frame = SlotFrame(iPtr, flags)) {
        return FindLocal(frame, name1);
    }
    Kel_HashEntry *e = Kel_FindHashEntry(CurrentTable(iPtr, flags), name1);
    return e != nullptr ? static_cast<KelVar *>(Kel_GetHashValue(e)) : nullptr;
}

// Finds (or with the create bits makes) the element name2 of var, the
// variable name1 with its links followed; the second half of FindVariable.
KelVar *FindElement(KelInterp *iPtr, KelVar *var, const char *name1, const char *name2, int flags,
                    const char *operation, int create, KelVar **arrayOut)
{
    if (var->flags & KELVAR_UNDEFINED) {
        if (!(create & kCreateVar)) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, operation, kNoSuchVar);
            }
            return nullptr;
        }
        if (var->entry == nullptr) {
            // An element of a deleted array, reached through a link: made an
            // array, it would outlive the links in no table.
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, operation, kDanglingElement);
            }
            return nullptr;
        }
        if (var->flags & KELVAR_ELEMENT) {
            // An undefined element reached through a link: no array holds
            // arrays.
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, operation, kNeedArray);
            }
            return nullptr;
        }
        var->flags = KELVAR_ARRAY;
        NoteUnusualLocal(var);
        var->value.table = static_cast<Kel_HashTable *>(Kel_Alloc(sizeof(Kel_HashTable)));
        Kel_InitHashTable(var->value.table, KEL_STRING_KEYS);
    } else if (!(var->flags & KELVAR_ARRAY)) {
        if (flags & KEL_LEAVE_ERR_MSG) {
            VariableError(iPtr, name1, name2, operation, kNeedArray);
        }
        return nullptr;
    }
    *arrayOut = var;
    Kel_HashEntry *e;
    if (create & kCreateElement) {
        int isNew;
        e = Kel_CreateHashEntry(var->value.table, name2, &isNew);
        if (isNew) {
            if (var->searches != nullptr) {
                KelDeleteArraySearches(var);
            }
            Kel_SetHashValue(e, NewElement(iPtr, e));
        }
    } else {
        e = Kel_FindHashEntry(var->value.table, name2);
        if (e == nullptr) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, operation, kNoSuchElement);
            }
            return nullptr;
        }
    }
    return static_cast<KelVar *>(Kel_GetHashValue(e));
}

// Finds (or with the create bits makes) the variable name1 or its element
// name2.  arrayOut receives the array when an element is found.  Errors are
// reported under KEL_LEAVE_ERR_MSG with the verb operation.  Inline: it is
// on the path of every variable read and write.
inline KelVar *FindVariable(KelInterp *iPtr, const char *name1, const char *name2, int flags,
                            const char *operation, int create, KelVar **arrayOut)
{
    *arrayOut = nullptr;
    KelVar *var;
    if (create & kCreateVar) {
        var = CreateVariable(iPtr, name1, flags);
    } else {
        var = LookUpVariable(iPtr, name1, flags);
        if (var == nullptr) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, operation, kNoSuchVar);
            }
            return nullptr;
        }
    }
    while (var->flags & KELVAR_LINK) {
        var = var->value.link;
    }
    if (name2 == nullptr) {
        return var;
    }
    return FindElement(iPtr, var, name1, name2, flags, operation, create, arrayOut);
}

// Runs the traces of array (when not NULL) and then of var whose flags
// share a bit with flags.  Returns the first error message, or NULL; errors
// of unset traces are ignored.  A variable's traces never run recursively.
// An unset passes the variable it unsets as unsetVar, and var is then the
// stand-by copy that holds its traces.
const char *RunVariableTraces(KelInterp *iPtr, KelVar *array, KelVar *var, const char *name1,
                              const char *name2, int flags, KelVar *unsetVar = nullptr)
{
    if (var->flags & KELVAR_TRACING) {
        return nullptr;
    }
    var->flags |= KELVAR_TRACING;
    var->refCount++;
    KelActiveTrace active;
    active.var = nullptr;
    active.nextTrace = nullptr;
    active.unsetVar = unsetVar;
    active.standBy = unsetVar != nullptr ? var : nullptr;
    active.next = iPtr->activeVarTraces;
    iPtr->activeVarTraces = &active;
    const char *result = nullptr;
    if (array != nullptr) {
        array->refCount++;
    }
    for (int pass = 0; pass < 2 && result == nullptr; pass++) {
        KelVar *traced = pass == 0 ? array : var;
        if (traced == nullptr) {
            continue;
        }
        if (pass == 1 && (flags & KEL_TRACE_UNSETS)) {
            flags |= KEL_TRACE_DESTROYED;
        }
        active.var = traced;
        for (KelVarTrace *trace = traced->traces; trace != nullptr; trace = active.nextTrace) {
            active.nextTrace = trace->next;
            if (!(trace->flags & flags)) {
                continue;
            }
            result = (*trace->proc)(trace->clientData, Pub(iPtr), name1, name2, flags);
            if (result != nullptr) {
                if (flags & KEL_TRACE_UNSETS) {
                    result = nullptr;
                } else {
                    break;
                }
            }
        }
    }
    if (array != nullptr) {
        array->refCount--;
    }
    var->flags &= ~KELVAR_TRACING;
    var->refCount--;
    iPtr->activeVarTraces = active.next;
    return result;
}

// Stops trace walks in progress that would call a trace of var next.
void StopActiveWalks(KelInterp *iPtr, KelVar *var)
{
    for (KelActiveTrace *a = iPtr->activeVarTraces; a != nullptr; a = a->next) {
        if (a->var == var) {
            a->nextTrace = nullptr;
        }
    }
}

// The link to the first trace of an unset's stand-by copy (walk a) that
// has not been called yet: all of them while the walk is on the array's
// traces, else those after the one running.  *link is NULL when none is
// left.
KelVarTrace **PendingUnsetTraces(KelActiveTrace *a)
{
    KelVarTrace **link = &a->standBy->traces;
    if (a->var == a->standBy) {
        while (*link != a->nextTrace) {
            link = &(*link)->next;
        }
    }
    return link;
}

// Calls visit with each trace of var, its own and then those that unsets of
// it in progress have yet to call (innermost unset first), until visit
// returns true.  Deleting a trace must find those too, or it would still
// run.
template <class Visit>
void VisitTraces(KelInterp *iPtr, KelVar *var, Visit visit)
{
    for (KelVarTrace **link = &var->traces; *link != nullptr; link = &(*link)->next) {
        if (visit(link)) {
            return;
        }
    }
    for (KelActiveTrace *a = iPtr->activeVarTraces; a != nullptr; a = a->next) {
        if (a->unsetVar != var) {
            continue;
        }
        for (KelVarTrace **link = PendingUnsetTraces(a); *link != nullptr;
             link = &(*link)->next) {
            if (visit(link)) {
                return;
            }
        }
    }
}

void FreeTraces(KelVarTrace *trace)
{
    while (trace != nullptr) {
        KelVarTrace *next = trace->next;
        Kel_Free(trace);
        trace = next;
    }
}

// Frees a scalar value block of size bytes (or keeps it for reuse), or
// hands it to the interpreter when the result points at it (as `set` leaves it).
void ReleaseValueBlock(KelInterp *iPtr, char *block, int size)
{
    ValueHeader *header = HeaderOf(block, size);
    if (block == iPtr->result && iPtr->freeProc == nullptr) {
        if (header->refs == 1) {
            iPtr->freeProc = KEL_DYNAMIC;
            KelFreeListIndex(header->list);
            header->list = nullptr;
            return;
        }
        // Others hold the block too: the result takes a copy of its own.
        Kel_SetResult(Pub(iPtr), block, KEL_VOLATILE);
    }
    if (--header->refs > 0) {
        return;
    }
    if (size == kMinValueSize && iPtr->spareValueBlockCount < kMaxSpares) {
        KelFreeListIndex(header->list);
        KeepSpareValueBlock(iPtr, block);
    } else {
        FreeBlock(block, header);
    }
}

// ReserveValue when the variable's block may not take the text as it is.
[[gnu::noinline]] void ReserveValueSlowly(KelInterp *iPtr, KelVar *var, size_t needed,
                                          bool appending)
{
    ValueHeader *header = nullptr;
    if (var->valueSize > 0) {
        header = HeaderOf(var->value.string, var->valueSize);
        if (header->refs == 1) {
            if (header->list != nullptr) {
                header->list = appending ? KelKeepListIndex(header->list,
                                                            static_cast<size_t>(var->valueLength))
                                         : (KelFreeListIndex(header->list), nullptr);
            }
            if (needed < static_cast<size_t>(var->valueSize)) {
                // The text changes in place.
                return;
            }
        }
    } else if (needed < kMinValueSize) {
        // A new text in the smallest block.
        var->value.string = NewValueBlock(iPtr, kMinValueSize);
        var->valueSize = kMinValueSize;
        return;
    }
    // Held by others too: the text moves to a block of its own size, or
    // grows as usual.
    size_t newSize = needed < static_cast<size_t>(var->valueSize)
                         ? static_cast<size_t>(var->valueSize)
                         : 2 * static_cast<size_t>(var->valueSize);
    if (newSize <= needed) {
        newSize = needed + 1;
    }
    if (newSize > kelMaxLength + 1) {
        newSize = kelMaxLength + 1;
    }
    if (newSize < kMinValueSize) {
        newSize = kMinValueSize;
    }
    char *block = var->value.string;
    if (header != nullptr && header->refs == 1 && block != iPtr->result) {
        // The variable's alone, and not the result's (which would keep the
        // old text): the block grows where it is, its header moved to its end.
        ValueHeader kept = *header;
        block = static_cast<char *>(
            Kel_Realloc(block, HeaderOffset(static_cast<int>(newSize)) + sizeof(ValueHeader)));
        *HeaderOf(block, static_cast<int>(newSize)) = kept;
        var->value.string = block;
        var->valueSize = static_cast<int>(newSize);
        return;
    }
    char *bigger = NewValueBlock(iPtr, static_cast<int>(newSize));
    if (var->valueSize > 0) {
        memcpy(bigger, block, static_cast<size_t>(var->valueLength));
        ReleaseValueBlock(iPtr, block, var->valueSize);
    }
    var->value.string = bigger;
    var->valueSize = static_cast<int>(newSize);
}

// Makes room in the scalar var's block for needed characters and a NUL,
// keeping its first valueLength characters.  needed is within the largest
// length, and so is the block: it doubles no further than that, in place
// (realloc, which can move a large block without copying it) when the
// variable alone holds it.  The list index of the text goes, unless the
// caller is appending: it writes only after the characters kept, so an
// index of no more than those stays valid (KelKeepListIndex).  A block the
// variable alone holds, with no index and room enough, is kept as it is.
[[gnu::noinline]] void ReserveValue(KelInterp *iPtr, KelVar *var, size_t needed,
                                    bool appending = false)
{
    if (needed < static_cast<size_t>(var->valueSize)) {
        const ValueHeader *header = HeaderOf(var->value.string, var->valueSize);
        if (header->refs == 1 && header->list == nullptr) {
            return;
        }
    }
    ReserveValueSlowly(iPtr, var, needed, appending);
}

// Whether var can take a text of length characters in its own block as it
// is: it alone holds the block, which was read into no list and is large
// enough (ReserveValue's first case, with nothing to do).  A variable
// written again in a loop mostly can.
inline bool WritesInPlace(const KelVar *var, size_t length)
{
    if (length >= static_cast<size_t>(var->valueSize)) {
        return false;
    }
    const ValueHeader *header = HeaderOf(var->value.string, var->valueSize);
    return header->refs == 1 && header->list == nullptr;
}

// Writes text after the valueLength characters var keeps (as a list
// element of elementFlags, after a separating blank where one is needed,
// when element is set); added is what it takes (strlen(text), or
// KelElementSpace's bytes).  The variable is defined afterwards.
inline void WriteAfterText(KelInterp *iPtr, KelVar *var, const char *text, size_t added,
                           bool element, int elementFlags)
{
    ReserveValue(iPtr, var, static_cast<size_t>(var->valueLength) + added, true);
    char *dst = var->value.string + var->valueLength;
    if (element) {
        if (KelNeedSpace(var->value.string, dst)) {
            *dst++ = ' ';
            var->valueLength++;
        }
        var->valueLength += Kel_ConvertElement(text, dst, elementFlags);
    } else {
        memcpy(dst, text, added + 1);
        var->valueLength += static_cast<int>(added);
    }
    var->flags &= ~KELVAR_UNDEFINED;
}

// Notes that a variable of table may have left it or become a link, so
// that compiled references look it up again.
inline void VariablesChanged(KelInterp *iPtr, const Kel_HashTable *table)
{
    variablesGone++;
    if (table == &iPtr->globals) {
        iPtr->globalsEpoch++;
    } else {
        iPtr->localsEpoch++;
    }
}

// Removes a variable's entry from its table (its frame's table is made
// first when it is in a slot, so that the table keeps its order).
void DeleteEntry(KelInterp *iPtr, KelVar *var)
{
    if (KelCallFrame *frame = var->slotFrame) {
        if (!frame->tableMade) {
            MakeTable(frame);
        }
        frame->slots[var->slot] = nullptr;
        var->slotFrame = nullptr;
    }
    VariablesChanged(iPtr, var->entry->table);
    Kel_DeleteHashEntry(var->entry);
}

// Removes an undefined, unreferenced, untraced variable from its table and frees it.
void DiscardOne(KelInterp *iPtr, KelVar *var)
{
    if (var != nullptr && (var->flags & KELVAR_UNDEFINED) && var->refCount == 0 &&
        var->traces == nullptr) {
        if (var->entry != nullptr) {
            DeleteEntry(iPtr, var);
        }
        FreeVariable(iPtr, var);
    }
}

// A link of table goes: its target loses a reference, and an undefined
// target nothing refers to any more goes too (unless it is in table, whose
// deletion frees it).
void ReleaseLinkTarget(KelInterp *iPtr, KelVar *var, const Kel_HashTable *table)
{
    KelVar *target = var->value.link;
    target->refCount--;
    if (target->refCount == 0 && (target->flags & KELVAR_UNDEFINED) &&
        target->traces == nullptr) {
        if (target->entry == nullptr) {
            FreeVariable(iPtr, target);
        } else if (target->entry->table != table) {
            DeleteEntry(iPtr, target);
            FreeVariable(iPtr, target);
        }
    }
    var->value.link = nullptr;
}

inline void DiscardVariable(KelInterp *iPtr, KelVar *var, KelVar *array)
{
    DiscardOne(iPtr, var);
    DiscardOne(iPtr, array);
}

// Empties table, calling visit with each entry before deleting it.  A
// visit may run traces, which may add entries to the table or remove
// others: each bucket's first entry is read afresh after every visit, and
// the walk goes round again while entries are left, so that every entry is
// visited once and none is left behind.
template <class Visit>
void EmptyTable(Kel_HashTable *table, Visit visit)
{
    while (table->entryCount > 0) {
        for (int bucket = 0; bucket < table->bucketCount; bucket++) {
            while (Kel_HashEntry *e = table->bucketArray[bucket]) {
                visit(e);
                Kel_DeleteHashEntry(e);
            }
        }
    }
}

// Deletes every element of array, running their unset traces, and the
// element table.
void DeleteArrayElements(KelInterp *iPtr, const char *arrayName, KelVar *array, int flags)
{
    KelDeleteArraySearches(array);
    variablesGone++;
    Kel_HashTable *table = array->value.table;
    EmptyTable(table, [&](Kel_HashEntry *e) {
        auto *element = static_cast<KelVar *>(Kel_GetHashValue(e));
        element->entry = nullptr;
        if (element->traces != nullptr) {
            element->flags &= ~KELVAR_TRACING;
            RunVariableTraces(iPtr, nullptr, element, arrayName, Kel_GetHashKey(table, e), flags);
            FreeTraces(element->traces);
            element->traces = nullptr;
            StopActiveWalks(iPtr, element);
        }
        if (!(element->flags & (KELVAR_ARRAY | KELVAR_LINK)) && element->valueSize > 0) {
            ReleaseValueBlock(iPtr, element->value.string, element->valueSize);
        }
        element->valueSize = 0;
        element->valueLength = 0;
        element->value.string = nullptr;
        element->flags = KELVAR_UNDEFINED;
        if (element->refCount == 0) {
            FreeVariable(iPtr, element);
        }
    });
    Kel_DeleteHashTable(table);
    Kel_Free(table);
    array->value.table = nullptr;
}

const char *GetVar(KelInterp *iPtr, const char *name1, const char *name2, int flags)
{
    KelVar *array;
    KelVar *var = FindVariable(iPtr, name1, name2, flags, "read", kCreateElement, &array);
    if (var == nullptr) {
        return nullptr;
    }
    if (var->traces != nullptr || (array != nullptr && array->traces != nullptr)) {
        const char *message = RunVariableTraces(iPtr, array, var, name1, name2,
                                                (flags & KEL_GLOBAL_ONLY) | KEL_TRACE_READS);
        if (message != nullptr) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, "read", message);
            }
            DiscardVariable(iPtr, var, array);
            return nullptr;
        }
    }
    if (!(var->flags & (KELVAR_UNDEFINED | KELVAR_ARRAY | KELVAR_LINK))) {
        return KelVarText(var);
    }
    if (flags & KEL_LEAVE_ERR_MSG) {
        const char *reason = kNoSuchVar;
        if ((var->flags & KELVAR_UNDEFINED) && array != nullptr &&
            !(array->flags & KELVAR_UNDEFINED)) {
            reason = kNoSuchElement;
        } else if (var->flags & KELVAR_ARRAY) {
            reason = kIsArray;
        }
        VariableError(iPtr, name1, name2, "read", reason);
    }
    DiscardVariable(iPtr, var, array);
    return nullptr;
}

// The variable name1 (element name2) found or made for a write, or NULL
// with the reason under KEL_LEAVE_ERR_MSG: an element of a deleted array
// (reached through a link) and an array take no value.
inline KelVar *FindWritable(KelInterp *iPtr, const char *name1, const char *name2, int flags,
                            KelVar **arrayOut)
{
    KelVar *var = FindVariable(iPtr, name1, name2, flags, "set", kCreateVar | kCreateElement,
                               arrayOut);
    if (var == nullptr) {
        return nullptr;
    }
    const char *reason = var->entry == nullptr        ? kDanglingElement
                         : (var->flags & KELVAR_ARRAY) ? kIsArray
                                                       : nullptr;
    if (reason != nullptr) {
        if (flags & KEL_LEAVE_ERR_MSG) {
            VariableError(iPtr, name1, name2, "set", reason);
        }
        return nullptr;
    }
    return var;
}

// Kel_SetVar2; held, when not NULL, is newValue as a held text, whose
// block the variable shares when the text replaces its value and
// KelSharesHeld says so.  Inline, so that a caller without a held text has
// none of its steps.
[[gnu::always_inline]] inline const char *SetVar(KelInterp *iPtr, const char *name1,
                                                 const char *name2, const char *newValue,
                                                 int flags, const KelHeldText *held = nullptr)
{
    KelVar *array;
    KelVar *var = FindWritable(iPtr, name1, name2, flags, &array);
    if (var == nullptr) {
        return nullptr;
    }
    if ((flags & KEL_APPEND_VALUE) &&
        (var->traces != nullptr || (array != nullptr && array->traces != nullptr))) {
        const char *message = RunVariableTraces(iPtr, array, var, name1, name2,
                                                (flags & KEL_GLOBAL_ONLY) | KEL_TRACE_READS);
        if (message != nullptr) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, "read", message);
            }
            DiscardVariable(iPtr, var, array);
            return nullptr;
        }
        if (var->entry == nullptr) {
            // The read traces deleted the element's array: the element goes,
            // and the value is written where the name leads now, as to a
            // variable the traces unset.
            DiscardVariable(iPtr, var, array);
            var = FindWritable(iPtr, name1, name2, flags, &array);
            if (var == nullptr) {
                return nullptr;
            }
        } else if (var->flags & KELVAR_ARRAY) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, "set", kIsArray);
            }
            return nullptr;
        }
    }
    if (newValue == nullptr) {
        newValue = "";
    }
    if ((flags & KEL_APPEND_VALUE) && (var->flags & KELVAR_TEXT_PENDING)) {
        KelMakePendingText(var);
    }
    size_t used = (!(flags & KEL_APPEND_VALUE) || (var->flags & KELVAR_UNDEFINED))
                      ? 0
                      : static_cast<size_t>(var->valueLength);
    int elementFlags = 0;
    size_t added = (flags & KEL_LIST_ELEMENT) ? KelElementSpace(newValue, used, &elementFlags)
                   : held != nullptr          ? static_cast<size_t>(held->length)
                                              : strlen(newValue);
    if (!KelLengthFits(used + added)) {
        if (flags & KEL_LEAVE_ERR_MSG) {
            VariableError(iPtr, name1, name2, "set", "string too long");
        }
        DiscardVariable(iPtr, var, array);
        return nullptr;
    }
    var->valueLength = static_cast<int>(used);
    var->numberKind = KELVAR_NUMBER_NONE;
    var->flags &= ~KELVAR_TEXT_PENDING;

    if (held != nullptr && used == 0 && !(flags & KEL_LIST_ELEMENT) && KelSharesHeld(held)) {
        KelSetPlainHeld(iPtr, var, held);
    } else {
        // A value that lies inside the variable's own block is copied first.
        char *block = var->valueSize > 0 ? var->value.string : nullptr;
        alignas(KelTextCopy) unsigned char copySpace[sizeof(KelTextCopy)];
        KelTextCopy *copy = nullptr;
        if (block != nullptr && newValue >= block && newValue < block + var->valueSize) {
            copy = new (copySpace) KelTextCopy(newValue, strlen(newValue));
            newValue = copy->get();
        }
        WriteAfterText(iPtr, var, newValue, added, (flags & KEL_LIST_ELEMENT) != 0, elementFlags);
        if (copy != nullptr) {
            copy->~KelTextCopy();
        }
    }

    if (var->traces != nullptr || (array != nullptr && array->traces != nullptr)) {
        const char *message = RunVariableTraces(iPtr, array, var, name1, name2,
                                                (flags & KEL_GLOBAL_ONLY) | KEL_TRACE_WRITES);
        if (message != nullptr) {
            if (flags & KEL_LEAVE_ERR_MSG) {
                VariableError(iPtr, name1, name2, "set", message);
            }
            DiscardVariable(iPtr, var, array);
            return nullptr;
        }
        if (var->flags & KELVAR_UNDEFINED) {
            // The traces unset it (or its array): it goes once nothing
            // refers to it, as an unset leaves it.
            DiscardVariable(iPtr, var, array);
            return "";
        }
    }
    if (var->flags & (KELVAR_ARRAY | KELVAR_LINK | KELVAR_UNDEFINED)) {
        return "";
    }
    return var->value.string;
}

int UnsetVar(KelInterp *iPtr, const char *name1, const char *name2, int flags)
{
    KelVar *array;
    KelVar *var = FindVariable(iPtr, name1, name2, flags, "unset", 0, &array);
    if (var == nullptr) {
        return KEL_ERROR;
    }
    int result = (var->flags & KELVAR_UNDEFINED) ? KEL_ERROR : KEL_OK;
    if (array != nullptr && array->searches != nullptr) {
        KelDeleteArraySearches(array);
    }

    // Trace procedures see the variable as not existing (and may set it again).
    KelVar standBy = *var;
    var->valueSize = 0;
    var->valueLength = 0;
    var->value.string = nullptr;
    var->flags = KELVAR_UNDEFINED | (var->flags & KELVAR_ELEMENT);
    var->traces = nullptr;
    var->searches = nullptr;

    // The record stays referenced until the element traces of an array have
    // run too: a trace that links to the variable and returns (global,
    // upvar) must not free it while this unset still holds it.
    var->refCount++;
    if (standBy.traces != nullptr || (array != nullptr && array->traces != nullptr)) {
        standBy.flags &= ~KELVAR_TRACING;
        RunVariableTraces(iPtr, array, &standBy, name1, name2,
                          (flags & KEL_GLOBAL_ONLY) | KEL_TRACE_UNSETS, var);
        FreeTraces(standBy.traces);
        StopActiveWalks(iPtr, var);
    }
    if (standBy.flags & KELVAR_ARRAY) {
        DeleteArrayElements(iPtr, name1, &standBy, (flags & KEL_GLOBAL_ONLY) | KEL_TRACE_UNSETS);
    } else if (!(standBy.flags & KELVAR_LINK) && standBy.valueSize > 0) {
        ReleaseValueBlock(iPtr, standBy.value.string, standBy.valueSize);
    }
    var->refCount--;
    if (result == KEL_ERROR && (flags & KEL_LEAVE_ERR_MSG)) {
        VariableError(iPtr, name1, name2, "unset", name2 != nullptr ? kNoSuchElement : kNoSuchVar);
    }
    DiscardVariable(iPtr, var, array);
    return result;
}

}  // namespace

extern "C" {

// Reads a variable; returns its text (owned by the variable, valid until it
// changes) or NULL.
const char *Kel_GetVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags)
{
    VarName name(name1, name2, flags);
    return GetVar(reinterpret_cast<KelInterp *>(interp), name.name1, name.name2, flags);
}

const char *Kel_GetVar(Kel_Interp *interp, const char *name, int flags)
{
    return Kel_GetVar2(interp, name, nullptr, flags | KEL_PARSE_PART1);
}

// Writes (or appends to) a variable, creating it; returns the new text or NULL.
const char *Kel_SetVar2(Kel_Interp *interp, const char *name1, const char *name2,
                        const char *newValue, int flags)
{
    VarName name(name1, name2, flags);
    return SetVar(reinterpret_cast<KelInterp *>(interp), name.name1, name.name2, newValue, flags);
}

const char *Kel_SetVar(Kel_Interp *interp, const char *name, const char *newValue, int flags)
{
    return Kel_SetVar2(interp, name, nullptr, newValue, flags | KEL_PARSE_PART1);
}

// Removes a variable, running its unset traces; KEL_ERROR when it did not exist.
int Kel_UnsetVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags)
{
    VarName name(name1, name2, flags);
    return UnsetVar(reinterpret_cast<KelInterp *>(interp), name.name1, name.name2, flags);
}

const char *KelSetVarHeld(Kel_Interp *interp, const char *name1, const KelHeldText *held,
                          int flags)
{
    VarName name(name1, nullptr, flags);
    return SetVar(reinterpret_cast<KelInterp *>(interp), name.name1, name.name2, held->text, flags,
                  held);
}

int Kel_UnsetVar(Kel_Interp *interp, const char *name, int flags)
{
    return Kel_UnsetVar2(interp, name, nullptr, flags | KEL_PARSE_PART1);
}

// Adds a trace (newest first), creating the variable undefined when missing.
int Kel_TraceVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                  Kel_VarTraceProc *proc, ClientData clientData)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    VarName name(name1, name2, flags);
    KelVar *array;
    KelVar *var = FindVariable(iPtr, name.name1, name.name2, flags | KEL_LEAVE_ERR_MSG, "trace",
                               kCreateVar | kCreateElement, &array);
    if (var == nullptr) {
        return KEL_ERROR;
    }
    if (var->entry == nullptr) {
        // An element of a deleted array, reached through a link: its traces
        // would keep it after the last link.
        VariableError(iPtr, name.name1, name.name2, "trace", kDanglingElement);
        return KEL_ERROR;
    }
    auto *trace = static_cast<KelVarTrace *>(Kel_Alloc(sizeof(KelVarTrace)));
    *trace = KelVarTrace{proc, clientData,
                         flags & (KEL_TRACE_READS | KEL_TRACE_WRITES | KEL_TRACE_UNSETS),
                         var->traces};
    var->traces = trace;
    NoteUnusualLocal(var);
    return KEL_OK;
}

int Kel_TraceVar(Kel_Interp *interp, const char *name, int flags, Kel_VarTraceProc *proc,
                 ClientData clientData)
{
    return Kel_TraceVar2(interp, name, nullptr, flags | KEL_PARSE_PART1, proc, clientData);
}

// Removes the first trace with this procedure, operations and data.
void Kel_UntraceVar2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                     Kel_VarTraceProc *proc, ClientData clientData)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    VarName name(name1, name2, flags);
    KelVar *array;
    KelVar *var = FindVariable(iPtr, name.name1, name.name2, flags & KEL_GLOBAL_ONLY, "unset", 0,
                               &array);
    if (var == nullptr) {
        return;
    }
    int operations = flags & (KEL_TRACE_READS | KEL_TRACE_WRITES | KEL_TRACE_UNSETS);
    VisitTraces(iPtr, var, [&](KelVarTrace **link) {
        KelVarTrace *trace = *link;
        if (trace->proc != proc || trace->flags != operations || trace->clientData != clientData) {
            return false;
        }
        *link = trace->next;
        for (KelActiveTrace *a = iPtr->activeVarTraces; a != nullptr; a = a->next) {
            if (a->nextTrace == trace) {
                a->nextTrace = trace->next;
            }
        }
        Kel_Free(trace);
        return true;
    });
    DiscardOne(iPtr, var);
}

void Kel_UntraceVar(Kel_Interp *interp, const char *name, int flags, Kel_VarTraceProc *proc,
                    ClientData clientData)
{
    Kel_UntraceVar2(interp, name, nullptr, flags | KEL_PARSE_PART1, proc, clientData);
}

// The clientData of the next trace with proc after the one holding
// prevClientData (the first when prevClientData is NULL), or NULL.
ClientData Kel_VarTraceInfo2(Kel_Interp *interp, const char *name1, const char *name2, int flags,
                             Kel_VarTraceProc *proc, ClientData prevClientData)
{
    VarName name(name1, name2, flags);
    KelVar *array;
    KelVar *var = FindVariable(reinterpret_cast<KelInterp *>(interp), name.name1, name.name2,
                               flags & KEL_GLOBAL_ONLY, "trace", 0, &array);
    if (var == nullptr) {
        return nullptr;
    }
    bool afterPrev = prevClientData == nullptr;
    ClientData found = nullptr;
    VisitTraces(reinterpret_cast<KelInterp *>(interp), var, [&](KelVarTrace **link) {
        KelVarTrace *trace = *link;
        if (trace->proc != proc) {
            return false;
        }
        if (!afterPrev) {
            afterPrev = trace->clientData == prevClientData;
            return false;
        }
        found = trace->clientData;
        return true;
    });
    return found;
}

ClientData Kel_VarTraceInfo(Kel_Interp *interp, const char *name, int flags,
                            Kel_VarTraceProc *proc, ClientData prevClientData)
{
    return Kel_VarTraceInfo2(interp, name, nullptr, flags | KEL_PARSE_PART1, proc,
                             prevClientData);
}

// The variable name1 of the current frame (no element parsing, no traces),
// with a link followed; NULL when missing.
KelVar *KelLookupVar(KelInterp *iPtr, const char *name1)
{
    KelVar *var = LookUpVariable(iPtr, name1, 0);
    if (var == nullptr) {
        return nullptr;
    }
    while (var->flags & KELVAR_LINK) {
        var = var->value.link;
    }
    return var;
}

uint64_t KelNewSerial(void)
{
    static uint64_t last = 0;
    return ++last;
}

namespace {

// A frame's serial, given at the first lookup that asks for it: most calls
// find every variable in a slot and never need one.
inline uint64_t FrameSerial(KelCallFrame *frame)
{
    if (frame->serial == 0) {
        frame->serial = KelNewSerial();
    }
    return frame->serial;
}

}  // namespace

// KelLookupVar through a compiled reference's cache.
KelVar *KelLookUpCachedVar(KelInterp *iPtr, KelVarCache *cache, const char *name)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame != nullptr && frame->slotMap != nullptr && cache->map == frame->slotMap) {
        KelVar *var = frame->slots[cache->slot];
        while (var != nullptr && (var->flags & KELVAR_LINK)) {
            var = var->value.link;
        }
        return var;
    }
    uint64_t serial = frame != nullptr ? FrameSerial(frame) : iPtr->serial;
    uint64_t epoch = frame != nullptr ? iPtr->localsEpoch : iPtr->globalsEpoch;
    if (cache->serial == serial && cache->epoch == epoch) {
        return cache->var;
    }
    if (frame != nullptr && frame->slotMap != nullptr) {
        int slot = KelSlotOf(frame->slotMap, name);
        if (slot >= 0) {
            cache->map = frame->slotMap;
            cache->slot = slot;
            return KelLookUpCachedVar(iPtr, cache, name);
        }
    }
    KelVar *var = KelLookupVar(iPtr, name);
    if (var != nullptr) {
        cache->serial = serial;
        cache->epoch = epoch;
        cache->var = var;
    }
    return var;
}

namespace {

// A variable name split as VarName splits it, without copying: kind
// Element when it names an element, whose array name is the arrayLength
// characters at name and whose index the indexLength characters at index;
// Long for an element whose array name is too long for the interpreter's
// remembered one (the general calls then take it).
struct SplitName {
    enum Kind { Scalar, Element, Long } kind;
    const char *name;
    size_t arrayLength;
    const char *index;
    size_t indexLength;
};

void Split(const char *name, SplitName *out)
{
    out->kind = SplitName::Scalar;
    size_t length;
    const char *open = ElementOpen(name, &length);
    if (open == nullptr) {
        return;
    }
    out->name = name;
    out->arrayLength = static_cast<size_t>(open - name);
    if (out->arrayLength >= sizeof(KelInterp::elementArrayName)) {
        out->kind = SplitName::Long;
        return;
    }
    out->index = open + 1;
    out->indexLength = length - out->arrayLength - 2;
    out->kind = SplitName::Element;
}

// Whether the first length characters of a and b are the same: compared
// inline, since array names are mostly short.
inline bool SameStart(const char *a, const char *b, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// var when it is a defined array without traces; else NULL.
inline KelVar *PlainArrayOf(KelVar *var)
{
    if (var == nullptr || var->traces != nullptr ||
        (var->flags & (KELVAR_UNDEFINED | KELVAR_ARRAY)) != KELVAR_ARRAY) {
        return nullptr;
    }
    return var;
}

// The array of the current frame that the element name parts names (links
// followed) when it is a defined array without traces; else NULL.  Outside
// frames with slots the array is found through a cache kept with the
// interpreter for the array name used last.  A frame with slots is looked
// up directly (cheap there): a slot remembered by the interpreter could
// outlive its slot map and meet another map at the same address.
KelVar *PlainArray(KelInterp *iPtr, const SplitName &parts)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame != nullptr && frame->slotMap != nullptr) {
        KelTextCopy name(parts.name, parts.arrayLength);
        return PlainArrayOf(KelLookupVar(iPtr, name.get()));
    }
    char *known = iPtr->elementArrayName;
    size_t length = parts.arrayLength;
    if (known[length] != '\0' || !SameStart(known, parts.name, length)) {
        memcpy(known, parts.name, length);
        known[length] = '\0';
        iPtr->elementArraySerial = 0;
    }
    uint64_t serial = frame != nullptr ? FrameSerial(frame) : iPtr->serial;
    uint64_t epoch = frame != nullptr ? iPtr->localsEpoch : iPtr->globalsEpoch;
    if (iPtr->elementArraySerial == serial && iPtr->elementArrayEpoch == epoch) {
        return PlainArrayOf(iPtr->elementArray);
    }
    KelVar *var = KelLookupVar(iPtr, known);
    if (var != nullptr) {
        iPtr->elementArraySerial = serial;
        iPtr->elementArrayEpoch = epoch;
        iPtr->elementArray = var;
    }
    return PlainArrayOf(var);
}

// Whether a variable reads and writes without running anything: a defined
// scalar in a table, without traces.
inline bool IsPlain(const KelVar *var)
{
    return KelReadsPlainly(var) && var->entry != nullptr;
}

// The frame serial and variable epoch a remembered array or element of the
// current frame is valid for; false in a frame with slots (looked up
// directly there, see PlainArray).
inline bool RememberingFrame(KelInterp *iPtr, uint64_t *serial, uint64_t *epoch)
{
    KelCallFrame *frame = iPtr->variableFrame;
    if (frame == nullptr) {
        *serial = iPtr->serial;
        *epoch = iPtr->globalsEpoch;
        return true;
    }
    *serial = FrameSerial(frame);
    *epoch = iPtr->localsEpoch;
    return frame->slotMap == nullptr;
}

// What the element name KelPlainScalar found last tells of a name: the
// element itself when the name is that name, else its array when the name
// names another element of it (then parts is the name split).
struct Remembered {
    KelVar *element = nullptr;
    KelVar *array = nullptr;
    SplitName parts;
};

// Looks name up against the element name remembered (the same frame, no
// variable gone since), reading it once: false when that tells nothing
// (the general lookup then takes the name).  The element and its array
// must still be plain.
inline bool LookUpRemembered(KelInterp *iPtr, const char *name, Remembered *out)
{
    uint64_t serial;
    uint64_t epoch;
    if (iPtr->elementStamp != variablesGone || !RememberingFrame(iPtr, &serial, &epoch) ||
        iPtr->elementSerial != serial || iPtr->elementEpoch != epoch) {
        return false;
    }
    const char *known = iPtr->elementName;
    size_t knownLength = iPtr->elementNameLength;
    size_t same = 0;
    while (same < knownLength && name[same] == known[same]) {
        same++;
    }
    size_t open = iPtr->elementOpenAt;
    if (same <= open) {
        return false;
    }
    // The array name and "(" are the remembered one's, so is the array.
    KelVar *array = PlainArrayOf(iPtr->elementOwner);
    if (array == nullptr) {
        return false;
    }
    if (same == knownLength && name[same] == '\0') {
        KelVar *element = iPtr->elementVar;
        if (!IsPlain(element)) {
            return false;
        }
        out->element = element;
        out->array = array;
        return true;
    }
    size_t length = same + strlen(name + same);
    if (name[length - 1] != ')' || length - 1 == open) {
        return false;
    }
    out->array = array;
    out->parts = {SplitName::Element, name, open, name + open + 1, length - open - 2};
    return true;
}

// Remembers element, plain, of array as what the element name parts names.
inline void RememberElement(KelInterp *iPtr, const SplitName &parts, KelVar *array,
                            KelVar *element)
{
    size_t length = parts.arrayLength + parts.indexLength + 2;
    uint64_t serial;
    uint64_t epoch;
    if (length > sizeof(iPtr->elementName) || !RememberingFrame(iPtr, &serial, &epoch)) {
        return;
    }
    memcpy(iPtr->elementName, parts.name, length);
    iPtr->elementNameLength = length;
    iPtr->elementOpenAt = parts.arrayLength;
    iPtr->elementSerial = serial;
    iPtr->elementEpoch = epoch;
    iPtr->elementStamp = variablesGone;
    iPtr->elementOwner = array;
    iPtr->elementVar = element;
}

// The element of array, a plain array, at the length characters at index
// when it is plain; else NULL, with *missing (when given) set when the
// array has no such element and no searches.
inline KelVar *ElementOf(KelVar *array, const char *index, size_t length, bool *missing)
{
    Kel_HashEntry *e = KelFindStringKey(array->value.table, index, length);
    if (e == nullptr) {
        if (missing != nullptr) {
            *missing = array->searches == nullptr;
        }
        return nullptr;
    }
    auto *element = static_cast<KelVar *>(Kel_GetHashValue(e));
    return IsPlain(element) ? element : nullptr;
}

// KelPlainScalar of the element name parts of array, a plain array.
KelVar *PlainElement(KelInterp *iPtr, const SplitName &parts, KelVar *array, bool *missing)
{
    KelVar *element = ElementOf(array, parts.index, parts.indexLength, missing);
    if (element != nullptr) {
        RememberElement(iPtr, parts, array, element);
    }
    return element;
}

// KelPlainElementToSet of the element at the length characters at index
// of array, a plain array.
KelVar *ElementToSet(KelInterp *iPtr, KelVar *array, const char *index, size_t length)
{
    if (array->searches != nullptr) {
        return nullptr;
    }
    int isNew;
    Kel_HashEntry *e = KelCreateStringKey(array->value.table, index, length, &isNew);
    if (!isNew) {
        auto *element = static_cast<KelVar *>(Kel_GetHashValue(e));
        return IsPlain(element) ? element : nullptr;
    }
    KelVar *element = NewElement(iPtr, e);
    Kel_SetHashValue(e, element);
    return element;
}

// Appends text to the used characters of var's text as a list element,
// when the quoting writes it as it stands or in braces (KelSimpleElementForm):
// one pass over it to see which, one copy.  NULL, with nothing changed,
// when it is some other text, lies in var's block or would pass the largest
// length (KelAppendPlainValue then takes it).
const char *AppendSimpleElement(KelInterp *iPtr, KelVar *var, const char *text, size_t used)
{
    size_t length;
    unsigned char seen = KelListClassesOf(text, &length);
    KelSimpleForm form = length > 0 ? KelSimpleElementForm(seen, *text) : kSimpleNot;
    size_t added = 1 + length + (form == kSimpleBraced ? 2 : 0);
    char *block = var->valueSize > 0 ? var->value.string : nullptr;
    if (form == kSimpleNot || !KelLengthFits(used + added) ||
        (block != nullptr && text >= block && text < block + var->valueSize)) {
        return nullptr;
    }
    var->valueLength = static_cast<int>(used);
    var->numberKind = KELVAR_NUMBER_NONE;
    ReserveValue(iPtr, var, used + added, true);
    char *start = var->value.string;
    char *dst = start + used;
    if (KelNeedSpace(start, dst)) {
        *dst++ = ' ';
    }
    if (form == kSimpleBraced) {
        *dst++ = '{';
    }
    memcpy(dst, text, length);
    dst += length;
    if (form == kSimpleBraced) {
        *dst++ = '}';
    }
    *dst = '\0';
    var->valueLength = static_cast<int>(dst - start);
    var->flags &= ~KELVAR_UNDEFINED;
    return start;
}

}  // namespace

// The variable name (a scalar, or an element "array(index)" of an array
// without traces) of the current frame, links followed, when it has a
// value and no traces: then reading and writing it runs nothing else, and
// a command that does both may look it up once.  NULL in every other case;
// *missing (when given) is then set when name is an element an array
// without traces and searches does not have, so that reading it would run
// nothing and fail.
KelVar *KelPlainScalar(KelInterp *iPtr, const char *name, bool *missing)
{
    Remembered known;
    if (LookUpRemembered(iPtr, name, &known)) {
        return known.element != nullptr ? known.element
                                        : PlainElement(iPtr, known.parts, known.array, missing);
    }
    SplitName parts;
    Split(name, &parts);
    if (parts.kind == SplitName::Long) {
        return nullptr;
    }
    if (parts.kind == SplitName::Element) {
        KelVar *array = PlainArray(iPtr, parts);
        return array != nullptr ? PlainElement(iPtr, parts, array, missing) : nullptr;
    }
    KelVar *var = KelLookupVar(iPtr, name);
    return var != nullptr && IsPlain(var) ? var : nullptr;
}

// The element that name names when setting it runs nothing: an element of
// a defined array without traces or searches, which is either plain
// (KelPlainScalar) or missing, in which case it is made (undefined), when a
// value of valueLength characters fits.  NULL otherwise,
// with nothing changed; the general calls then take the name.
KelVar *KelPlainElementToSet(KelInterp *iPtr, const char *name, size_t valueLength)
{
    if (!KelLengthFits(valueLength)) {
        return nullptr;
    }
    Remembered known;
    SplitName &parts = known.parts;
    KelVar *array;
    if (LookUpRemembered(iPtr, name, &known)) {
        if (known.element != nullptr) {
            return known.array->searches == nullptr ? known.element : nullptr;
        }
        array = known.array;
    } else {
        Split(name, &parts);
        if (parts.kind != SplitName::Element) {
            return nullptr;
        }
        array = PlainArray(iPtr, parts);
        if (array == nullptr) {
            return nullptr;
        }
    }
    return ElementToSet(iPtr, array, parts.index, parts.indexLength);
}

KelVar *KelCachedArray(KelInterp *iPtr, KelVarCache *cache, const char *name, size_t length)
{
    // KelCachedVar's answer outside procedures, before the name is needed.
    if (iPtr->variableFrame == nullptr && cache->serial == iPtr->serial &&
        cache->epoch == iPtr->globalsEpoch) {
        return PlainArrayOf(cache->var);
    }
    char copy[sizeof(iPtr->elementArrayName)];
    memcpy(copy, name, length);
    copy[length] = '\0';
    return PlainArrayOf(KelCachedVar(iPtr, cache, copy));
}

KelVar *KelArrayElement(KelVar *array, const char *index, size_t length, bool *missing)
{
    return ElementOf(array, index, length, missing);
}

KelVar *KelArrayElementToSet(KelInterp *iPtr, KelVar *array, const char *index, size_t length,
                             size_t valueLength)
{
    return KelLengthFits(valueLength) ? ElementToSet(iPtr, array, index, length) : nullptr;
}

// Unsets the element that name names when that runs nothing: a plain
// element (KelPlainScalar) of an array without searches.  Returns whether
// it did; when not, nothing has changed.
bool KelUnsetPlainElement(KelInterp *iPtr, const char *name)
{
    SplitName parts;
    Split(name, &parts);
    if (parts.kind != SplitName::Element) {
        return false;
    }
    KelVar *array = PlainArray(iPtr, parts);
    if (array == nullptr || array->searches != nullptr) {
        return false;
    }
    Kel_HashEntry *e = KelFindStringKey(array->value.table, parts.index, parts.indexLength);
    if (e == nullptr) {
        return false;
    }
    auto *var = static_cast<KelVar *>(Kel_GetHashValue(e));
    if (!IsPlain(var)) {
        return false;
    }
    char *block = var->valueSize > 0 ? var->value.string : nullptr;
    int size = var->valueSize;
    var->valueSize = 0;
    var->valueLength = 0;
    var->value.string = nullptr;
    var->flags = KELVAR_UNDEFINED | (var->flags & KELVAR_ELEMENT);
    var->searches = nullptr;
    if (block != nullptr) {
        ReleaseValueBlock(iPtr, block, size);
    }
    DiscardOne(iPtr, var);
    return true;
}

// Replaces the value of a variable from KelPlainScalar with text, which
// must not lie in the variable's own block; returns the variable's new text.
const char *KelReplaceValue(KelInterp *iPtr, KelVar *var, const char *text)
{
    size_t length = KelCheckLength(strlen(text));
    var->valueLength = 0;
    var->numberKind = KELVAR_NUMBER_NONE;
    var->flags &= ~KELVAR_TEXT_PENDING;
    if (!WritesInPlace(var, length)) {
        ReserveValue(iPtr, var, length);
    }
    memcpy(var->value.string, text, length + 1);
    var->valueLength = static_cast<int>(length);
    return var->value.string;
}

// Sets a variable that is (or may become) a scalar and has no traces, as
// Kel_SetVar2 would: the same storage, the same text.  NULL, with nothing
// changed, when the text would pass the largest length (the caller then
// takes the general call, which reports it).
const char *KelSetPlainValue(KelInterp *iPtr, KelVar *var, const char *text)
{
    return KelSetPlainText(iPtr, var, text, strlen(text));
}

// KelSetPlainValue of the length bytes at text, which need no NUL after them.
const char *KelSetPlainText(KelInterp *iPtr, KelVar *var, const char *text, size_t length)
{
    if (!KelLengthFits(length)) {
        return nullptr;
    }
    char *block = var->valueSize > 0 ? var->value.string : nullptr;
    if (block != nullptr && text >= block && text < block + var->valueSize) {
        KelTextCopy copy(text, length);
        return KelSetPlainText(iPtr, var, copy.get(), length);
    }
    var->valueLength = 0;
    var->numberKind = KELVAR_NUMBER_NONE;
    var->flags &= ~KELVAR_TEXT_PENDING;
    if (!WritesInPlace(var, length)) {
        ReserveValue(iPtr, var, length);
    }
    memcpy(var->value.string, text, length);
    var->value.string[length] = '\0';
    var->valueLength = static_cast<int>(length);
    var->flags &= ~KELVAR_UNDEFINED;
    return var->value.string;
}

namespace {

// Appends to var's text, of which it keeps the first used characters, the
// added characters at text, which lie in its block (`append s $s` gives
// them); false, with nothing changed, for a list element or unless they lie
// within those used.  Those stay where they are in the block as it grows
// or moves, so they are copied from there, without a copy of their own.
// Out of line: rare.
[[gnu::cold, gnu::noinline]] bool AppendKeptText(KelInterp *iPtr, KelVar *var, const char *text,
                                                 size_t used, size_t added, bool element)
{
    size_t offset = static_cast<size_t>(text - var->value.string);
    if (element || offset + added > used) {
        return false;
    }
    var->valueLength = static_cast<int>(used);
    var->numberKind = KELVAR_NUMBER_NONE;
    ReserveValue(iPtr, var, used + added, true);
    char *start = var->value.string;
    memcpy(start + used, start + offset, added);
    start[used + added] = '\0';
    var->valueLength = static_cast<int>(used + added);
    var->flags &= ~KELVAR_UNDEFINED;
    return true;
}

}  // namespace

const char *KelAppendPlainValue(KelInterp *iPtr, KelVar *var, const char *text, bool element)
{
    if (var->flags & KELVAR_TEXT_PENDING) {
        KelMakePendingText(var);
    }
    size_t used = (var->flags & KELVAR_UNDEFINED) ? 0 : static_cast<size_t>(var->valueLength);
    if (element && text != nullptr) {
        if (const char *list = AppendSimpleElement(iPtr, var, text, used)) {
            return list;
        }
    }
    int elementFlags = 0;
    size_t added = element ? KelElementSpace(text, used, &elementFlags) : strlen(text);
    if (!KelLengthFits(used + added)) {
        return nullptr;
    }
    char *block = var->valueSize > 0 ? var->value.string : nullptr;
    if (block != nullptr && text >= block && text < block + var->valueSize) {
        if (AppendKeptText(iPtr, var, text, used, added, element)) {
            return var->value.string;
        }
        KelTextCopy copy(text, strlen(text));
        return KelAppendPlainValue(iPtr, var, copy.get(), element);
    }
    var->valueLength = static_cast<int>(used);
    var->numberKind = KELVAR_NUMBER_NONE;
    WriteAfterText(iPtr, var, text, added, element, elementFlags);
    return var->value.string;
}

void KelSetNumberValue(KelInterp *iPtr, KelVar *var, int kind, int32_t intValue,
                       double doubleValue)
{
    var->valueLength = 0;
    size_t needed = kind == KELVAR_NUMBER_INT ? KEL_INT_SPACE : KEL_DOUBLE_SPACE;
    // A variable written again in a loop owns its block, read into no list,
    // and keeps it: ReserveValue's first case, with nothing to free.
    const ValueHeader *header =
        needed < static_cast<size_t>(var->valueSize) ? HeaderOf(var->value.string, var->valueSize)
                                                     : nullptr;
    if (header == nullptr || header->refs != 1 || header->list != nullptr) {
        var->flags &= ~KELVAR_TEXT_PENDING;
        ReserveValue(iPtr, var, needed);
    }
    var->numberKind = kind;
    var->intValue = intValue;
    var->doubleValue = doubleValue;
    var->flags = (var->flags & ~KELVAR_UNDEFINED) | KELVAR_TEXT_PENDING;
}

void KelSetNewNumberValue(KelInterp *iPtr, KelVar *var, int kind, int32_t intValue,
                          double doubleValue)
{
    size_t needed = kind == KELVAR_NUMBER_INT ? KEL_INT_SPACE : KEL_DOUBLE_SPACE;
    char *block = iPtr->spareValueBlocks;
    if (needed >= kMinValueSize || block == nullptr) {
        KelSetNumberValue(iPtr, var, kind, intValue, doubleValue);
        return;
    }
    // ReserveValue's first case, with a spare block.
    memcpy(&iPtr->spareValueBlocks, block, sizeof(char *));
    iPtr->spareValueBlockCount--;
    *HeaderOf(block, kMinValueSize) = ValueHeader{1, nullptr};
    var->value.string = block;
    var->valueSize = kMinValueSize;
    var->valueLength = 0;
    var->numberKind = kind;
    var->intValue = intValue;
    var->doubleValue = doubleValue;
    var->flags = (var->flags & ~KELVAR_UNDEFINED) | KELVAR_TEXT_PENDING;
}

// The block, reserved by KelSetNumberValue, is the variable's alone: a
// holder or a list reading of it reads the text first.
void KelMakePendingText(KelVar *var)
{
    char *text = var->value.string;
    var->valueLength = var->numberKind == KELVAR_NUMBER_INT
                           ? KelFormatInt(var->intValue, text)
                           : KelPrintDoubleAt(var->doubleValue, 17, text);
    var->flags &= ~KELVAR_TEXT_PENDING;
}

// The text of a scalar variable with a value block, held by the caller
// until KelReleaseHeld: it stays as it is, whatever happens to the variable.
KelHeldText KelHoldValue(KelVar *var)
{
    if (var->flags & KELVAR_TEXT_PENDING) {
        KelMakePendingText(var);
    }
    ValueHeader *header = HeaderOf(var->value.string, var->valueSize);
    header->refs++;
    return KelHeldText{var->value.string, header, var->valueLength, var->numberKind,
                       var->intValue, var->doubleValue};
}

// The block's size is taken as the offset of its header: the room its
// allocation has for text, whatever size it was asked for with.
void KelAdoptHeld(KelVar *var, const KelHeldText *held)
{
    auto *header = static_cast<ValueHeader *>(held->header);
    header->refs++;
    var->value.string = held->text;
    var->valueSize = static_cast<int>(reinterpret_cast<char *>(header) - held->text);
    var->valueLength = held->length;
    var->numberKind = held->numberKind;
    var->intValue = held->intValue;
    var->doubleValue = held->doubleValue;
    var->flags &= ~(KELVAR_UNDEFINED | KELVAR_TEXT_PENDING);
}

int KelHoldResultBlock(KelInterp *iPtr, KelHeldText *held)
{
    if (iPtr->freeProc != KEL_DYNAMIC && iPtr->freeProc != reinterpret_cast<Kel_FreeProc *>(free)) {
        return 0;
    }
    size_t length = strlen(iPtr->result);
    if (length <= KEL_RESULT_SIZE || !KelLengthFits(length)) {
        return 0;
    }
    // The block keeps its text and gains a header after it (growing a
    // large block in place, or by remapping its pages).
    int size = static_cast<int>(length) + 1;
    auto *block = static_cast<char *>(
        Kel_Realloc(iPtr->result, HeaderOffset(size) + sizeof(ValueHeader)));
    ValueHeader *header = HeaderOf(block, size);
    *header = ValueHeader{1, nullptr};
    iPtr->freeProc = nullptr;
    iPtr->result = iPtr->inlineResult;
    iPtr->inlineResult[0] = '\0';
    *held = KelHeldText{block, header, static_cast<int>(length), KELVAR_NUMBER_NONE, 0, 0.0};
    return 1;
}

const char *KelSetPlainHeld(KelInterp *iPtr, KelVar *var, const KelHeldText *held)
{
    char *old = var->valueSize > 0 ? var->value.string : nullptr;
    int oldSize = var->valueSize;
    KelAdoptHeld(var, held);
    if (old != nullptr) {
        ReleaseValueBlock(iPtr, old, oldSize);
    }
    return var->value.string;
}

// Lets go of a text from KelHoldValue.
void KelReleaseHeld(KelHeldText held)
{
    auto *header = static_cast<ValueHeader *>(held.header);
    if (--header->refs == 0) {
        FreeBlock(held.text, header);
    }
}

// Where what a held text was read into as a list is kept.
KelListIndex **KelHeldListSlot(KelHeldText held)
{
    return &static_cast<ValueHeader *>(held.header)->list;
}

// Frees the variable records and value blocks kept for reuse.
void KelFreeSpareVars(KelInterp *iPtr)
{
    while (iPtr->spareVars != nullptr) {
        KelVar *next = iPtr->spareVars->value.link;
        Kel_Free(iPtr->spareVars);
        iPtr->spareVars = next;
    }
    while (iPtr->spareValueBlocks != nullptr) {
        char *next;
        memcpy(&next, iPtr->spareValueBlocks, sizeof(char *));
        Kel_Free(iPtr->spareValueBlocks);
        iPtr->spareValueBlocks = next;
    }
    iPtr->spareVarCount = 0;
    iPtr->spareValueBlockCount = 0;
}

int KelSlotOf(const KelSlotMap *map, const char *name)
{
    unsigned hash = 0;
    for (const char *p = name; *p != '\0'; p++) {
        hash = hash * 9 + static_cast<unsigned char>(*p);
    }
    for (unsigned i = hash;; i++) {
        int slot = map->index[i % sizeof(map->index)] - 1;
        if (slot < 0) {
            return -1;
        }
        if (strcmp(map->names[slot], name) == 0) {
            return slot;
        }
    }
}

void KelInitFrameVars(KelCallFrame *frame, const KelSlotMap *map, KelVar **slots)
{
    frame->slotMap = map;
    frame->slots = slots;
    frame->orderCount = 0;
    frame->tableMade = 0;
    frame->unusualLocals = 0;
    frame->serial = 0;
    frame->slotEntry.table = &frame->localVariables;
    if (map == nullptr) {
        // A frame with slots starts its table in MakeTable, if ever: until
        // then nothing reads it (every lookup there checks tableMade).
        Kel_InitHashTable(&frame->localVariables, KEL_STRING_KEYS);
    }
}

KelVar *KelCreateSlotLocal(KelInterp *iPtr, KelCallFrame *frame, int slot, int *isNew)
{
    KelVar *var = frame->slots[slot];
    if (var != nullptr) {
        *isNew = 0;
        return var;
    }
    if (frame->tableMade) {
        return KelCreateLocal(iPtr, frame, frame->slotMap->names[slot], isNew);
    }
    *isNew = 1;
    return KelNewSlotLocal(iPtr, frame, slot);
}

KelVar *KelNewSlotLocal(KelInterp *iPtr, KelCallFrame *frame, int slot)
{
    KelVar *var = NewVariable(iPtr, &frame->slotEntry);
    frame->order[frame->orderCount++] = static_cast<unsigned char>(slot);
    var->slotFrame = frame;
    var->slot = slot;
    frame->slots[slot] = var;
    return var;
}

KelVar *KelAllocVariable(void)
{
    return static_cast<KelVar *>(Kel_Alloc(sizeof(KelVar)));
}

KelVar *KelNewUnplacedLocal(KelInterp *iPtr, KelCallFrame *frame, int slot)
{
    KelVar *var = NewVariable(iPtr, &frame->slotEntry);
    var->slotFrame = frame;
    var->slot = slot;
    return var;
}

KelVar *KelNewIntLocalSlowly(KelInterp *iPtr, KelCallFrame *frame, int slot, int32_t value)
{
    KelVar *var = KelNewUnplacedLocal(iPtr, frame, slot);
    KelSetNewNumberValue(iPtr, var, KELVAR_NUMBER_INT, value, 0.0);
    return var;
}

KelVar *KelCreateLocal(KelInterp *iPtr, KelCallFrame *frame, const char *name, int *isNew)
{
    int slot = KelSlotOf(frame->slotMap, name);
    if (slot >= 0 && frame->slots[slot] != nullptr) {
        *isNew = 0;
        return frame->slots[slot];
    }
    if (slot < 0 && !frame->tableMade) {
        MakeTable(frame);
    }
    KelVar *var;
    if (frame->tableMade) {
        Kel_HashEntry *e = Kel_CreateHashEntry(&frame->localVariables, name, isNew);
        if (!*isNew) {
            return static_cast<KelVar *>(Kel_GetHashValue(e));
        }
        var = NewVariable(iPtr, e);
        Kel_SetHashValue(e, var);
    } else {
        *isNew = 1;
        var = NewVariable(iPtr, &frame->slotEntry);
        frame->order[frame->orderCount++] = static_cast<unsigned char>(slot);
    }
    if (slot >= 0) {
        var->slotFrame = frame;
        var->slot = slot;
        frame->slots[slot] = var;
    }
    return var;
}

Kel_HashTable *KelFrameTable(KelInterp *, KelCallFrame *frame)
{
    if (frame->slotMap != nullptr && !frame->tableMade) {
        MakeTable(frame);
    }
    return &frame->localVariables;
}

namespace {

// KelDeleteFrameVars of a frame whose locals go through its table: made
// now when the frame has slots and some local has traces or is an array,
// so that they go in the order they were made.
[[gnu::noinline]] void DeleteFrameTable(KelInterp *iPtr, KelCallFrame *frame)
{
    if (frame->slotMap != nullptr) {
        if (!frame->tableMade) {
            MakeTable(frame);
        }
        for (int i = 0; i < frame->slotMap->count; i++) {
            if (frame->slots[i] != nullptr) {
                frame->slots[i]->slotFrame = nullptr;
            }
        }
    }
    KelDeleteVars(iPtr, &frame->localVariables);
}

// A plain local of a frame without its table goes, in the cases
// KelDeleteFrameVars does not take inline: a link, a value block the
// result points at, one that is not of the smallest size or has a list
// reading, no room among the spares, or a record still referred to.
[[gnu::noinline]] void DeletePlainLocal(KelInterp *iPtr, KelCallFrame *frame, KelVar *var)
{
    if (var->flags & KELVAR_LINK) {
        ReleaseLinkTarget(iPtr, var, &frame->localVariables);
    } else if (var->valueSize > 0) {
        char *block = var->value.string;
        ValueHeader *header = HeaderOf(block, var->valueSize);
        if (block != iPtr->result && header->refs > 1) {
            // Others hold the text (a word it was given): they keep it.
            header->refs--;
        } else {
            ReleaseValueBlock(iPtr, block, var->valueSize);
        }
    }
    if (var->refCount == 0) {
        // A new variable starts afresh (NewVariable).
        ReleaseVariable(iPtr, var);
        return;
    }
    var->valueSize = 0;
    var->valueLength = 0;
    var->value.string = nullptr;
    var->entry = nullptr;
    var->slotFrame = nullptr;
    var->flags = KELVAR_UNDEFINED;
}

}  // namespace

namespace {

// Lets a plain local of a frame without its table go in the commonest
// cases: true, with the record (and its value block, or the hold on it)
// kept among the spares; false, with nothing done, for the cases of
// DeletePlainLocal.  roomKnown: the spare lists have room for it.
[[gnu::always_inline]] inline bool DeleteLocalQuickly(KelInterp *iPtr, KelVar *var, bool roomKnown)
{
    if ((var->flags & KELVAR_LINK) || var->refCount != 0 ||
        (!roomKnown && iPtr->spareVarCount >= kMaxSpares)) {
        return false;
    }
    if (var->valueSize > 0) {
        char *block = var->value.string;
        if (block == iPtr->result) {
            return false;
        }
        ValueHeader *header = HeaderOf(block, var->valueSize);
        if (header->refs > 1) {
            // Others hold the text (a word it was given): they keep it.
            header->refs--;
        } else if (var->valueSize == kMinValueSize && header->list == nullptr &&
                   (roomKnown || iPtr->spareValueBlockCount < kMaxSpares)) {
            // ReleaseValueBlock's commonest case.
            KeepSpareValueBlock(iPtr, block);
        } else {
            return false;
        }
    }
    // The record among the spares: a new variable starts afresh
    // (NewVariable).
    KeepSpareVariable(iPtr, var);
    return true;
}

// KelDeleteFrameVars' plain deletion from the local at order[first] on.
[[gnu::noinline]] void DeleteLocalsFrom(KelInterp *iPtr, KelCallFrame *frame, int first)
{
    const int count = frame->orderCount;
    for (int i = first; i < count; i++) {
        KelVar *var = frame->slots[frame->order[i]];
        if (!DeleteLocalQuickly(iPtr, var, false)) {
            DeletePlainLocal(iPtr, frame, var);
        }
    }
}

}  // namespace

void KelDeleteFrameVars(KelInterp *iPtr, KelCallFrame *frame)
{
    if (frame->slotMap == nullptr || frame->tableMade || frame->unusualLocals) {
        DeleteFrameTable(iPtr, frame);
        return;
    }
    // No local had traces or was an array (NoteUnusualLocal): the order of
    // deletion cannot be seen, and the slots' variables go without the
    // table.  As VariablesChanged for a frame's table; the variables freed
    // below go in the same change.  The table was never made: it holds no
    // entry, so there is nothing to delete.  The loop calls nothing, so
    // that it saves no registers: a local of another case hands the rest
    // to DeleteLocalsFrom.
    variablesGone++;
    iPtr->localsEpoch++;
    KelVar **slots = frame->slots;
    const unsigned char *order = frame->order;
    const int count = frame->orderCount;
    if (iPtr->spareVarCount > kMaxSpares - count ||
        iPtr->spareValueBlockCount > kMaxSpares - count) {
        DeleteLocalsFrom(iPtr, frame, 0);
        return;
    }
    for (int i = 0; i < count; i++) {
        if (!DeleteLocalQuickly(iPtr, slots[order[i]], true)) {
            DeleteLocalsFrom(iPtr, frame, i);
            return;
        }
    }
}

// Deletes every variable of table (a frame's locals or the globals), running
// unset traces, and then the table.
void KelDeleteVars(KelInterp *iPtr, Kel_HashTable *table)
{
    int flags = KEL_TRACE_UNSETS;
    if (table == &iPtr->globals) {
        flags |= KEL_INTERP_DESTROYED | KEL_GLOBAL_ONLY;
    }
    VariablesChanged(iPtr, table);
    EmptyTable(table, [&](Kel_HashEntry *e) {
        auto *var = static_cast<KelVar *>(Kel_GetHashValue(e));
        if (var->flags & KELVAR_LINK) {
            ReleaseLinkTarget(iPtr, var, table);
        }
        if (var->traces != nullptr) {
            RunVariableTraces(iPtr, nullptr, var, Kel_GetHashKey(table, e), nullptr, flags);
            FreeTraces(var->traces);
            var->traces = nullptr;
            StopActiveWalks(iPtr, var);
        }
        if (var->flags & KELVAR_ARRAY) {
            DeleteArrayElements(iPtr, Kel_GetHashKey(table, e), var, flags);
        } else if (!(var->flags & KELVAR_LINK) && var->valueSize > 0) {
            ReleaseValueBlock(iPtr, var->value.string, var->valueSize);
        }
        var->valueSize = 0;
        var->valueLength = 0;
        var->value.string = nullptr;
        var->entry = nullptr;
        var->flags = KELVAR_UNDEFINED;
        if (var->refCount == 0) {
            FreeVariable(iPtr, var);
        }
    });
    Kel_DeleteHashTable(table);
}

}  // extern "C"

extern "C" {

// Makes localName (in the global table with KEL_GLOBAL_ONLY or at global
// level, else in the current frame) a link to the variable otherName1
// (element otherName2) of otherFrame (NULL: global level).
int KelLinkVariable(KelInterp *iPtr, KelCallFrame *otherFrame, const char *otherName1,
                    const char *otherName2, const char *localName, int flags)
{
    KelCallFrame *saved = iPtr->variableFrame;
    iPtr->variableFrame = otherFrame;
    KelVar *array;
    KelVar *other = FindVariable(iPtr, otherName1, otherName2, KEL_LEAVE_ERR_MSG, "access",
                                 kCreateVar | kCreateElement, &array);
    iPtr->variableFrame = saved;
    if (other == nullptr) {
        return KEL_ERROR;
    }
    int isNew;
    KelVar *var;
    if (KelCallFrame *frame = SlotFrame(iPtr, flags)) {
        var = KelCreateLocal(iPtr, frame, localName, &isNew);
    } else {
        Kel_HashEntry *e = Kel_CreateHashEntry(CurrentTable(iPtr, flags), localName, &isNew);
        if (isNew) {
            Kel_SetHashValue(e, NewVariable(iPtr, e));
        }
        var = static_cast<KelVar *>(Kel_GetHashValue(e));
    }
    if (!isNew) {
        const char *problem = nullptr;
        if (var == other) {
            Kel_SetResult(Pub(iPtr), "can't upvar from variable to itself", KEL_STATIC);
            problem = "";
        } else if (var->flags & KELVAR_LINK) {
            KelVar *oldTarget = var->value.link;
            if (oldTarget == other) {
                return KEL_OK;
            }
            oldTarget->refCount--;
            DiscardOne(iPtr, oldTarget);
        } else if (!(var->flags & KELVAR_UNDEFINED)) {
            problem = "\" already exists";
        } else if (var->traces != nullptr) {
            problem = "\" has traces: can't use for upvar";
        }
        if (problem != nullptr) {
            if (*problem != '\0') {
                KelAppendMessage(Pub(iPtr), "variable \"", localName, problem, nullptr);
            }
            DiscardVariable(iPtr, other, array);
            return KEL_ERROR;
        }
    }
    var->flags = (var->flags & ~(KELVAR_UNDEFINED | KELVAR_TEXT_PENDING)) | KELVAR_LINK;
    var->value.link = other;
    other->refCount++;
    VariablesChanged(iPtr, var->entry->table);
    return KEL_OK;
}

}  // extern "C"
