// Configuration of the scale: its option table, what follows from the
// options (the value taken from the variable, the orientation, the range
// and ticks rounded to the resolution, the value format, the GCs and the
// layout) and the trace that keeps the value and the variable in step.
//
// A configuration that fails part way keeps what it stored and still
// leaves the scale whole: the format, the GCs and the layout are made from
// the options as they are, and the variable trace goes back on the
// current name, so the scale goes on following its variable.
#include "vekGeomManagers.h"
#include "vekScale.h"
#include "vekWidgetUtil.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

// A value of the variable: a decimal number, white space allowed before
// it and nothing after it.
bool ReadNumber(const char *text, double *valuePtr)
{
    size_t length = strlen(text);
    if (length == 0 || isspace(static_cast<unsigned char>(text[length - 1]))) {
        return false;
    }
    double value;
    if (Kel_GetDouble(nullptr, text, &value) != KEL_OK || !std::isfinite(value)) {
        return false;
    }
    *valuePtr = value;
    return true;
}

// The variable was written or unset.  A number written becomes the value
// (rounded, and clamped with the clamped value written back); anything
// else is refused and the value stays.  An unset that took the trace with
// it puts the trace back and the value into the variable.  Changes through
// the variable never run -command.  The value written back runs traces
// that may destroy the scale: the record is held meanwhile.
char *ScaleVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                   int flags)
{
    auto *scalePtr = static_cast<VekScale *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_TraceVar(interp, scalePtr->varName, kTraceFlags, ScaleVarProc, clientData);
            scalePtr->flags |= VEK_SCALE_NEVER_SET;
            VekScaleSetValue(scalePtr, scalePtr->value, 1, 0);
        }
        return nullptr;
    }
    if (scalePtr->flags & VEK_SCALE_SETTING_VAR) {
        return nullptr;
    }
    const char *text = Kel_GetVar(interp, scalePtr->varName, KEL_GLOBAL_ONLY);
    if (text == nullptr) {
        return nullptr;
    }
    char *result = nullptr;
    double value;
    if (ReadNumber(text, &value)) {
        scalePtr->value = VekScaleRoundToResolution(scalePtr, value);
    } else {
        result = VekConfigText("can't assign non-numeric value to scale variable");
    }
    Kel_Preserve(scalePtr);
    VekScaleSetValue(scalePtr, scalePtr->value, 1, 0);
    VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_SLIDER);
    Kel_Release(scalePtr);
    return result;
}

// Whether the options that everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekScale *scalePtr)
{
    return scalePtr->bgBorder != nullptr && scalePtr->activeBorder != nullptr &&
           scalePtr->troughColorPtr != nullptr && scalePtr->fontPtr != nullptr &&
           scalePtr->textColorPtr != nullptr && scalePtr->highlightColorPtr != nullptr &&
           scalePtr->highlightBgColorPtr != nullptr && scalePtr->orientUid != nullptr &&
           scalePtr->state != nullptr;
}

