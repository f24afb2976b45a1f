// The entry's text: inserting and deleting characters (with the indices
// that follow them), taking a new value, and the link to the text variable
// in both directions.  Every change ends in a new layout and a redraw.
#include "vekEntry.h"
#include "vekWidgetUtil.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

// Writes the text into the text variable; the variable's value after its
// traces ran, or NULL when a trace refused the write.  The name is copied:
// a trace may configure the widget, which frees the field.
const char *WriteVariable(VekEntry *entryPtr)
{
    std::string name(entryPtr->textVarName);
    return Kel_SetVar(entryPtr->interp, name.c_str(), entryPtr->string, KEL_GLOBAL_ONLY);
}

// The text changed: the variable follows it, unless a trace on the
// variable changed the value written, which then becomes the text.
void ValueChanged(VekEntry *entryPtr)
{
    if (entryPtr->textVarName != nullptr) {
        const char *value = WriteVariable(entryPtr);
        if (entryPtr->window == nullptr) {
            return; // a trace of the write destroyed the entry
        }
        if (value != nullptr && strcmp(value, entryPtr->string) != 0) {
            VekEntrySetValue(entryPtr, value);
            return;
        }
    }
    entryPtr->flags |= VEK_ENTRY_UPDATE_SCROLLBAR;
    VekEntryComputeGeometry(entryPtr);
    VekEntryEventuallyRedraw(entryPtr);
}

// The trace of the text variable: a write makes its value the text; an
// unset that took the trace with it writes the text back and traces the
// variable again.  The write's traces may destroy the entry or give it
// another variable: it is held, and the trace is put back (once) only on
// the same live entry's unchanged variable.  Never reports an error.
char *EntryTextVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                       int flags)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_Preserve(entryPtr);
            std::string name(entryPtr->textVarName);
            WriteVariable(entryPtr);
            if (entryPtr->window != nullptr && entryPtr->textVarName != nullptr &&
                name == entryPtr->textVarName) {
                VekEntryUntraceVariable(entryPtr);
                VekEntryTraceVariable(entryPtr);
            }
            Kel_Release(entryPtr);
        }
        return nullptr;
    }
    const char *value = Kel_GetVar(interp, entryPtr->textVarName, KEL_GLOBAL_ONLY);
    if (value == nullptr) {
        value = "";
    }
    if (strcmp(value, entryPtr->string) != 0) {
        VekEntrySetValue(entryPtr, value);
    }
    return nullptr;
}

}  // namespace

extern "C" {

void VekEntryTraceVariable(VekEntry *entryPtr)
{
    if (entryPtr->textVarName != nullptr) {
        Kel_TraceVar(entryPtr->interp, entryPtr->textVarName, kTraceFlags, EntryTextVarProc,
                     entryPtr);
    }
}

void VekEntryUntraceVariable(VekEntry *entryPtr)
{
    if (entryPtr->textVarName != nullptr) {
        Kel_UntraceVar(entryPtr->interp, entryPtr->textVarName, kTraceFlags, EntryTextVarProc,
                       entryPtr);
    }
}

// The read's and the write's traces may destroy the entry: then nothing
// more is done.  A configure that they ran may have traced the variable
// already: the trace is put there once.
void VekEntryLinkVariable(VekEntry *entryPtr)
{
    if (entryPtr->textVarName == nullptr) {
        return;
    }
    const std::optional<std::string> value =
        VekReadVariable(entryPtr->interp, entryPtr->textVarName);
    if (entryPtr->window == nullptr) {
        return;
    }
    if (value) {
        VekEntrySetValue(entryPtr, value->c_str());
    } else {
        ValueChanged(entryPtr);
        if (entryPtr->window == nullptr) {
            return;
        }
    }
    VekEntryUntraceVariable(entryPtr);
    VekEntryTraceVariable(entryPtr);
}

// Inserts string before the character at index (0..numChars); the
// selection, anchor, view and cursor keep to the characters they were at.
// A text that would pass the largest length of a string is refused
// ("string too long"), nothing changed, so that "get" can always return it.
int VekEntryInsertChars(Kel_Interp *interp, VekEntry *entryPtr, int index, const char *string)
{
    size_t length = strlen(string);
    if (length == 0) {
        return KEL_OK;
    }
    size_t count = static_cast<size_t>(entryPtr->numChars);
    if (!KelLengthFits(count + length)) {
        return KelLengthError(interp);
    }
    char *text = static_cast<char *>(Kel_Realloc(entryPtr->string, count + length + 1));
    memmove(text + index + length, text + index, count - static_cast<size_t>(index) + 1);
    memcpy(text + index, string, length);
    entryPtr->string = text;
    entryPtr->numChars = static_cast<int>(count + length);

    const int L = static_cast<int>(length);
    if (entryPtr->selectFirst >= index) {
        entryPtr->selectFirst += L;
    }
    if (entryPtr->selectLast > index) {
        entryPtr->selectLast += L;
    }
    if (entryPtr->selectAnchor > index || entryPtr->selectFirst >= index) {
        entryPtr->selectAnchor += L;
    }
    if (entryPtr->leftIndex > index) {
        entryPtr->leftIndex += L;
    }
    if (entryPtr->insertPos >= index) {
        entryPtr->insertPos += L;
    }
    ValueChanged(entryPtr);
    return KEL_OK;
}

// Deletes count characters from first (cut at the end of the text); the
// indices within them move to first, those after them move back.
void VekEntryDeleteChars(VekEntry *entryPtr, int first, int count)
{
    if (static_cast<long long>(first) + count > entryPtr->numChars) {
        count = entryPtr->numChars - first;
    }
    if (count <= 0) {
        return;
    }
    char *text = entryPtr->string;
    memmove(text + first, text + first + count,
            static_cast<size_t>(entryPtr->numChars - first - count) + 1);
    entryPtr->numChars -= count;

    const int end = first + count;
    int *indices[] = {&entryPtr->selectFirst, &entryPtr->selectLast, &entryPtr->selectAnchor,
                      &entryPtr->insertPos};
    for (int *index : indices) {
        if (*index >= first) {
            *index = *index < end ? first : *index - count;
        }
    }
    if (entryPtr->leftIndex > first) {
        entryPtr->leftIndex = entryPtr->leftIndex < end ? first : entryPtr->leftIndex - count;
    }
    if (entryPtr->selectFirst >= entryPtr->selectLast) {
        entryPtr->selectFirst = entryPtr->selectLast = -1;
    }
    ValueChanged(entryPtr);
}

// Takes value (copied) as the whole text, the indices cut to fit; the
// state does not matter, so a disabled entry still follows its variable.
void VekEntrySetValue(VekEntry *entryPtr, const char *value)
{
    size_t length = strlen(value);
    char *text = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(text, value, length + 1);
    Kel_Free(entryPtr->string);
    entryPtr->string = text;
    entryPtr->numChars = static_cast<int>(length);

    const int count = entryPtr->numChars;
    if (entryPtr->selectFirst != -1) {
        if (entryPtr->selectFirst >= count) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
        } else if (entryPtr->selectLast > count) {
            entryPtr->selectLast = count;
        }
    }
    if (entryPtr->leftIndex >= count) {
        entryPtr->leftIndex = count > 0 ? count - 1 : 0;
    }
    if (entryPtr->insertPos > count) {
        entryPtr->insertPos = count;
    }
    entryPtr->flags |= VEK_ENTRY_UPDATE_SCROLLBAR;
    VekEntryComputeGeometry(entryPtr);
    VekEntryEventuallyRedraw(entryPtr);
}

}  // extern "C"
