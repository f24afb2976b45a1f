// Dynamic strings: text that grows on demand, held in 200 bytes of inline
// space until it outgrows them.
//
// Invariants: text is NUL-terminated at length; length < capacity; text is
// either inlineSpace (capacity 200) or a Kel_Alloc block of capacity bytes.
#include "kelInt.h"

#include <cstdlib>
#include <cstring>

namespace {

// Replaces the text by a heap block of newCapacity bytes holding the current
// text.  The old block is returned, not freed, so that a caller appending
// bytes that lie inside it can still read them; the caller frees it.
char *Regrow(Kel_DString *ds, int newCapacity)
{
    char *block = static_cast<char *>(Kel_Alloc(static_cast<size_t>(newCapacity)));
    memcpy(block, ds->text, static_cast<size_t>(ds->length));
    char *old = ds->text;
    ds->text = block;
    ds->capacity = newCapacity;
    return old == ds->inlineSpace ? nullptr : old;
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
    if (length < 0) {
        length = static_cast<int>(strlen(bytes));
    }
    int newLength = ds->length + length;
    char *old = nullptr;
    if (newLength >= ds->capacity) {
        old = Regrow(ds, newLength * 2);
    }
    memmove(ds->text + ds->length, bytes, static_cast<size_t>(length));
    ds->length = newLength;
    ds->text[newLength] = '\0';
    Kel_Free(old);
    return ds->text;
}

// Appends string as a list element, with a separating blank when needed.
char *Kel_DStringAppendElement(Kel_DString *ds, const char *string)
{
    int flags;
    int size = Kel_ScanElement(string, &flags);
    int newSize = ds->length + size + 1;
    char *old = nullptr;
    if (newSize >= ds->capacity) {
        old = Regrow(ds, newSize * 2);
    }
    char *dst = ds->text + ds->length;
    if (KelNeedSpace(ds->text, dst)) {
        *dst++ = ' ';
        ds->length++;
    }
    ds->length += Kel_ConvertElement(string, dst, flags);
    Kel_Free(old);
    return ds->text;
}

// Sets the length (negative counts as 0), growing the block to exactly
// length + 1 bytes when needed; new bytes are not cleared.
void Kel_DStringSetLength(Kel_DString *ds, int length)
{
    if (length < 0) {
        length = 0;
    }
    if (length >= ds->capacity) {
        Kel_Free(Regrow(ds, length + 1));
    }
    ds->length = length;
    ds->text[length] = '\0';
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
    ds->length = static_cast<int>(strlen(iPtr->result));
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
