// The option kinds whose fields hold shared resources of the caches:
// colours, fonts, bitmaps, 3-D borders and cursors, and the reliefs the
// border module names (vekConfig.h).
//
// A new resource is got before the old one is released, so a failed get
// leaves the field and what it holds untouched; an empty value in a row
// with VEK_CONFIG_NULL_OK releases the old one and stores NULL.
#include "vekConfig.h"

namespace {

// Gets the new resource with get unless the value is null, then releases
// the old one with release and stores the new.  None is the failed (and
// the null) resource.
template <typename T, typename Get, typename Release>
int Replace(char *widgRec, const Vek_ConfigSpec *spec, bool isNull, Get get, Release release)
{
    T resource = T();
    if (!isNull) {
        resource = get();
        if (resource == T()) {
            return KEL_ERROR;
        }
    }
    T old = VekConfigField<T>(widgRec, spec);
    if (old != T()) {
        release(old);
    }
    VekConfigField<T>(widgRec, spec) = resource;
    return KEL_OK;
}

}  // namespace

bool VekConfigIsResourceKind(int type)
{
    switch (type) {
    case VEK_CONFIG_COLOR:
    case VEK_CONFIG_FONT:
    case VEK_CONFIG_BITMAP:
    case VEK_CONFIG_BORDER:
    case VEK_CONFIG_RELIEF:
    case VEK_CONFIG_CURSOR:
    case VEK_CONFIG_ACTIVE_CURSOR:
        return true;
    default:
        return false;
    }
}

int VekConfigSetResource(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                         const char *value, bool valueIsUid, char *widgRec)
{
    bool isNull = value[0] == '\0' && (spec->specFlags & VEK_CONFIG_NULL_OK);
    Vek_Uid uid = valueIsUid ? value : Vek_GetUid(value);
    Display *display = Vek_Display(window);
    switch (spec->type) {
    case VEK_CONFIG_COLOR:
        return Replace<XColor *>(
            widgRec, spec, isNull, [&] { return Vek_GetColor(interp, window, uid); },
            [](XColor *old) { Vek_FreeColor(old); });
    case VEK_CONFIG_FONT:
        return Replace<XFontStruct *>(
            widgRec, spec, isNull, [&] { return Vek_GetFontStruct(interp, window, uid); },
            [](XFontStruct *old) { Vek_FreeFontStruct(old); });
    case VEK_CONFIG_BITMAP:
        return Replace<Pixmap>(
            widgRec, spec, isNull, [&] { return Vek_GetBitmap(interp, window, uid); },
            [display](Pixmap old) { Vek_FreeBitmap(display, old); });
    case VEK_CONFIG_BORDER:
        return Replace<Vek_3DBorder>(
            widgRec, spec, isNull, [&] { return Vek_Get3DBorder(interp, window, uid); },
            [](Vek_3DBorder old) { Vek_Free3DBorder(old); });
    case VEK_CONFIG_RELIEF:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Vek_GetRelief(interp, uid, v); });
    default: {
        int code = Replace<Cursor>(
            widgRec, spec, isNull, [&] { return Vek_GetCursor(interp, window, uid); },
            [display](Cursor old) { Vek_FreeCursor(display, old); });
        if (code == KEL_OK && spec->type == VEK_CONFIG_ACTIVE_CURSOR) {
            Vek_DefineCursor(window, VekConfigField<Cursor>(widgRec, spec));
        }
        return code;
    }
    }
}

const char *VekConfigResourceText(VekWindow *window, const Vek_ConfigSpec *spec, char *widgRec)
{
    switch (spec->type) {
    case VEK_CONFIG_COLOR: {
        XColor *color = VekConfigField<XColor *>(widgRec, spec);
        return color != nullptr ? Vek_NameOfColor(color) : "";
    }
    case VEK_CONFIG_FONT: {
        XFontStruct *font = VekConfigField<XFontStruct *>(widgRec, spec);
        return font != nullptr ? Vek_NameOfFontStruct(font) : "";
    }
    case VEK_CONFIG_BITMAP: {
        Pixmap bitmap = VekConfigField<Pixmap>(widgRec, spec);
        return bitmap != None ? Vek_NameOfBitmap(Vek_Display(window), bitmap) : "";
    }
    case VEK_CONFIG_BORDER: {
        Vek_3DBorder border = VekConfigField<Vek_3DBorder>(widgRec, spec);
        return border != nullptr ? Vek_NameOf3DBorder(border) : "";
    }
    case VEK_CONFIG_RELIEF:
        return Vek_NameOfRelief(VekConfigField<int>(widgRec, spec));
    default: {
        Cursor cursor = VekConfigField<Cursor>(widgRec, spec);
        return cursor != None ? Vek_NameOfCursor(Vek_Display(window), cursor) : "";
    }
    }
}

void VekConfigFreeResource(const Vek_ConfigSpec *spec, char *widgRec, Display *display)
{
    auto release = [&](auto &field, auto free) {
        if (field) {
            free(field);
            field = {};
        }
    };
    switch (spec->type) {
    case VEK_CONFIG_COLOR:
        release(VekConfigField<XColor *>(widgRec, spec), Vek_FreeColor);
        break;
    case VEK_CONFIG_FONT:
        release(VekConfigField<XFontStruct *>(widgRec, spec), Vek_FreeFontStruct);
        break;
    case VEK_CONFIG_BITMAP:
        release(VekConfigField<Pixmap>(widgRec, spec),
                [display](Pixmap old) { Vek_FreeBitmap(display, old); });
        break;
    case VEK_CONFIG_BORDER:
        release(VekConfigField<Vek_3DBorder>(widgRec, spec), Vek_Free3DBorder);
        break;
    case VEK_CONFIG_CURSOR:
    case VEK_CONFIG_ACTIVE_CURSOR:
        release(VekConfigField<Cursor>(widgRec, spec),
                [display](Cursor old) { Vek_FreeCursor(display, old); });
        break;
    default:
        break;
    }
}
