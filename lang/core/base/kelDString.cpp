// Dynamic strings: text that grows on demand, held in 200 bytes of inline
// space until it outgrows them.
//
// Invariants: text is NUL-terminated at length; length < capacity; text is
// either inlineSpace (capacity 200) or a Kel_Alloc block of capacity bytes;
// length never passes the largest length (kelMaxLength), so capacity fits
// an int.  These calls cannot report errors: growing past the bound panics
// as exhausted memory does.  Commands check first (KelDStringRoom).
#include "kelInt.h"

#include <cstdlib>
#include <cstring>

namespace {

// Replaces the text by a heap block of newCapacity bytes holding the current
// text: a new block when the text is in the inline space, else the heap
// block resized (realloc, which can move a large block without copying it).
// *inside, when it points into a heap block, is moved along with it (the
// inline space stays where it is).
void Regrow(Kel_DString *ds, size_t newCapacity, const char **inside)
{
    char *old = ds->text;
    if (old == ds->inlineSpace) {
        ds->text = static_cast<char *>(Kel_Alloc(newCapacity));
        memcpy(ds->text, old, static_cast<size_t>(ds->length));
        ds->capacity = static_cast<int>(newCapacity);
        return;
    }
    bool within = inside != nullptr && *inside >= old && *inside < old + ds->capacity;
    size_t offset = within ? static_cast<size_t>(*inside - old) : 0;
    ds->text = static_cast<char *>(Kel_Realloc(old, newCapacity));
    ds->capacity = static_cast<int>(newCapacity);
    if (within) {
        *inside = ds->text + offset;
    }
}

// Makes room for newLength characters and the NUL, growing to twice the
// need (no further than the bound allows); *inside as Regrow moves it.
// Panics when newLength is above the bound.
void GrowFor(Kel_DString *ds, size_t newLength, const char **inside)
{
    KelCheckLength(newLength);
    if (newLength < static_cast<size_t>(ds->capacity)) {
        return;
    }
    size_t capacity = 2 * newLength;
    if (capacity > kelMaxLength + 1) {
        capacity = kelMaxLength + 1;
    }
    Regrow(ds, capacity, inside);
}

// Appends string as a list element given its space (from KelElementSpace,
// within the bound) and quoting flags.
void AppendElementSized(Kel_DString *ds, const char *string, size_t space, int flags)
{
    GrowFor(ds, static_cast<size_t>(ds->length) + space, &string);
    char *dst = ds->text + ds->length;
    if (KelNeedSpace(ds->text, dst)) {
        *dst++ = ' ';
        ds->length++;
    }
    ds->length += Kel_ConvertElement(string, dst, flags);
}

}  // namespace

