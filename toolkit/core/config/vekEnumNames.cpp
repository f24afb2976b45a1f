// Names of the shared enumerations: anchor positions, justifications, and
// the cap and join styles of lines.  Each parser stores its number only on
// success; otherwise it leaves a message and returns KEL_ERROR.  Each
// name-of call returns a static string.
#include "vekAbbrev.h"
#include "vekInt.h"

#include <cstring>

namespace {

struct NamedValue {
    const char *name;
    int value;
};

// Looks text up among names by their abbreviations; stores the value and
// returns KEL_OK, or leaves "bad <what> "text": must be <choices>".
int GetAbbreviated(Kel_Interp *interp, const char *text, const NamedValue *names, int count,
                   const char *what, const char *choices, int *valuePtr)
{
    for (int i = 0; i < count; i++) {
        if (VekAbbreviates(text, names[i].name)) {
            *valuePtr = names[i].value;
            return KEL_OK;
        }
    }
    KelAppendMessage(interp, "bad ", what, " \"", text, "\": must be ", choices, nullptr);
    return KEL_ERROR;
}

const char *const anchorNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "center"};

}  // namespace

extern "C" {

// Reads an anchor position: one of the eight compass names exactly, or any
// prefix of "center" that begins with "c".
int Vek_GetAnchor(Kel_Interp *interp, const char *string, int *anchorPtr)
{
    for (int anchor = VEK_ANCHOR_N; anchor <= VEK_ANCHOR_NW; anchor++) {
        if (strcmp(string, anchorNames[anchor]) == 0) {
            *anchorPtr = anchor;
            return KEL_OK;
        }
    }
    if (VekAbbreviates(string, "center")) {
        *anchorPtr = VEK_ANCHOR_CENTER;
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad anchor position \"", string,
                     "\": must be n, ne, e, se, s, sw, w, nw, or center", nullptr);
    return KEL_ERROR;
}

// The name of an anchor position.
const char *Vek_NameOfAnchor(int anchor)
{
    if (anchor < VEK_ANCHOR_N || anchor > VEK_ANCHOR_CENTER) {
        return "unknown anchor position";
    }
    return anchorNames[anchor];
}

// Reads a justification: left, right or center, abbreviated.
int Vek_GetJustify(Kel_Interp *interp, const char *string, int *justifyPtr)
{
    static const NamedValue names[] = {
        {"left", VEK_JUSTIFY_LEFT}, {"right", VEK_JUSTIFY_RIGHT}, {"center", VEK_JUSTIFY_CENTER}};
    return GetAbbreviated(interp, string, names, 3, "justification", "left, right, or center",
                          justifyPtr);
}

// The name of a justification.
const char *Vek_NameOfJustify(int justify)
{
    switch (justify) {
    case VEK_JUSTIFY_LEFT:
        return "left";
    case VEK_JUSTIFY_RIGHT:
        return "right";
    case VEK_JUSTIFY_CENTER:
        return "center";
    default:
        return "unknown justification style";
    }
}

// Reads a join style: bevel, miter or round, abbreviated; the numbers are
// those of graphics contexts.
int Vek_GetJoinStyle(Kel_Interp *interp, const char *string, int *joinPtr)
{
    static const NamedValue names[] = {
        {"bevel", JoinBevel}, {"miter", JoinMiter}, {"round", JoinRound}};
    return GetAbbreviated(interp, string, names, 3, "join style", "bevel, miter, or round",
                          joinPtr);
}

// The name of a join style.
const char *Vek_NameOfJoinStyle(int join)
{
    switch (join) {
    case JoinBevel:
        return "bevel";
    case JoinMiter:
        return "miter";
    case JoinRound:
        return "round";
    default:
        return "unknown join style";
    }
}

// Reads a cap style: butt, projecting or round, abbreviated; the numbers
// are those of graphics contexts.
int Vek_GetCapStyle(Kel_Interp *interp, const char *string, int *capPtr)
{
    static const NamedValue names[] = {
        {"butt", CapButt}, {"projecting", CapProjecting}, {"round", CapRound}};
    return GetAbbreviated(interp, string, names, 3, "cap style", "butt, projecting, or round",
                          capPtr);
}

// The name of a cap style.
const char *Vek_NameOfCapStyle(int cap)
{
    switch (cap) {
    case CapButt:
        return "butt";
    case CapProjecting:
        return "projecting";
    case CapRound:
        return "round";
    default:
        return "unknown cap style";
    }
}

}  // extern "C"
