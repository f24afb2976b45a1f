// The option kinds of the configuration engine: text into a widget
// record's field, the field back to text, and its release (vekConfig.h).
#include "vekConfig.h"

#include <cstdio>
#include <cstring>

namespace {

// A heap copy of text.
char *CopyText(const char *text)
{
    // The size includes the terminating NUL, so the copy carries it along: "abc" takes 4 bytes and
    // empty text takes 1.
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(Kel_Alloc(size));
    memcpy(copy, text, size);
    return copy;
}

}  // namespace

// Number and enumeration kinds parse into a local through VekConfigSetParsed, so a failed parse
// never reaches the field. String, uid and window kinds store directly once the new value is
// known, and a custom kind leaves the store to its own parser.
int VekConfigSetField(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                      const char *value, bool valueIsUid, char *widgRec)
{
    if (VekConfigIsResourceKind(spec->type)) {
        return VekConfigSetResource(interp, window, spec, value, valueIsUid, widgRec);
    }
    // Only the string, uid and window cases below consult this. For the others an empty value goes
    // to the parser even when the row has VEK_CONFIG_NULL_OK.
    bool isNull = value[0] == '\0' && (spec->specFlags & VEK_CONFIG_NULL_OK);
    switch (spec->type) {
    case VEK_CONFIG_BOOLEAN:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Kel_GetBoolean(interp, value, v); });
    case VEK_CONFIG_INT:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Kel_GetInt(interp, value, v); });
    case VEK_CONFIG_DOUBLE:
        return VekConfigSetParsed<double>(
            widgRec, spec, [&](double *v) { return Kel_GetDouble(interp, value, v); });
    case VEK_CONFIG_STRING: {
        // The old string is released only after the copy is made, so value may point into the
        // string this field already holds.
        char *old = VekConfigField<char *>(widgRec, spec);
        // Without VEK_CONFIG_NULL_OK an empty value becomes a one-byte heap string, not NULL; both
        // read back as "".
        VekConfigField<char *>(widgRec, spec) = isNull ? nullptr : CopyText(value);
        Kel_Free(old);
        return KEL_OK;
    }
    case VEK_CONFIG_UID:
        if (isNull) {
            VekConfigField<Vek_Uid>(widgRec, spec) = nullptr;
        } else {
            // The pointer itself is stored, with no copy, so valueIsUid must be true only for text
            // that came from Vek_GetUid. The field does not own it.
            VekConfigField<Vek_Uid>(widgRec, spec) = valueIsUid ? value : Vek_GetUid(value);
        }
        return KEL_OK;
    case VEK_CONFIG_JUSTIFY:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Vek_GetJustify(interp, value, v); });
    case VEK_CONFIG_ANCHOR:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Vek_GetAnchor(interp, value, v); });
    case VEK_CONFIG_CAP_STYLE:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Vek_GetCapStyle(interp, value, v); });
    case VEK_CONFIG_JOIN_STYLE:
        return VekConfigSetParsed<int>(widgRec, spec,
                                       [&](int *v) { return Vek_GetJoinStyle(interp, value, v); });
    case VEK_CONFIG_PIXELS:
        return VekConfigSetParsed<int>(
            widgRec, spec, [&](int *v) { return Vek_GetPixels(interp, window, value, v); });
    case VEK_CONFIG_MM:
        return VekConfigSetParsed<double>(
            widgRec, spec, [&](double *v) { return Vek_GetScreenMM(interp, window, value, v); });
    case VEK_CONFIG_WINDOW: {
        VekWindow *named = nullptr;
        // An empty value without VEK_CONFIG_NULL_OK is still looked up as a window name.
        if (!isNull) {
            named = Vek_NameToWindow(interp, value, window);
            if (named == nullptr) {
                return KEL_ERROR;
            }
        }
        VekConfigField<VekWindow *>(widgRec, spec) = named;
        return KEL_OK;
    }
    case VEK_CONFIG_CUSTOM: {
        const Vek_CustomOption *custom = spec->customPtr;
        // The parser gets the record and the offset and writes the field itself, so keeping the
        // old value on failure is up to it.
        return custom->parseProc(custom->clientData, interp, window, const_cast<char *>(value),
                                 widgRec, spec->offset);
    }
    default: {
        char message[64];
        snprintf(message, sizeof message, "bad config table: unknown type %d", spec->type);
        // The message lies on this function's stack, hence KEL_VOLATILE.
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    }
}

