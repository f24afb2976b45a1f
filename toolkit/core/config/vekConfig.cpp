// The configuration engine: a widget's options, described by its table of
// Vek_ConfigSpec rows, set from option/value pairs, the option database or
// the rows' defaults, and described or read back as text.
//
// The engine writes into the tables, which all widgets of a class share:
// every Vek_ConfigureWidget clears VEK_CONFIG_OPTION_SPECIFIED and sets
// VEK_CONFIG_NAMES_INTERNED on each row, and the first time turns the
// database names and default of each row with a switch into uids.
//
// A row is eligible for a call when it has every needed flag (the caller's
// flags above the low eight bits) and not the hated one (the monochrome-
// only flag on a colour window, the colour-only flag on a monochrome one).
// A row without a switch continues the row before it: whatever sets that
// row sets it too, from the same text by its own kind.
#include "vekConfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Eligibility {
    int needed;
    int hated;

    bool Allows(const Vek_ConfigSpec *spec) const
    {
        return (spec->specFlags & needed) == needed && !(spec->specFlags & hated);
    }
};

Eligibility EligibilityFor(VekWindow *window, int flags)
{
    return {flags & ~0xff,
            Vek_Depth(window) > 1 ? VEK_CONFIG_MONO_ONLY : VEK_CONFIG_COLOR_ONLY};
}

// The second character of a switch, 0 when it is empty.
char SecondChar(const char *text)
{
    return text[0] == '\0' ? '\0' : text[1];
}

// Two database names are the same (uids once the table is interned).
bool SameName(const char *a, const char *b)
{
    return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

// The eligible row that argvName names: a switch given in full at once,
// else the only switch it abbreviates; a synonym stands for the first
// eligible non-synonym row with its database name.  NULL with a message
// when there is none or more than one.
Vek_ConfigSpec *FindSpec(Kel_Interp *interp, Vek_ConfigSpec *specs, const char *argvName,
                         Eligibility eligible)
{
    size_t length = strlen(argvName);
    char second = SecondChar(argvName);
    Vek_ConfigSpec *match = nullptr;
    if (length > 0) {
        for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
            if (spec->argvName == nullptr || SecondChar(spec->argvName) != second ||
                strncmp(spec->argvName, argvName, length) != 0 || !eligible.Allows(spec)) {
                continue;
            }
            if (spec->argvName[length] == '\0') {
                match = spec;
                break;
            }
            if (match != nullptr) {
                KelAppendMessage(interp, "ambiguous option \"", argvName, "\"", nullptr);
                return nullptr;
            }
            match = spec;
        }
    }
    if (match == nullptr) {
        KelAppendMessage(interp, "unknown option \"", argvName, "\"", nullptr);
        return nullptr;
    }
    if (match->type != VEK_CONFIG_SYNONYM) {
        return match;
    }
    for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
        if (spec->type != VEK_CONFIG_SYNONYM && SameName(spec->dbName, match->dbName) &&
            eligible.Allows(spec)) {
            return spec;
        }
    }
    KelAppendMessage(interp, "couldn't find synonym for option \"", argvName, "\"", nullptr);
    return nullptr;
}

// Sets the row's field from value, then each continuation row's.
int SetOption(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *spec, const char *value,
              bool valueIsUid, char *widgRec)
{
    do {
        if (VekConfigSetField(interp, window, spec, value, valueIsUid, widgRec) != KEL_OK) {
            return KEL_ERROR;
        }
        spec++;
    } while (spec->argvName == nullptr && spec->type != VEK_CONFIG_END);
    return KEL_OK;
}

// Releases text from VekConfigFieldText as its free procedure says.
void ReleaseText(const char *text, Kel_FreeProc *freeProc)
{
    if (freeProc == KEL_DYNAMIC || freeProc == reinterpret_cast<Kel_FreeProc *>(free)) {
        Kel_Free(const_cast<char *>(text));
    } else if (freeProc != KEL_STATIC && freeProc != KEL_VOLATILE) {
        freeProc(const_cast<char *>(text));
    }
}

// The description of a row as a list (Kel_Alloc): {switch dbName} for a
// synonym, else {switch dbName dbClass default value}; NULL with "string
// too long" in the result when it would pass the largest length.
char *Describe(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec, char *widgRec)
{
    auto orEmpty = [](const char *text) { return text != nullptr ? text : ""; };
    const char *words[5] = {spec->argvName, orEmpty(spec->dbName)};
    if (spec->type == VEK_CONFIG_SYNONYM) {
        return KelMerge(interp, 2, words);
    }
    words[2] = orEmpty(spec->dbClass);
    words[3] = orEmpty(spec->defValue);
    char buffer[kConfigTextSpace];
    Kel_FreeProc *freeProc;
    words[4] = VekConfigFieldText(interp, window, spec, widgRec, buffer, &freeProc);
    char *list = KelMerge(interp, 5, words);
    ReleaseText(words[4], freeProc);
    return list;
}

// Turns the row's database names and default into uids.
void InternNames(Vek_ConfigSpec *spec)
{
    if (spec->dbName != nullptr) {
        spec->dbName = const_cast<char *>(Vek_GetUid(spec->dbName));
    }
    if (spec->dbClass != nullptr) {
        spec->dbClass = const_cast<char *>(Vek_GetUid(spec->dbClass));
    }
    if (spec->defValue != nullptr) {
        spec->defValue = const_cast<char *>(Vek_GetUid(spec->defValue));
    }
}

}  // namespace

