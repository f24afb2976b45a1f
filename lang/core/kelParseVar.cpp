// Reading "$" variable references: $name, $name(index) and ${name}.
#include "kelInt.h"
#include "kelText.h"

#include <cstdio>

namespace {

inline bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Indexes that hold variable references nest by recursion on the C stack
// without passing through Kel_Eval and its nesting limit, so their depth is
// bounded here.
constexpr int kMaxIndexDepth = 1000;
int indexDepth = 0;

}  // namespace

extern "C" {

// Reads the variable referenced at string (which points at the "$") and
// returns its value, or NULL with a message in the result.  termOut (may be
// NULL) receives the position after the reference.  A "$" that starts no
// name stands for itself.
const char *Kel_ParseVar(Kel_Interp *interp, const char *string, const char **termOut)
{
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    const char *src = string + 1;
    const char *name;
    size_t nameLength;
    char indexSpace[KEL_PARSE_SPACE];
    KelParseValue pv = {indexSpace, indexSpace, indexSpace + sizeof(indexSpace) - 1,
                        KelExpandParseValue, 0};
    const char *index = nullptr;
    const char *value = nullptr;

    if (*src == '{') {
        name = ++src;
        while (*src != '}' && *src != '\0') {
            src++;
        }
        if (*src == '\0') {
            Kel_SetResult(interp, "missing close-brace for variable name", KEL_STATIC);
            if (termOut != nullptr) {
                *termOut = src;
            }
            return nullptr;
        }
        nameLength = static_cast<size_t>(src - name);
        src++;
    } else {
        name = src;
        while (IsNameChar(*src)) {
            src++;
        }
        if (src == name) {
            if (termOut != nullptr) {
                *termOut = src;
            }
            return "$";
        }
        nameLength = static_cast<size_t>(src - name);
        if (*src == '(') {
            const char *end;
            int code;
            if (indexDepth >= kMaxIndexDepth) {
                Kel_ResetResult(interp);
                Kel_SetResult(interp, "array indexes nested too deeply", KEL_STATIC);
                end = src;
                code = KEL_ERROR;
            } else {
                indexDepth++;
                code = KelParseQuotes(interp, src + 1, ')', 0, &end, &pv);
                indexDepth--;
            }
            if (code != KEL_OK) {
                char message[KEL_PARSE_SPACE];
                snprintf(message, sizeof(message), "\n    (parsing index for array \"%.*s\")",
                         static_cast<int>(nameLength > 100 ? 100 : nameLength), name);
                Kel_AddErrorInfo(interp, message);
                if (termOut != nullptr) {
                    *termOut = end;
                }
                goto done;
            }
            src = end;
            Kel_ResetResult(interp);
            index = pv.buffer;
        }
    }
    if (termOut != nullptr) {
        *termOut = src;
    }
    if (iPtr->noEvalDepth > 0) {
        value = "";
    } else {
        KelTextCopy nameCopy(name, nameLength);
        value = Kel_GetVar2(interp, nameCopy.get(), index, KEL_LEAVE_ERR_MSG);
    }

done:
    if (pv.allocated) {
        Kel_Free(pv.buffer);
    }
    return value;
}

}  // extern "C"