// Only int, pixel, double and millimetre fields are written into buffer. String and uid text is
// the field's own pointer, so it must be used before the field is set again or freed.
const char *VekConfigFieldText(Kel_Interp *interp, VekWindow *window, const Vek_ConfigSpec *spec,
                               char *widgRec, char *buffer, Kel_FreeProc **freeProcPtr)
{
    *freeProcPtr = KEL_STATIC;
    if (VekConfigIsResourceKind(spec->type)) {
        return VekConfigResourceText(window, spec, widgRec);
    }
    switch (spec->type) {
    case VEK_CONFIG_BOOLEAN:
        // Any nonzero field reads as "1": a field holding 5 gives "1", not "5".
        return VekConfigField<int>(widgRec, spec) != 0 ? "1" : "0";
    case VEK_CONFIG_INT:
    case VEK_CONFIG_PIXELS:
        snprintf(buffer, kConfigTextSpace, "%d", VekConfigField<int>(widgRec, spec));
        return buffer;
    case VEK_CONFIG_DOUBLE:
    case VEK_CONFIG_MM:
        // No size is passed here, so buffer must really have the kConfigTextSpace bytes.
        Kel_PrintDouble(interp, VekConfigField<double>(widgRec, spec), buffer);
        return buffer;
    case VEK_CONFIG_STRING: {
        const char *text = VekConfigField<char *>(widgRec, spec);
        return text != nullptr ? text : "";
    }
    case VEK_CONFIG_UID: {
        Vek_Uid uid = VekConfigField<Vek_Uid>(widgRec, spec);
        return uid != nullptr ? uid : "";
    }
    case VEK_CONFIG_JUSTIFY:
        return Vek_NameOfJustify(VekConfigField<int>(widgRec, spec));
    case VEK_CONFIG_ANCHOR:
        return Vek_NameOfAnchor(VekConfigField<int>(widgRec, spec));
    case VEK_CONFIG_CAP_STYLE:
        return Vek_NameOfCapStyle(VekConfigField<int>(widgRec, spec));
    case VEK_CONFIG_JOIN_STYLE:
        return Vek_NameOfJoinStyle(VekConfigField<int>(widgRec, spec));
    case VEK_CONFIG_WINDOW: {
        VekWindow *named = VekConfigField<VekWindow *>(widgRec, spec);
        return named != nullptr ? named->pathName : "";
    }
    case VEK_CONFIG_CUSTOM: {
        const Vek_CustomOption *custom = spec->customPtr;
        // The printer may replace the KEL_STATIC set at the top with its own release procedure.
        const char *text =
            custom->printProc(custom->clientData, window, widgRec, spec->offset, freeProcPtr);
        // The literal "" must not be released, so whatever procedure the printer set is put back
        // to KEL_STATIC.
        if (text == nullptr) {
            *freeProcPtr = KEL_STATIC;
            return "";
        }
        return text;
    }
    default:
        return "?? unknown type ??";
    }
}

// Clearing the string pointer after release keeps a later set or free from releasing it again.
// Whatever a custom field holds is not released here.
void VekConfigFreeField(const Vek_ConfigSpec *spec, char *widgRec, Display *display)
{
    if (VekConfigIsResourceKind(spec->type)) {
        VekConfigFreeResource(spec, widgRec, display);
    } else if (spec->type == VEK_CONFIG_STRING) {
        Kel_Free(VekConfigField<char *>(widgRec, spec));
        VekConfigField<char *>(widgRec, spec) = nullptr;
    }
}
