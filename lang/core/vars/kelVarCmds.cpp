// The commands set, unset, append and lappend: thin layers over the
// variable calls.  A successful command leaves the result pointing straight
// at the variable's text (no copy).  A long value that the compiled or
// the parser's evaluator passed as a held text (KelHeldWord) is shared
// with the variable rather than copied into it.
#include "kelCompiled.h"

#include <cstring>

namespace {

constexpr int kVarFlags = KEL_LEAVE_ERR_MSG | KEL_PARSE_PART1;

inline int PointResultAt(Kel_Interp *interp, const char *value)
{
    if (value == nullptr) {
        return KEL_ERROR;
    }
    interp->result = const_cast<char *>(value);
    return KEL_OK;
}

// append and lappend: each value is appended in turn (as a list element
// when extraFlags has KEL_LIST_ELEMENT).
int AppendValues(Kel_Interp *interp, int argc, char **argv, int extraFlags)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "varName ?value value ...?");
    }
    if (argc == 2) {
        return PointResultAt(interp, Kel_GetVar2(interp, argv[1], nullptr, kVarFlags));
    }
    const char *value = nullptr;
    for (int i = 2; i < argc; i++) {
        const KelHeldText *held = extraFlags == 0 ? KelHeldWord(interp, argv, i) : nullptr;
        int flags = kVarFlags | KEL_APPEND_VALUE | extraFlags;
        value = held != nullptr ? KelSetVarHeld(interp, argv[1], held, flags)
                                : Kel_SetVar2(interp, argv[1], nullptr, argv[i], flags);
        if (value == nullptr) {
            return KEL_ERROR;
        }
    }
    return PointResultAt(interp, value);
}

}  // namespace

extern "C" {

// set varName ?newValue?
int Kel_SetCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc == 2) {
        return PointResultAt(interp, Kel_GetVar2(interp, argv[1], nullptr, kVarFlags));
    }
    if (argc == 3) {
        const KelHeldText *held = KelHeldWord(interp, argv, 2);
        if (held != nullptr && KelSharesHeld(held)) {
            return PointResultAt(interp, KelSetVarHeld(interp, argv[1], held, kVarFlags));
        }
        // An element whose setting runs nothing is found (or made) once.
        auto *iPtr = reinterpret_cast<KelInterp *>(interp);
        size_t length = held != nullptr ? static_cast<size_t>(held->length) : strlen(argv[2]);
        if (KelVar *var = KelPlainElementToSet(iPtr, argv[1], length)) {
            return PointResultAt(interp, KelSetPlainText(iPtr, var, argv[2], length));
        }
        return PointResultAt(interp, Kel_SetVar2(interp, argv[1], nullptr, argv[2], kVarFlags));
    }
    return KelWrongNumArgs(interp, argv[0], "varName ?newValue?");
}

// unset varName ?varName ...?
int Kel_UnsetCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "varName ?varName ...?");
    }
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    for (int i = 1; i < argc; i++) {
        if (KelUnsetPlainElement(iPtr, argv[i])) {
            continue;
        }
        if (Kel_UnsetVar2(interp, argv[i], nullptr, kVarFlags) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// append varName ?value value ...?
int Kel_AppendCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    return AppendValues(interp, argc, argv, 0);
}

// lappend varName ?value value ...?
int Kel_LappendCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    return AppendValues(interp, argc, argv, KEL_LIST_ELEMENT);
}

}  // extern "C"
