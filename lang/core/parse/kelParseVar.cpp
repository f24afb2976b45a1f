// Reading "$" variable references: $name, $name(index) and ${name}.
#include "kelCompiled.h"
#include "kelText.h"

#include <cstdio>

namespace {

inline bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The value of the variable name (nameLength characters, not terminated)
// or of its element index; NULL with a message in the result.
const char *LookUp(Kel_Interp *interp, const char *name, size_t nameLength, const char *index)
{
    if (reinterpret_cast<KelInterp *>(interp)->noEvalDepth > 0) {
        return "";
    }
    KelTextCopy nameCopy(name, nameLength);
    return Kel_GetVar2(interp, nameCopy.get(), index, KEL_LEAVE_ERR_MSG);
}

// Reads the element of the array name whose index starts after the "(" at
// open; *termOut receives the position after the ")".  Kept apart so that
// plain references do not set up the index buffer.
const char *ReadElement(Kel_Interp *interp, const char *name, size_t nameLength, const char *open,
                        const char **termOut)
{
    char indexSpace[KEL_PARSE_SPACE];
    KelParseValue pv = {indexSpace, indexSpace, indexSpace + sizeof(indexSpace) - 1,
                        KelExpandParseValue, 0, 0};
    const char *end;
    int code;
    if (kelIndexDepth >= KEL_MAX_INDEX_DEPTH) {
        Kel_ResetResult(interp);
        Kel_SetResult(interp, "array indexes nested too deeply", KEL_STATIC);
        end = open;
        code = KEL_ERROR;
    } else {
        kelIndexDepth++;
        code = KelParseQuotes(interp, open + 1, ')', 0, &end, &pv);
        kelIndexDepth--;
    }
    *termOut = end;
    const char *value = nullptr;
    if (code != KEL_OK) {
        KelAddIndexErrorLine(interp, name, nameLength);
    } else {
        Kel_ResetResult(interp);
        value = LookUp(interp, name, nameLength, pv.buffer);
    }
    if (pv.allocated) {
        Kel_Free(pv.buffer);
    }
    return value;
}

}  // namespace

// Indexes that hold variable references nest by recursion on the C stack
// without passing through Kel_Eval and its nesting limit, so their depth is
// bounded (the parser and the compiled evaluator count them together).
int kelIndexDepth = 0;

// Adds the errorInfo line of an index that could not be substituted.
void KelAddIndexErrorLine(Kel_Interp *interp, const char *name, size_t nameLength)
{
    char message[KEL_PARSE_SPACE];
    snprintf(message, sizeof(message), "\n    (parsing index for array \"%.*s\")",
             static_cast<int>(nameLength > 100 ? 100 : nameLength), name);
    Kel_AddErrorInfo(interp, message);
}

KelVar *KelPlainReference(Kel_Interp *interp, const char *string, const char **termOut)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const char *name = string + 1;
    const char *src = name;
    while (IsNameChar(*src)) {
        src++;
    }
    auto nameLength = static_cast<size_t>(src - name);
    if (nameLength == 0 || *src == '(' || iPtr->noEvalDepth > 0) {
        return nullptr;
    }
    KelTextCopy nameCopy(name, nameLength);
    KelVar *var = KelLookupVar(iPtr, nameCopy.get());
    if (var == nullptr || !KelReadsPlainly(var)) {
        return nullptr;
    }
    *termOut = src;
    return var;
}

extern "C" {

// Reads the variable referenced at string (which points at the "$") and
// returns its value, or NULL with a message in the result.  termOut (may be
// NULL) receives the position after the reference.  A "$" that starts no
// name stands for itself.
const char *Kel_ParseVar(Kel_Interp *interp, const char *string, const char **termOut)
{
    const char *src = string + 1;
    const char *name;
    size_t nameLength;
    const char *end;
    if (termOut == nullptr) {
        termOut = &end;
    }

    if (*src == '{') {
        name = ++src;
        while (*src != '}' && *src != '\0') {
            src++;
        }
        if (*src == '\0') {
            Kel_SetResult(interp, "missing close-brace for variable name", KEL_STATIC);
            *termOut = src;
            return nullptr;
        }
        nameLength = static_cast<size_t>(src - name);
        src++;
    } else {
        name = src;
        while (IsNameChar(*src)) {
            src++;
        }
        nameLength = static_cast<size_t>(src - name);
        if (nameLength == 0) {
            *termOut = src;
            return "$";
        }
        if (*src == '(') {
            return ReadElement(interp, name, nameLength, src, termOut);
        }
    }
    *termOut = src;
    return LookUp(interp, name, nameLength, nullptr);
}

}  // extern "C"
