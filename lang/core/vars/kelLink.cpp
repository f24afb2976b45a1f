// Linked variables: a global variable tied to a C variable of the host.
// Reads refresh the text from the C value; writes parse the text into it.
//
// Invariant: while a link exists its variable carries exactly one
// LinkTraceProc trace whose client data is the KelLink record; the record
// is freed with Kel_EventuallyFree, so a caller holding it with
// Kel_Preserve may still read it after an unlink.
#include "kelInt.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kLinkReadOnly = 1;
constexpr int kLinkBeingUpdated = 2;
constexpr int kLinkTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_READS | KEL_TRACE_WRITES |
                                KEL_TRACE_UNSETS;

struct KelLink {
    Kel_Interp *interp;
    char *varName;  // owned copy
    char *address;  // the C variable
    int type;       // KEL_LINK_INT ... KEL_LINK_STRING
    union {
        int i;
        double d;
    } lastValue;    // the C value last turned into text (int, double, boolean)
    int flags;      // kLinkReadOnly, kLinkBeingUpdated
};

// Room for the text of any int, double or boolean value.
constexpr size_t kValueSpace = KEL_DOUBLE_SPACE > 16 ? KEL_DOUBLE_SPACE : 16;

// The text of the C value, formatted into buffer unless it is a string
// link; remembers the value read for the read trace's change test.
const char *LinkValueText(KelLink *link, char *buffer)
{
    switch (link->type) {
    case KEL_LINK_INT:
        link->lastValue.i = *reinterpret_cast<int *>(link->address);
        snprintf(buffer, kValueSpace, "%d", link->lastValue.i);
        return buffer;
    case KEL_LINK_DOUBLE:
        link->lastValue.d = *reinterpret_cast<double *>(link->address);
        Kel_PrintDouble(link->interp, link->lastValue.d, buffer);
        return buffer;
    case KEL_LINK_BOOLEAN:
        link->lastValue.i = *reinterpret_cast<int *>(link->address);
        return link->lastValue.i != 0 ? "1" : "0";
    case KEL_LINK_STRING: {
        const char *text = *reinterpret_cast<char **>(link->address);
        return text != nullptr ? text : "NULL";
    }
    default:
        return "??";
    }
}

// Sets the variable to the C value's text.
void SetFromC(KelLink *link)
{
    char buffer[kValueSpace];
    Kel_SetVar(link->interp, link->varName, LinkValueText(link, buffer), KEL_GLOBAL_ONLY);
}

void FreeLink(char *block)
{
    auto *link = reinterpret_cast<KelLink *>(block);
    Kel_Free(link->varName);
    Kel_Free(link);
}

// 1 when the C value differs from the one last turned into text.
int CValueChanged(KelLink *link)
{
    switch (link->type) {
    case KEL_LINK_INT:
    case KEL_LINK_BOOLEAN:
        return *reinterpret_cast<int *>(link->address) != link->lastValue.i;
    case KEL_LINK_DOUBLE:
        return *reinterpret_cast<double *>(link->address) != link->lastValue.d;
    default:
        return 1;
    }
}

// Parses text into the C variable; NULL, or the reason it is not a value of
// the link's type.
const char *StoreIntoC(KelLink *link, const char *text)
{
    switch (link->type) {
    case KEL_LINK_INT:
        if (Kel_GetInt(link->interp, text, &link->lastValue.i) != KEL_OK) {
            return "variable must have integer value";
        }
        *reinterpret_cast<int *>(link->address) = link->lastValue.i;
        return nullptr;
    case KEL_LINK_DOUBLE:
        if (Kel_GetDouble(link->interp, text, &link->lastValue.d) != KEL_OK) {
            return "variable must have real value";
        }
        *reinterpret_cast<double *>(link->address) = link->lastValue.d;
        return nullptr;
    case KEL_LINK_BOOLEAN:
        if (Kel_GetBoolean(link->interp, text, &link->lastValue.i) != KEL_OK) {
            return "variable must have boolean value";
        }
        *reinterpret_cast<int *>(link->address) = link->lastValue.i;
        return nullptr;
    default: {
        // KEL_LINK_STRING (the type was checked by the caller).
        auto **slot = reinterpret_cast<char **>(link->address);
        size_t length = strlen(text);
        char *copy = static_cast<char *>(Kel_Alloc(length + 1));
        memcpy(copy, text, length + 1);
        Kel_Free(*slot);
        *slot = copy;
        return nullptr;
    }
    }
}