// Whether word is a prefix of name over the word's own length.
bool PrefixOf(const char *word, const char *name)
{
    return strncmp(word, name, strlen(word)) == 0;
}

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),         \
     static_cast<int>(offsetof(VekScale, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekScaleConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground",
        "SystemButtonHighlight", activeBorder, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "Black",
        activeBorder, VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        bgBorder, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", bgBorder,
        VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_DOUBLE, "-bigincrement", "bigIncrement", "BigIncrement", "0", bigIncrement, 0),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_STRING, "-command", "command", "Command", "", command, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_INT, "-digits", "digits", "Digits", "0", digits, 0),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", textColorPtr,
        VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", textColorPtr,
        VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_DOUBLE, "-from", "from", "From", "0", fromValue, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "2", highlightWidth, 0),
    ROW(VEK_CONFIG_STRING, "-label", "label", "Label", "", label, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_PIXELS, "-length", "length", "Length", "100", length, 0),
    ROW(VEK_CONFIG_UID, "-orient", "orient", "Orient", "vertical", orientUid, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, 0),
    ROW(VEK_CONFIG_INT, "-repeatdelay", "repeatDelay", "RepeatDelay", "300", repeatDelay, 0),
    ROW(VEK_CONFIG_INT, "-repeatinterval", "repeatInterval", "RepeatInterval", "100",
        repeatInterval, 0),
    ROW(VEK_CONFIG_DOUBLE, "-resolution", "resolution", "Resolution", "1", resolution, 0),
    ROW(VEK_CONFIG_BOOLEAN, "-showvalue", "showValue", "ShowValue", "1", showValue, 0),
    ROW(VEK_CONFIG_PIXELS, "-sliderlength", "sliderLength", "SliderLength", "30", sliderLength,
        0),
    ROW(VEK_CONFIG_RELIEF, "-sliderrelief", "sliderRelief", "SliderRelief", "raised",
        sliderRelief, VEK_CONFIG_DONT_SET_DEFAULT),
    ROW(VEK_CONFIG_UID, "-state", "state", "State", "normal", state, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus,
        VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_DOUBLE, "-tickinterval", "tickInterval", "TickInterval", "0", tickInterval, 0),
    ROW(VEK_CONFIG_DOUBLE, "-to", "to", "To", "100", toValue, 0),
    ROW(VEK_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "SystemScrollbar",
        troughColorPtr, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "White", troughColorPtr,
        VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_STRING, "-variable", "variable", "Variable", "", varName, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "15", width, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

extern "C" {

void VekScaleUntraceVariable(VekScale *scalePtr)
{
    if (scalePtr->varName != nullptr) {
        Kel_UntraceVar(scalePtr->interp, scalePtr->varName, kTraceFlags, ScaleVarProc, scalePtr);
    }
}

// The steps of a successful configuration, in order: the value from the
// variable, the orientation, the range and ticks rounded, the format, the
// value set (clamped into a new range, written to the variable, announced
// to -command), the label, the state, the GCs, the layout.  After a
// failure the steps that write the variable or run scripts are left out.
int VekScaleConfigure(Kel_Interp *interp, VekScale *scalePtr, int argc, char **argv, int flags)
{
    VekScaleUntraceVariable(scalePtr);
    int code = Vek_ConfigureWidget(interp, scalePtr->window, vekScaleConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(scalePtr), flags);
    if (!HasResources(scalePtr)) {
        return code; // a creation that failed before the defaults were set
    }
    if (scalePtr->varName != nullptr) {
        if (code == KEL_OK) {
            const std::optional<std::string> text = VekReadVariable(interp, scalePtr->varName);
            if (scalePtr->window == nullptr) {
                return code; // a trace of the variable destroyed the scale
            }
            double value;
            if (text && ReadNumber(text->c_str(), &value)) {
                scalePtr->value = VekScaleRoundToResolution(scalePtr, value);
            }
        }
        // A configure that a trace ran meanwhile may have traced it already.
        VekScaleUntraceVariable(scalePtr);
        Kel_TraceVar(interp, scalePtr->varName, kTraceFlags, ScaleVarProc, scalePtr);
    }

    if (PrefixOf(scalePtr->orientUid, "vertical")) {
        scalePtr->vertical = 1;
    } else if (PrefixOf(scalePtr->orientUid, "horizontal")) {
        scalePtr->vertical = 0;
    } else {
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad orientation \"", scalePtr->orientUid,
                             "\": must be vertical or horizontal", nullptr);
            code = KEL_ERROR;
        }
        scalePtr->orientUid = Vek_GetUid(scalePtr->vertical ? "vertical" : "horizontal");
    }

    VekGeomClampSizes({&scalePtr->borderWidth, &scalePtr->highlightWidth, &scalePtr->length,
                       &scalePtr->sliderLength, &scalePtr->width});
    scalePtr->fromValue = VekScaleRoundToResolution(scalePtr, scalePtr->fromValue);
    scalePtr->toValue = VekScaleRoundToResolution(scalePtr, scalePtr->toValue);
    scalePtr->tickInterval = VekScaleRoundToResolution(scalePtr, scalePtr->tickInterval);
    bool up = scalePtr->toValue >= scalePtr->fromValue;
    if ((scalePtr->tickInterval < 0.0 && up) || (scalePtr->tickInterval > 0.0 && !up)) {
        scalePtr->tickInterval = -scalePtr->tickInterval;
    }
    VekScaleComputeFormat(scalePtr);
    if (code == KEL_OK) {
        VekScaleSetValue(scalePtr, scalePtr->value, 1, 1);
        if (scalePtr->window == nullptr) {
            return code; // a trace of the variable destroyed the scale
        }
    }
    scalePtr->labelLength = scalePtr->label != nullptr ? static_cast<int>(strlen(scalePtr->label))
                                                       : 0;

    if (scalePtr->state != vekNormalUid && scalePtr->state != vekActiveUid &&
        scalePtr->state != vekDisabledUid) {
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad state value \"", scalePtr->state,
                             "\": must be normal, active, or disabled", nullptr);
            code = KEL_ERROR;
        }
        scalePtr->state = vekNormalUid;
    }

    Vek_SetBackgroundFromBorder(scalePtr->window, scalePtr->bgBorder);
    XGCValues values{};
    values.foreground = scalePtr->troughColorPtr->pixel;
    VekReplaceGC(scalePtr->window, &scalePtr->troughGC, GCForeground, &values);
    if (scalePtr->copyGC == nullptr) {
        values.graphics_exposures = False;
        scalePtr->copyGC = Vek_GetGC(scalePtr->window, GCGraphicsExposures, &values);
    }
    if (scalePtr->highlightWidth < 0) {
        scalePtr->highlightWidth = 0;
    }
    values.foreground = scalePtr->textColorPtr->pixel;
    values.font = scalePtr->fontPtr->fid;
    VekReplaceGC(scalePtr->window, &scalePtr->textGC, GCForeground | GCFont, &values);
    scalePtr->inset = scalePtr->highlightWidth + scalePtr->borderWidth;

    VekScaleComputeGeometry(scalePtr);
    VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_ALL);
    return code;
}

}  // extern "C"
