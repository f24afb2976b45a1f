// Atoms per display: names to atoms and back, with the protocol's 68
// predefined atoms entered on first use; new names are numbered by the port.
#include "vekInt.h"

#include <cstring>

namespace {

// The predefined atoms, numbered 1 to 68 in this order.
const char *const predefinedAtoms[] = {
    "PRIMARY",           "SECONDARY",          "ARC",                 "ATOM",
    "BITMAP",            "CARDINAL",           "COLORMAP",            "CURSOR",
    "CUT_BUFFER0",       "CUT_BUFFER1",        "CUT_BUFFER2",         "CUT_BUFFER3",
    "CUT_BUFFER4",       "CUT_BUFFER5",        "CUT_BUFFER6",         "CUT_BUFFER7",
    "DRAWABLE",          "FONT",               "INTEGER",             "PIXMAP",
    "POINT",             "RECTANGLE",          "RESOURCE_MANAGER",    "RGB_COLOR_MAP",
    "RGB_BEST_MAP",      "RGB_BLUE_MAP",       "RGB_DEFAULT_MAP",     "RGB_GRAY_MAP",
    "RGB_GREEN_MAP",     "RGB_RED_MAP",        "STRING",              "VISUALID",
    "WINDOW",            "WM_COMMAND",         "WM_HINTS",            "WM_CLIENT_MACHINE",
    "WM_ICON_NAME",      "WM_ICON_SIZE",       "WM_NAME",             "WM_NORMAL_HINTS",
    "WM_SIZE_HINTS",     "WM_ZOOM_HINTS",      "MIN_SPACE",           "NORM_SPACE",
    "MAX_SPACE",         "END_SPACE",          "SUPERSCRIPT_X",       "SUPERSCRIPT_Y",
    "SUBSCRIPT_X",       "SUBSCRIPT_Y",        "UNDERLINE_POSITION",  "UNDERLINE_THICKNESS",
    "STRIKEOUT_ASCENT",  "STRIKEOUT_DESCENT",  "ITALIC_ANGLE",        "X_HEIGHT",
    "QUAD_WIDTH",        "WEIGHT",             "POINT_SIZE",          "RESOLUTION",
    "COPYRIGHT",         "NOTICE",             "FONT_NAME",           "FAMILY_NAME",
    "FULL_NAME",         "CAP_HEIGHT",         "WM_CLASS",            "WM_TRANSIENT_FOR",
};
static_assert(sizeof(predefinedAtoms) / sizeof(predefinedAtoms[0]) == XA_LAST_PREDEFINED,
              "every predefined atom has its name");

// Enters name and atom in both tables of the display; returns the stored name.
const char *EnterAtom(VekDisplay *vekDisplay, const char *name, Atom atom)
{
    int isNew;
    Kel_HashEntry *nameEntry = Kel_CreateHashEntry(&vekDisplay->nameTable, name, &isNew);
    Kel_SetHashValue(nameEntry, atom);
    const char *storedName = Kel_GetHashKey(&vekDisplay->nameTable, nameEntry);
    Kel_HashEntry *atomEntry =
        Kel_CreateHashEntry(&vekDisplay->atomTable, reinterpret_cast<const char *>(atom), &isNew);
    Kel_SetHashValue(atomEntry, const_cast<char *>(storedName));
    return storedName;
}

// Enters the predefined atoms not yet known, on the display's first use.
void InitAtoms(VekDisplay *vekDisplay)
{
    if (vekDisplay->atomInit) {
        return;
    }
    vekDisplay->atomInit = 1;
    for (Atom atom = 1; atom <= XA_LAST_PREDEFINED; atom++) {
        if (Kel_FindHashEntry(&vekDisplay->atomTable, reinterpret_cast<const char *>(atom)) ==
            nullptr) {
            EnterAtom(vekDisplay, predefinedAtoms[atom - 1], atom);
        }
    }
}

}  // namespace

extern "C" {

// The atom of name on the window's display.
Atom Vek_InternAtom(VekWindow *window, const char *name)
{
    VekDisplay *vekDisplay = window->vekDisplay;
    InitAtoms(vekDisplay);
    Kel_HashEntry *entry = Kel_FindHashEntry(&vekDisplay->nameTable, name);
    if (entry != nullptr) {
        return reinterpret_cast<Atom>(Kel_GetHashValue(entry));
    }
    Atom atom = XInternAtom(window->display, name, False);
    EnterAtom(vekDisplay, name, atom);
    return atom;
}

// The name of an atom on the window's display; "?bad atom?" for one that
// neither the toolkit nor the platform knows (afterwards that name interns
// to the same atom).
const char *Vek_GetAtomName(VekWindow *window, Atom atom)
{
    VekDisplay *vekDisplay = window->vekDisplay;
    InitAtoms(vekDisplay);
    Kel_HashEntry *entry =
        Kel_FindHashEntry(&vekDisplay->atomTable, reinterpret_cast<const char *>(atom));
    if (entry != nullptr) {
        return static_cast<const char *>(Kel_GetHashValue(entry));
    }
    Vek_ErrorHandler handler =
        Vek_CreateErrorHandler(window->display, BadAtom, -1, -1, nullptr, nullptr);
    char *platformName = XGetAtomName(window->display, atom);
    Vek_DeleteErrorHandler(handler);
    const char *name = EnterAtom(vekDisplay, platformName != nullptr ? platformName : "?bad atom?",
                                 atom);
    if (platformName != nullptr) {
        Kel_Free(platformName);
    }
    return name;
}

}  // extern "C"