int KnownType(int type)
{
    return type >= KEL_LINK_INT && type <= KEL_LINK_STRING;
}

char kBadType[] = "internal error: bad linked variable type";

// The trace of a linked variable.
char *LinkTraceProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                    int flags)
{
    auto *link = static_cast<KelLink *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if (flags & KEL_INTERP_DESTROYED) {
            Kel_EventuallyFree(link, FreeLink);
        } else if (flags & KEL_TRACE_DESTROYED) {
            // A linked variable cannot be removed: it comes back at once.
            SetFromC(link);
            Kel_TraceVar(interp, link->varName, kLinkTraceFlags, LinkTraceProc, link);
        }
        return nullptr;
    }
    if (link->flags & kLinkBeingUpdated) {
        return nullptr;
    }
    if (flags & KEL_TRACE_READS) {
        if (!KnownType(link->type)) {
            return kBadType;
        }
        if (CValueChanged(link)) {
            SetFromC(link);
        }
        return nullptr;
    }

    // A write.
    if (link->flags & kLinkReadOnly) {
        SetFromC(link);
        static char readOnly[] = "linked variable is read-only";
        return readOnly;
    }
    if (!KnownType(link->type)) {
        return kBadType;
    }
    const char *text = Kel_GetVar(interp, link->varName, KEL_GLOBAL_ONLY);
    if (text == nullptr) {
        static char unreadable[] = "internal error: linked variable couldn't be read";
        return unreadable;
    }
    // The conversions leave messages in the result; a write must not change it.
    Kel_DString saved;
    Kel_DStringInit(&saved);
    Kel_DStringGetResult(interp, &saved);
    const char *problem = StoreIntoC(link, text);
    Kel_DStringResult(interp, &saved);
    if (problem != nullptr) {
        SetFromC(link);
        return const_cast<char *>(problem);
    }
    return nullptr;
}

// The link record of varName, or NULL.
KelLink *FindLink(Kel_Interp *interp, const char *varName)
{
    return static_cast<KelLink *>(
        Kel_VarTraceInfo(interp, varName, KEL_GLOBAL_ONLY, LinkTraceProc, nullptr));
}

}  // namespace

extern "C" {

// Ties the global variable varName to the C variable at address.  The
// variable is set to the C value's text at once.
int Kel_LinkVar(Kel_Interp *interp, const char *varName, char *address, int type)
{
    auto *link = static_cast<KelLink *>(Kel_Alloc(sizeof(KelLink)));
    link->interp = interp;
    size_t length = strlen(varName);
    link->varName = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(link->varName, varName, length + 1);
    link->address = address;
    link->type = type & 0x7F;
    link->lastValue.d = 0.0;
    link->flags = (type & KEL_LINK_READ_ONLY) ? kLinkReadOnly : 0;

    char buffer[kValueSpace];
    if (Kel_SetVar(interp, varName, LinkValueText(link, buffer),
                   KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) == nullptr) {
        FreeLink(reinterpret_cast<char *>(link));
        return KEL_ERROR;
    }
    int code = Kel_TraceVar(interp, varName, kLinkTraceFlags, LinkTraceProc, link);
    if (code != KEL_OK) {
        FreeLink(reinterpret_cast<char *>(link));
    }
    return code;
}

// Unties varName from its C variable; the variable keeps its last text.
void Kel_UnlinkVar(Kel_Interp *interp, const char *varName)
{
    KelLink *link = FindLink(interp, varName);
    if (link == nullptr) {
        return;
    }
    Kel_UntraceVar(interp, varName, kLinkTraceFlags, LinkTraceProc, link);
    Kel_EventuallyFree(link, FreeLink);
}

// Rewrites varName from its C variable, running the variable's other write
// traces (the link's own trace ignores the write).
void Kel_UpdateLinkedVar(Kel_Interp *interp, const char *varName)
{
    KelLink *link = FindLink(interp, varName);
    if (link == nullptr) {
        return;
    }
    Kel_Preserve(link);
    int wasUpdating = link->flags & kLinkBeingUpdated;
    link->flags |= kLinkBeingUpdated;
    SetFromC(link);
    link->flags = (link->flags & ~kLinkBeingUpdated) | wasUpdating;
    Kel_Release(link);
}

}  // extern "C"