extern "C" {

// Sets options of widgRec from argc words of switch/value pairs; unless
// flags has VEK_CONFIG_ARGV_ONLY, every other eligible option then takes
// its database value or, failing that, its default.  On failure the
// message is left: options set before stay set, the failing one and those
// after it keep their values.
int Vek_ConfigureWidget(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs, int argc,
                        char **argv, char *widgRec, int flags)
{
    Eligibility eligible = EligibilityFor(window, flags);
    for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
        if (!(spec->specFlags & VEK_CONFIG_NAMES_INTERNED) && spec->argvName != nullptr) {
            InternNames(spec);
        }
        spec->specFlags =
            (spec->specFlags & ~VEK_CONFIG_OPTION_SPECIFIED) | VEK_CONFIG_NAMES_INTERNED;
    }

    for (; argc > 0; argc -= 2, argv += 2) {
        Vek_ConfigSpec *spec = FindSpec(interp, specs, argv[0], eligible);
        if (spec == nullptr) {
            return KEL_ERROR;
        }
        if (argc < 2) {
            KelAppendMessage(interp, "value for \"", argv[0], "\" missing", nullptr);
            return KEL_ERROR;
        }
        if (SetOption(interp, window, spec, argv[1], false, widgRec) != KEL_OK) {
            char message[100];
            snprintf(message, sizeof message, "\n    (processing \"%.40s\" option)",
                     spec->argvName);
            Kel_AddErrorInfo(interp, message);
            return KEL_ERROR;
        }
        spec->specFlags |= VEK_CONFIG_OPTION_SPECIFIED;
    }
    if (flags & VEK_CONFIG_ARGV_ONLY) {
        return KEL_OK;
    }

    for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
        if ((spec->specFlags & VEK_CONFIG_OPTION_SPECIFIED) || spec->argvName == nullptr ||
            spec->type == VEK_CONFIG_SYNONYM || !eligible.Allows(spec)) {
            continue;
        }
        const char *value = nullptr;
        const char *source = "database entry for";
        if (spec->dbName != nullptr) {
            value = Vek_GetOption(window, spec->dbName, spec->dbClass);
        }
        if (value == nullptr) {
            if (spec->defValue == nullptr || (spec->specFlags & VEK_CONFIG_DONT_SET_DEFAULT)) {
                continue;
            }
            value = spec->defValue;
            source = "default value for";
        }
        if (SetOption(interp, window, spec, value, true, widgRec) != KEL_OK) {
            char message[200];
            snprintf(message, sizeof message, "\n    (%s \"%.50s\" in widget \"%.50s\")", source,
                     spec->dbName != nullptr ? spec->dbName : "", Vek_PathName(window));
            Kel_AddErrorInfo(interp, message);
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Leaves the description of the option argvName, or with NULL of every
// eligible option that has a switch, in the result; KEL_ERROR ("string too
// long") when that would pass the largest length.
int Vek_ConfigureInfo(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs,
                      char *widgRec, char *argvName, int flags)
{
    Eligibility eligible = EligibilityFor(window, flags);
    Kel_ResetResult(interp);
    if (argvName != nullptr) {
        Vek_ConfigSpec *spec = FindSpec(interp, specs, argvName, eligible);
        if (spec == nullptr) {
            return KEL_ERROR;
        }
        char *list = Describe(interp, window, spec, widgRec);
        if (list == nullptr) {
            return KEL_ERROR;
        }
        Kel_SetResult(interp, list, KEL_DYNAMIC);
        return KEL_OK;
    }
    const char *leader = "{";
    for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
        if (spec->argvName == nullptr || !eligible.Allows(spec)) {
            continue;
        }
        char *list = Describe(interp, window, spec, widgRec);
        if (list == nullptr) {
            return KEL_ERROR;
        }
        const int code = VekAppendResult(interp, leader, list, "}", nullptr);
        Kel_Free(list);
        if (code != KEL_OK) {
            return KEL_ERROR;
        }
        leader = " {";
    }
    return KEL_OK;
}

// Leaves the current value of the option argvName in the result.
int Vek_ConfigureValue(Kel_Interp *interp, VekWindow *window, Vek_ConfigSpec *specs,
                       char *widgRec, char *argvName, int flags)
{
    Kel_ResetResult(interp);
    Vek_ConfigSpec *spec = FindSpec(interp, specs, argvName, EligibilityFor(window, flags));
    if (spec == nullptr) {
        return KEL_ERROR;
    }
    char buffer[kConfigTextSpace];
    Kel_FreeProc *freeProc;
    const char *text = VekConfigFieldText(interp, window, spec, widgRec, buffer, &freeProc);
    Kel_SetResult(interp, text, freeProc == KEL_STATIC ? KEL_VOLATILE : freeProc);
    return KEL_OK;
}

// Releases the strings and resources held by every row that has all of
// needFlags, setting each such field to NULL.
void Vek_FreeOptions(Vek_ConfigSpec *specs, char *widgRec, Display *display, int needFlags)
{
    for (Vek_ConfigSpec *spec = specs; spec->type != VEK_CONFIG_END; spec++) {
        if ((spec->specFlags & needFlags) == needFlags) {
            VekConfigFreeField(spec, widgRec, display);
        }
    }
}

}  // extern "C"