extern "C" {

// Makes ds the empty string in its inline space.
void Kel_DStringInit(Kel_DString *ds)
{
    ds->text = ds->inlineSpace;
    ds->length = 0;
    ds->capacity = KEL_DSTRING_STATIC_SIZE;
    ds->inlineSpace[0] = '\0';
}

// Frees a heap block and re-initialises the string.
void Kel_DStringFree(Kel_DString *ds)
{
    if (ds->text != ds->inlineSpace) {
        Kel_Free(ds->text);
    }
    Kel_DStringInit(ds);
}

// Appends length bytes (all of a NUL-terminated text when length < 0).
// The bytes may lie inside ds itself.
char *Kel_DStringAppend(Kel_DString *ds, const char *bytes, int length)
{
    size_t count = length < 0 ? strlen(bytes) : static_cast<size_t>(length);
    size_t newLength = static_cast<size_t>(ds->length) + count;
    GrowFor(ds, newLength, &bytes);
    memmove(ds->text + ds->length, bytes, count);
    ds->length = static_cast<int>(newLength);
    ds->text[newLength] = '\0';
    return ds->text;
}

// Appends string as a list element, with a separating blank when needed.
char *Kel_DStringAppendElement(Kel_DString *ds, const char *string)
{
    int flags;
    size_t space = KelElementSpace(string, static_cast<size_t>(ds->length), &flags);
    AppendElementSized(ds, string, space, flags);
    return ds->text;
}

// Kel_DStringAppendElement that fails with "string too long" instead.
int KelDStringAppendElement(Kel_Interp *interp, Kel_DString *ds, const char *string)
{
    int flags;
    size_t space = KelElementSpace(string, static_cast<size_t>(ds->length), &flags);
    if (KelDStringRoom(interp, ds, space) != KEL_OK) {
        return KEL_ERROR;
    }
    AppendElementSized(ds, string, space, flags);
    return KEL_OK;
}

// Sets the length (negative counts as 0), growing the block to exactly
// length + 1 bytes when needed; new bytes are not cleared.
void Kel_DStringSetLength(Kel_DString *ds, int length)
{
    if (length < 0) {
        length = 0;
    }
    if (length >= ds->capacity) {
        Regrow(ds, KelCheckLength(static_cast<size_t>(length)) + 1, nullptr);
    }
    ds->length = length;
    ds->text[length] = '\0';
}

// Makes room for length characters and the NUL without changing the text,
// growing to at least twice the old capacity (within the bound), so that
// filling a string piece by piece stays linear.  Panics above the bound.
void KelDStringReserve(Kel_DString *ds, size_t length)
{
    KelCheckLength(length);
    if (length < static_cast<size_t>(ds->capacity)) {
        return;
    }
    size_t capacity = 2 * static_cast<size_t>(ds->capacity);
    if (capacity <= length) {
        capacity = length + 1;
    }
    if (capacity > kelMaxLength + 1) {
        capacity = kelMaxLength + 1;
    }
    Regrow(ds, capacity, nullptr);
    ds->text[ds->length] = '\0';
}

// Gives back the room of a heap block beyond twice what ds holds, as
// growing by doubling would have left it: for a string whose room was made
// from an upper bound that its text fell well short of.
void KelDStringTrim(Kel_DString *ds)
{
    size_t used = static_cast<size_t>(ds->length) + 1;
    if (ds->text != ds->inlineSpace && static_cast<size_t>(ds->capacity) > 2 * used) {
        ds->text = static_cast<char *>(Kel_Realloc(ds->text, used));
        ds->capacity = static_cast<int>(used);
    }
}

// KEL_OK when more bytes can be added to ds within the bound, else
// KEL_ERROR with "string too long" in the result.
int KelDStringRoom(Kel_Interp *interp, const Kel_DString *ds, size_t more)
{
    if (more > kelMaxLength - static_cast<size_t>(ds->length)) {
        return KelLengthError(interp);
    }
    return KEL_OK;
}

// Starts a sublist: an open brace, after a blank when one is needed.
void Kel_DStringStartSublist(Kel_DString *ds)
{
    if (KelNeedSpace(ds->text, ds->text + ds->length)) {
        Kel_DStringAppend(ds, " {", -1);
    } else {
        Kel_DStringAppend(ds, "{", -1);
    }
}

// Ends a sublist with a close brace.
void Kel_DStringEndSublist(Kel_DString *ds)
{
    Kel_DStringAppend(ds, "}", -1);
}

// Moves the string into the interpreter's result and re-initialises it.
void Kel_DStringResult(Kel_Interp *interp, Kel_DString *ds)
{
    Kel_ResetResult(interp);
    if (ds->text != ds->inlineSpace) {
        interp->result = ds->text;
        interp->freeProc = KEL_DYNAMIC;
    } else {
        Kel_SetResult(interp, ds->text, KEL_VOLATILE);
    }
    Kel_DStringInit(ds);
}

// Moves the interpreter's result into ds (replacing its contents) and leaves
// the result empty; the error flags are not touched.
void Kel_DStringGetResult(Kel_Interp *interp, Kel_DString *ds)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    if (ds->text != ds->inlineSpace) {
        Kel_Free(ds->text);
    }
    ds->length = static_cast<int>(KelCheckLength(strlen(iPtr->result)));
    if (iPtr->freeProc != nullptr) {
        if (iPtr->freeProc == KEL_DYNAMIC || iPtr->freeProc == reinterpret_cast<Kel_FreeProc *>(free)) {
            ds->text = iPtr->result;
            ds->capacity = ds->length + 1;
        } else {
            ds->text = static_cast<char *>(Kel_Alloc(static_cast<size_t>(ds->length) + 1));
            ds->capacity = ds->length + 1;
            memcpy(ds->text, iPtr->result, static_cast<size_t>(ds->length) + 1);
            (*iPtr->freeProc)(iPtr->result);
        }
        iPtr->freeProc = nullptr;
    } else {
        if (ds->length < KEL_DSTRING_STATIC_SIZE) {
            ds->text = ds->inlineSpace;
            ds->capacity = KEL_DSTRING_STATIC_SIZE;
        } else {
            ds->text = static_cast<char *>(Kel_Alloc(static_cast<size_t>(ds->length) + 1));
            ds->capacity = ds->length + 1;
        }
        memcpy(ds->text, iPtr->result, static_cast<size_t>(ds->length) + 1);
    }
    iPtr->result = iPtr->inlineResult;
    iPtr->inlineResult[0] = '\0';
}

}  // extern "C"
