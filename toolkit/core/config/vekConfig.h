// vekConfig.h -- the option kinds of the configuration engine: one field
// of a widget record from text, to text, and released.
//
// A field lies at its row's offset in the widget record, of the type its
// kind gives (vek.h).  Setting a field is all or nothing: on failure the
// field keeps its value and nothing it holds is released.
#ifndef VEKCONFIG_H
#define VEKCONFIG_H

#include "vekInt.h"

// Room for the text of any number field.
constexpr int kConfigTextSpace = KEL_DOUBLE_SPACE + 16;

// The field of a row in a widget record.
template <typename T>
T &VekConfigField(char *widgRec, const Vek_ConfigSpec *spec)
{
    return *reinterpret_cast<T *>(widgRec + spec->offset);
}

// Parses with parse (which fills a T and returns a completion code) and
// stores the value into the row's field only when the parse succeeds.
template <typename T, typename Parse>
int VekConfigSetParsed(char *widgRec, const Vek_ConfigSpec *spec, Parse parse)
{
    T value;
    if (parse(&value) != KEL_OK) {
        return KEL_ERROR;
    }
    VekConfigField<T>(widgRec, spec) = value;
    return KEL_OK;
}

// Sets the field of one row (not its continuation rows) from value, which
// is already a uid when valueIsUid; an empty value stores NULL in a row
// with VEK_CONFIG_NULL_OK.  KEL_ERROR with a message on failure.
int VekConfigSetField(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                      const char *value, bool valueIsUid, char *widgRec);

// The text of one row's field, which may lie in buffer (kConfigTextSpace
// bytes).  *freeProcPtr says how the text is released: KEL_STATIC for
// text that needs no release, else as the custom printer says.
const char *VekConfigFieldText(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                               char *widgRec, char *buffer, Kel_FreeProc **freeProcPtr);

// Releases what one row's field holds (a string or a resource) and sets it
// to NULL; fields of other kinds stay as they are.
void VekConfigFreeField(const Vek_ConfigSpec *spec, char *widgRec, Display *display);

// The kinds whose fields hold resources of the caches (colours, fonts,
// bitmaps, 3-D borders, cursors) or whose names the border module reads
// (reliefs): the three calls above for them.
bool VekConfigIsResourceKind(int type);
int VekConfigSetResource(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                         const char *value, bool valueIsUid, char *widgRec);
const char *VekConfigResourceText(VekWindow *window, const Vek_ConfigSpec *spec, char *widgRec);
void VekConfigFreeResource(const Vek_ConfigSpec *spec, char *widgRec, Display *display);

#endif
