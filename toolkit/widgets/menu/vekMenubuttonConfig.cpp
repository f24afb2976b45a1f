// Configuration of a menubutton: its option table and what follows from
// the options: the window background of its state, the GCs, the link to
// its text variable, its image and its size in the content's units.
//
// A configuration that fails part way keeps what was stored before the
// failure, and still leaves the widget whole: the GCs are made again from
// the options as they are, the text-variable trace is put back on the
// current name, and the geometry is computed afresh.
#include "vekMenubutton.h"
#include "vekGeomManagers.h"
#include "vekWidgetUtil.h"

#include "vekMenu.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;

constexpr int kWidthLimit = 1 << 24;

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),     \
     static_cast<int>(offsetof(VekMenubutton, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekMenubuttonConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground",
        "SystemButtonHighlight", activeBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "Black",
        activeBorder, kMono),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "Black",
        activeFg, kColor),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "White",
        activeFg, kMono),
    ROW(VEK_CONFIG_ANCHOR, "-anchor", "anchor", "Anchor", "center", anchor, 0),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        normalBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", normalBorder,
        kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_BITMAP, "-bitmap", "bitmap", "Bitmap", "", bitmap, kNull),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground",
        "SystemDisabledText", disabledFg, kColor | kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground", "",
        disabledFg, kMono | kNull),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", normalFg, 0),
    ROW(VEK_CONFIG_STRING, "-height", "height", "Height", "0", heightString, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "0", highlightWidth, 0),
    ROW(VEK_CONFIG_STRING, "-image", "image", "Image", nullptr, imageString, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-indicatoron", "indicatorOn", "IndicatorOn", "0", indicatorOn, 0),
    ROW(VEK_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "center", justify, 0),
    ROW(VEK_CONFIG_STRING, "-menu", "menu", "Menu", "", menuName, kNull),
    ROW(VEK_CONFIG_PIXELS, "-padx", "padX", "Pad", "4p", padX, 0),
    ROW(VEK_CONFIG_PIXELS, "-pady", "padY", "Pad", "3p", padY, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, 0),
    ROW(VEK_CONFIG_UID, "-state", "state", "State", "normal", state, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", takeFocus, kNull),
    ROW(VEK_CONFIG_STRING, "-text", "text", "Text", "", text, 0),
    ROW(VEK_CONFIG_STRING, "-textvariable", "textVariable", "Variable", "", textVarName, kNull),
    ROW(VEK_CONFIG_INT, "-underline", "underline", "Underline", "-1", underline, 0),
    ROW(VEK_CONFIG_STRING, "-width", "width", "Width", "0", widthString, 0),
    ROW(VEK_CONFIG_PIXELS, "-wraplength", "wrapLength", "WrapLength", "0", wrapLength, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

const char *Str(const char *text)
{
    return text != nullptr ? text : "";
}

// A heap copy of text, as the option engine keeps strings.
char *CopyText(const char *text)
{
    size_t length = strlen(text);
    auto *copy = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

// The text variable is followed only while the widget shows text.
bool ShowsText(const VekMenubutton *mbPtr)
{
    return mbPtr->image == nullptr && mbPtr->bitmap == None;
}

// The content changed outside a widget command: the size is asked for again
// and the widget redrawn.  Asking may place the window at once, and the
// bindings that runs may destroy the widget: the record is held.
void NewSize(VekMenubutton *mbPtr)
{
    if (mbPtr->window == nullptr) {
        return;
    }
    Kel_Preserve(mbPtr);
    VekMenubuttonComputeGeometry(mbPtr);
    VekMenubuttonEventuallyRedraw(mbPtr);
    Kel_Release(mbPtr);
}

// The text variable changed: its value becomes the text.  When it is unset
// with its trace, it is set back to the text and traced again.  The
// write's traces may destroy the widget or give it another variable: it is
// held, and the trace is put back (once) only on the same live widget's
// unchanged variable.
char *MenubuttonTextVarProc(ClientData clientData, Kel_Interp *interp, const char *,
                            const char *, int flags)
{
    auto *mbPtr = static_cast<VekMenubutton *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_Preserve(mbPtr);
            std::string name(mbPtr->textVarName != nullptr ? mbPtr->textVarName : "");
            VekMenuSetVar(interp, name.c_str(), mbPtr->text, KEL_GLOBAL_ONLY);
            if (mbPtr->window != nullptr && mbPtr->textVarName != nullptr &&
                name == mbPtr->textVarName) {
                Kel_UntraceVar(interp, name.c_str(), kTraceFlags, MenubuttonTextVarProc,
                               clientData);
                Kel_TraceVar(interp, name.c_str(), kTraceFlags, MenubuttonTextVarProc,
                             clientData);
            }
            Kel_Release(mbPtr);
        }
        return nullptr;
    }
    const char *value = Kel_GetVar(interp, mbPtr->textVarName, KEL_GLOBAL_ONLY);
    char *old = mbPtr->text;
    mbPtr->text = CopyText(Str(value));
    Kel_Free(old);
    NewSize(mbPtr);
    return nullptr;
}

// The image changed (size or pixels) or was deleted.
void MenubuttonImageProc(ClientData clientData, int, int, int, int, int, int)
{
    NewSize(static_cast<VekMenubutton *>(clientData));
}

// Whether the options that everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekMenubutton *mbPtr)
{
    return mbPtr->fontPtr != nullptr && mbPtr->normalFg != nullptr &&
           mbPtr->activeFg != nullptr && mbPtr->normalBorder != nullptr &&
           mbPtr->activeBorder != nullptr && mbPtr->highlightColorPtr != nullptr &&
           mbPtr->highlightBgColorPtr != nullptr;
}

// Checks -state and sets the window's background for it: the active
// background while active (unless strict Motif), else the normal one.
int CheckState(Kel_Interp *interp, VekMenubutton *mbPtr, bool report)
{
    if (mbPtr->state == vekActiveUid && !Vek_StrictMotif(mbPtr->window)) {
        Vek_SetBackgroundFromBorder(mbPtr->window, mbPtr->activeBorder);
        return KEL_OK;
    }
    Vek_SetBackgroundFromBorder(mbPtr->window, mbPtr->normalBorder);
    if (mbPtr->state == vekNormalUid || mbPtr->state == vekActiveUid ||
        mbPtr->state == vekDisabledUid) {
        return KEL_OK;
    }
    if (report) {
        KelAppendMessage(interp, "bad state value \"", Str(mbPtr->state),
                         "\": must be normal, active, or disabled", nullptr);
    }
    mbPtr->state = vekNormalUid;
    return KEL_ERROR;
}

// The text GCs of the normal and active looks and the disabled GC: the
// disabled foreground, or (without one, or with an image) a gray stipple
// laid over everything.  Fails only when the stipple cannot be had;
// interp may be NULL to leave no message.
int MakeGCs(Kel_Interp *interp, VekMenubutton *mbPtr)
{
    XGCValues values{};
    values.font = mbPtr->fontPtr->fid;
    values.foreground = mbPtr->normalFg->pixel;
    values.background = Vek_3DBorderColor(mbPtr->normalBorder)->pixel;
    values.graphics_exposures = False;
    VekReplaceGC(mbPtr->window, &mbPtr->normalTextGC,
                 GCForeground | GCBackground | GCFont | GCGraphicsExposures, &values);

    values.foreground = mbPtr->activeFg->pixel;
    values.background = Vek_3DBorderColor(mbPtr->activeBorder)->pixel;
    VekReplaceGC(mbPtr->window, &mbPtr->activeTextGC, GCForeground | GCBackground | GCFont,
                 &values);

    values.background = Vek_3DBorderColor(mbPtr->normalBorder)->pixel;
    if (mbPtr->disabledFg != nullptr && mbPtr->imageString == nullptr) {
        values.foreground = mbPtr->disabledFg->pixel;
        VekReplaceGC(mbPtr->window, &mbPtr->disabledGC, GCForeground | GCBackground | GCFont,
                     &values);
        return KEL_OK;
    }
    if (mbPtr->gray == None) {
        mbPtr->gray = Vek_GetBitmap(interp, mbPtr->window, Vek_GetUid("gray50"));
        if (mbPtr->gray == None) {
            return KEL_ERROR;
        }
    }
    values.foreground = values.background;
    values.fill_style = FillStippled;
    values.stipple = mbPtr->gray;
    VekReplaceGC(mbPtr->window, &mbPtr->disabledGC, GCForeground | GCFillStyle | GCStipple,
                 &values);
    return KEL_OK;
}

// Gets a use of the image, releasing the old use only once the new one
// exists.  The old use leaves the field before it is freed: the image
// type's free may run scripts that configure the widget again.
int GetImage(Kel_Interp *interp, VekMenubutton *mbPtr)
{
    Vek_Image *image = nullptr;
    if (mbPtr->imageString != nullptr) {
        image = Vek_GetImage(interp, mbPtr->window, mbPtr->imageString, MenubuttonImageProc,
                             mbPtr);
        if (image == nullptr) {
            return KEL_ERROR;
        }
    }
    Vek_Image *old = mbPtr->image;
    mbPtr->image = image;
    if (old != nullptr) {
        Vek_FreeImage(old);
    }
    return KEL_OK;
}

// Links the text to the text variable: an existing variable's value becomes
// the text, a missing one is set to the text (a failure is ignored).  The
// read's traces may destroy the widget: then nothing more is done.
void LinkTextVariable(Kel_Interp *interp, VekMenubutton *mbPtr)
{
    if (mbPtr->textVarName == nullptr || !ShowsText(mbPtr)) {
        return;
    }
    const std::optional<std::string> value = VekReadVariable(interp, mbPtr->textVarName);
    if (mbPtr->window == nullptr) {
        return;
    }
    if (value) {
        char *old = mbPtr->text;
        mbPtr->text = CopyText(value->c_str());
        Kel_Free(old);
        return;
    }
    VekMenuSetVar(interp, mbPtr->textVarName, mbPtr->text, KEL_GLOBAL_ONLY);
}

// -width or -height from its text: pixels (screen distances) for a bitmap
// or image, characters and lines for text; held within the geometry limit.
int ConvertSize(Kel_Interp *interp, VekMenubutton *mbPtr, const char *text, int *size)
{
    int value;
    int code = ShowsText(mbPtr) ? Kel_GetInt(interp, Str(text), &value)
                                : Vek_GetPixels(interp, mbPtr->window, Str(text), &value);
    if (code == KEL_OK) {
        *size = VekGeomClamp(value);
    }
    return code;
}

}  // namespace

extern "C" {

void VekMenubuttonUntraceVariable(VekMenubutton *mbPtr)
{
    if (mbPtr->textVarName != nullptr) {
        Kel_UntraceVar(mbPtr->interp, mbPtr->textVarName, kTraceFlags, MenubuttonTextVarProc,
                       mbPtr);
    }
}

// The steps run in order; the first failure's message is the result.  The
// steps that cannot fail (background, GCs, pads, the trace, geometry) run
// in every case, and so do the checks of the image and the sizes.  Setting a missing text variable can run
// scripts (traces) that destroy the widget: then nothing more is done.
int VekMenubuttonConfigure(Kel_Interp *interp, VekMenubutton *mbPtr, int argc, char **argv,
                           int flags)
{
    VekMenubuttonUntraceVariable(mbPtr);
    VekOptionText imageBefore(mbPtr->imageString), widthBefore(mbPtr->widthString),
        heightBefore(mbPtr->heightString);
    int code = Vek_ConfigureWidget(interp, mbPtr->window, vekMenubuttonConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(mbPtr), flags);
    if (!HasResources(mbPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    if (CheckState(interp, mbPtr, code == KEL_OK) != KEL_OK) {
        code = KEL_ERROR;
    }
    // Widths stay within 2^24 pels, so that sums made of them cannot
    // overflow.
    mbPtr->highlightWidth = std::clamp(mbPtr->highlightWidth, 0, kWidthLimit);
    mbPtr->borderWidth = std::clamp(mbPtr->borderWidth, -kWidthLimit, kWidthLimit);
    if (MakeGCs(code == KEL_OK ? interp : nullptr, mbPtr) != KEL_OK) {
        code = KEL_ERROR;
    }
    mbPtr->padX = std::clamp(mbPtr->padX, 0, kWidthLimit);
    mbPtr->padY = std::clamp(mbPtr->padY, 0, kWidthLimit);
    // An image name or size that fails goes back to what it was (or to its
    // default), so that a later configure does not fail on it again.
    VekCheckOptionText(interp, &code, &mbPtr->imageString, imageBefore, nullptr, nullptr,
                       [=]() { return GetImage(interp, mbPtr); });
    LinkTextVariable(interp, mbPtr);
    if (mbPtr->window == nullptr) {
        return code;
    }
    VekCheckOptionText(interp, &code, &mbPtr->widthString, widthBefore, "0",
                       "\n    (processing -width option)", [=]() {
                           return ConvertSize(interp, mbPtr, mbPtr->widthString, &mbPtr->width);
                       });
    VekCheckOptionText(interp, &code, &mbPtr->heightString, heightBefore, "0",
                       "\n    (processing -height option)", [=]() {
                           return ConvertSize(interp, mbPtr, mbPtr->heightString,
                                              &mbPtr->height);
                       });
    VekMenubuttonUntraceVariable(mbPtr); // one a script put there meanwhile
    if (mbPtr->textVarName != nullptr && ShowsText(mbPtr)) {
        Kel_TraceVar(interp, mbPtr->textVarName, kTraceFlags, MenubuttonTextVarProc, mbPtr);
    }
    VekMenubuttonComputeGeometry(mbPtr);
    VekMenubuttonEventuallyRedraw(mbPtr);
    return code;
}

}  // extern "C"
