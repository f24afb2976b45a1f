// Relief names: flat, groove, raised, ridge and sunken, read with their
// abbreviations and written back.
#include "vekInt.h"

#include <cstring>
#include <string>

namespace {

// True when text is a prefix of name at least minimum characters long.
bool Abbreviates(const char *text, size_t length, const char *name, size_t minimum)
{
    return length >= minimum && strncmp(text, name, length) == 0;
}

}  // namespace

extern "C" {

// Reads a relief name: "f", "s" and "r" (ridge) alone suffice; groove and
// raised need two characters.  On failure leaves a message and stores
// nothing.
int Vek_GetRelief(Kel_Interp *interp, const char *string, int *reliefPtr)
{
    size_t length = strlen(string);
    int relief;
    if (Abbreviates(string, length, "flat", 1)) {
        relief = VEK_RELIEF_FLAT;
    } else if (Abbreviates(string, length, "groove", 2)) {
        relief = VEK_RELIEF_GROOVE;
    } else if (Abbreviates(string, length, "raised", 2)) {
        relief = VEK_RELIEF_RAISED;
    } else if (Abbreviates(string, length, "ridge", 1)) {
        relief = VEK_RELIEF_RIDGE;
    } else if (Abbreviates(string, length, "sunken", 1)) {
        relief = VEK_RELIEF_SUNKEN;
    } else {
        std::string message = "bad relief type \"";
        message.append(string, length < 50 ? length : 50);
        message += "\": must be flat, groove, raised, ridge, or sunken";
        Kel_SetResult(interp, message.c_str(), KEL_VOLATILE);
        return KEL_ERROR;
    }
    *reliefPtr = relief;
    return KEL_OK;
}

// The name of a relief value.
const char *Vek_NameOfRelief(int relief)
{
    switch (relief) {
    case VEK_RELIEF_RAISED:
        return "raised";
    case VEK_RELIEF_FLAT:
        return "flat";
    case VEK_RELIEF_SUNKEN:
        return "sunken";
    case VEK_RELIEF_GROOVE:
        return "groove";
    case VEK_RELIEF_RIDGE:
        return "ridge";
    default:
        return "unknown relief";
    }
}

}  // extern "C"
