// Configuration of the button family: the option table all four classes
// share (each row carries the class bits of the classes that see it), and
// what follows from the options: the window background, the GCs, the links
// to the selection and text variables, the images and the size in the
// content's units.
//
// A configuration that fails part way keeps what was stored before the
// failure, and still leaves the widget whole: the GCs are made again from
// the options as they are, the variable traces are put back on the current
// names, and the geometry is computed afresh, so the widget goes on
// following its variables and never draws with a released resource.
#include "vekButton.h"
#include "vekGeomManagers.h"
#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kLabel = VEK_CONFIG_USER_BIT;
constexpr int kButton = VEK_CONFIG_USER_BIT << 1;
constexpr int kCheck = VEK_CONFIG_USER_BIT << 2;
constexpr int kRadio = VEK_CONFIG_USER_BIT << 3;
constexpr int kAll = kLabel | kButton | kCheck | kRadio;
constexpr int kActive = kButton | kCheck | kRadio;
constexpr int kSelect = kCheck | kRadio;

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),         \
     static_cast<int>(offsetof(VekButton, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, kAll,        \
     nullptr}

Vek_ConfigSpec vekButtonConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground",
        "SystemButtonHighlight", activeBorder, kActive | kColor),
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "Black",
        activeBorder, kActive | kMono),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "Black",
        activeFg, kActive | kColor),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "White",
        activeFg, kActive | kMono),
    ROW(VEK_CONFIG_ANCHOR, "-anchor", "anchor", "Anchor", "center", anchor, kAll),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        normalBorder, kAll | kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", normalBorder,
        kAll | kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_BITMAP, "-bitmap", "bitmap", "Bitmap", "", bitmap, kAll | kNull),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, kAll),
    ROW(VEK_CONFIG_STRING, "-command", "command", "Command", "", command, kActive | kNull),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, kAll | kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground",
        "SystemDisabledText", disabledFg, kActive | kColor | kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground", "",
        disabledFg, kActive | kMono | kNull),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, kAll),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", normalFg, kAll),
    ROW(VEK_CONFIG_STRING, "-height", "height", "Height", "0", heightString, kAll),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, kAll),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, kAll),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "0", highlightWidth, kLabel),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "2", highlightWidth, kActive),
    ROW(VEK_CONFIG_STRING, "-image", "image", "Image", nullptr, imageString, kAll | kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-indicatoron", "indicatorOn", "IndicatorOn", "1", indicatorOn,
        kSelect),
    ROW(VEK_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "center", justify, kAll),
    ROW(VEK_CONFIG_STRING, "-offvalue", "offValue", "Value", "0", offValue, kCheck),
    ROW(VEK_CONFIG_STRING, "-onvalue", "onValue", "Value", "1", onValue, kCheck),
    ROW(VEK_CONFIG_PIXELS, "-padx", "padX", "Pad", "3m", padX, kButton),
    ROW(VEK_CONFIG_PIXELS, "-padx", "padX", "Pad", "1", padX, kLabel | kSelect),
    ROW(VEK_CONFIG_PIXELS, "-pady", "padY", "Pad", "1m", padY, kButton),
    ROW(VEK_CONFIG_PIXELS, "-pady", "padY", "Pad", "1", padY, kLabel | kSelect),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "raised", relief, kButton),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, kLabel | kSelect),
    ROW(VEK_CONFIG_BORDER, "-selectcolor", "selectColor", "Background", "#b03060",
        selectBorder, kSelect | kColor | kNull),
    ROW(VEK_CONFIG_BORDER, "-selectcolor", "selectColor", "Background", "Black", selectBorder,
        kSelect | kMono | kNull),
    ROW(VEK_CONFIG_STRING, "-selectimage", "selectImage", "SelectImage", nullptr,
        selectImageString, kSelect | kNull),
    ROW(VEK_CONFIG_UID, "-state", "state", "State", "normal", state, kActive),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", takeFocus,
        kLabel | kNull),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus,
        kActive | kNull),
    ROW(VEK_CONFIG_STRING, "-text", "text", "Text", "", text, kAll),
    ROW(VEK_CONFIG_STRING, "-textvariable", "textVariable", "Variable", "", textVarName,
        kAll | kNull),
    ROW(VEK_CONFIG_INT, "-underline", "underline", "Underline", "-1", underline, kAll),
    ROW(VEK_CONFIG_STRING, "-value", "value", "Value", "", onValue, kRadio),
    ROW(VEK_CONFIG_STRING, "-variable", "variable", "Variable", "selectedButton", selVarName,
        kRadio),
    ROW(VEK_CONFIG_STRING, "-variable", "variable", "Variable", "", selVarName, kCheck | kNull),
    ROW(VEK_CONFIG_STRING, "-width", "width", "Width", "0", widthString, kAll),
    ROW(VEK_CONFIG_PIXELS, "-wraplength", "wrapLength", "WrapLength", "0", wrapLength, kAll),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

// The text of a field that may be NULL.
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

// Whether the widget has a selection variable.
bool HasSelection(const VekButton *butPtr)
{
    return butPtr->type == VEK_BUTTON_CHECK || butPtr->type == VEK_BUTTON_RADIO;
}

// The text variable is followed only while the widget shows text.
bool ShowsText(const VekButton *butPtr)
{
    return butPtr->image == nullptr && butPtr->bitmap == None;
}

// The selected flag from the variable's value (a missing variable reads as
// ""); true when it changed.
bool UpdateSelected(VekButton *butPtr)
{
    const char *value = Kel_GetVar(butPtr->interp, butPtr->selVarName, KEL_GLOBAL_ONLY);
    int old = butPtr->flags & VEK_BUTTON_SELECTED;
    if (strcmp(Str(value), Str(butPtr->onValue)) == 0) {
        butPtr->flags |= VEK_BUTTON_SELECTED;
    } else {
        butPtr->flags &= ~VEK_BUTTON_SELECTED;
    }
    return (butPtr->flags & VEK_BUTTON_SELECTED) != old;
}

// The content changed outside a widget command: the size is asked for again
// and the widget redrawn.  Asking may place the window at once, and the
// bindings that runs may destroy the widget: the record is held.
void NewSize(VekButton *butPtr)
{
    if (butPtr->window == nullptr) {
        return;
    }
    Kel_Preserve(butPtr);
    VekButtonComputeGeometry(butPtr);
    VekButtonEventuallyRedraw(butPtr);
    Kel_Release(butPtr);
}

// The selection variable changed: the selected flag follows its value.
// When the variable is unset the widget is deselected, and when that took
// the trace with it, the trace is put back on the same name.
char *ButtonVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                    int flags)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        butPtr->flags &= ~VEK_BUTTON_SELECTED;
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_TraceVar(interp, butPtr->selVarName, kTraceFlags, ButtonVarProc, clientData);
        }
    } else if (!UpdateSelected(butPtr)) {
        return nullptr;
    }
    VekButtonEventuallyRedraw(butPtr);
    return nullptr;
}

// The text variable changed: its value becomes the text.  When it is unset
// with its trace, it is set back to the text and traced again.  The
// write's traces may destroy the widget or give it another variable: it is
// held, and the trace is put back (once) only on the same live widget's
// unchanged variable.
char *ButtonTextVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                        int flags)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_Preserve(butPtr);
            std::string name(Str(butPtr->textVarName));
            VekButtonSetVar(interp, name.c_str(), butPtr->text, KEL_GLOBAL_ONLY);
            if (butPtr->window != nullptr && name == Str(butPtr->textVarName)) {
                Kel_UntraceVar(interp, name.c_str(), kTraceFlags, ButtonTextVarProc, clientData);
                Kel_TraceVar(interp, name.c_str(), kTraceFlags, ButtonTextVarProc, clientData);
            }
            Kel_Release(butPtr);
        }
        return nullptr;
    }
    const char *value = Kel_GetVar(interp, butPtr->textVarName, KEL_GLOBAL_ONLY);
    char *old = butPtr->text;
    butPtr->text = CopyText(Str(value));
    Kel_Free(old);
    NewSize(butPtr);
    return nullptr;
}

// The image changed (size or pixels) or was deleted.
void ButtonImageProc(ClientData clientData, int, int, int, int, int, int)
{
    NewSize(static_cast<VekButton *>(clientData));
}

// The select image changed: it shows only while the widget is selected.
void ButtonSelectImageProc(ClientData clientData, int, int, int, int, int, int)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    if (butPtr->flags & VEK_BUTTON_SELECTED) {
        VekButtonEventuallyRedraw(butPtr);
    }
}

// Whether the options that everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekButton *butPtr)
{
    return butPtr->fontPtr != nullptr && butPtr->normalFg != nullptr &&
           butPtr->normalBorder != nullptr && butPtr->highlightColorPtr != nullptr &&
           butPtr->highlightBgColorPtr != nullptr &&
           (butPtr->type == VEK_BUTTON_LABEL || butPtr->activeBorder != nullptr);
}

// Puts the traces on the current variable names, once: traces that a
// script run meanwhile (a configure from a variable's trace) put there
// are replaced, not doubled.
void TraceVariables(VekButton *butPtr)
{
    VekButtonUntraceVariables(butPtr);
    if (butPtr->textVarName != nullptr && ShowsText(butPtr)) {
        Kel_TraceVar(butPtr->interp, butPtr->textVarName, kTraceFlags, ButtonTextVarProc, butPtr);
    }
    if (butPtr->selVarName != nullptr) {
        Kel_TraceVar(butPtr->interp, butPtr->selVarName, kTraceFlags, ButtonVarProc, butPtr);
    }
}

// The text GCs in the normal and active states, the disabled GC (the
// disabled foreground, or a gray stipple over everything) and the copy GC.
// Fails only when the stipple cannot be had; interp may be NULL to leave
// no message.
int MakeGCs(Kel_Interp *interp, VekButton *butPtr)
{
    XGCValues values{};
    values.font = butPtr->fontPtr->fid;
    values.foreground = butPtr->normalFg->pixel;
    values.background = Vek_3DBorderColor(butPtr->normalBorder)->pixel;
    values.graphics_exposures = False;
    VekReplaceGC(butPtr->window, &butPtr->normalTextGC,
              GCForeground | GCBackground | GCFont | GCGraphicsExposures, &values);

    if (butPtr->activeFg != nullptr && butPtr->type != VEK_BUTTON_LABEL) {
        values.foreground = butPtr->activeFg->pixel;
        values.background = Vek_3DBorderColor(butPtr->activeBorder)->pixel;
        VekReplaceGC(butPtr->window, &butPtr->activeTextGC, GCForeground | GCBackground | GCFont,
                     &values);
    }

    if (butPtr->type != VEK_BUTTON_LABEL) {
        values.background = Vek_3DBorderColor(butPtr->normalBorder)->pixel;
        unsigned long mask = GCForeground | GCBackground | GCFont;
        if (butPtr->disabledFg != nullptr && butPtr->imageString == nullptr) {
            values.foreground = butPtr->disabledFg->pixel;
        } else {
            values.foreground = values.background;
            if (butPtr->gray == None) {
                Pixmap gray = Vek_GetBitmap(interp, butPtr->window, Vek_GetUid("gray50"));
                if (gray == None) {
                    return KEL_ERROR;
                }
                butPtr->gray = gray;
            }
            values.fill_style = FillStippled;
            values.stipple = butPtr->gray;
            mask = GCForeground | GCFillStyle | GCStipple;
        }
        VekReplaceGC(butPtr->window, &butPtr->disabledGC, mask, &values);
    }

    if (butPtr->copyGC == nullptr) {
        butPtr->copyGC = Vek_GetGC(butPtr->window, 0, &values);
    }
    return KEL_OK;
}

// Checks -state and sets the window's background for it.
int CheckState(Kel_Interp *interp, VekButton *butPtr, bool report)
{
    bool active = butPtr->state == vekActiveUid && !Vek_StrictMotif(butPtr->window);
    Vek_SetBackgroundFromBorder(butPtr->window,
                                active ? butPtr->activeBorder : butPtr->normalBorder);
    if (butPtr->type == VEK_BUTTON_LABEL || butPtr->state == vekNormalUid ||
        butPtr->state == vekActiveUid || butPtr->state == vekDisabledUid) {
        return KEL_OK;
    }
    if (report) {
        KelAppendMessage(interp, "bad state value \"", Str(butPtr->state),
                         "\": must be normal, active, or disabled", nullptr);
    }
    butPtr->state = vekNormalUid;
    return KEL_ERROR;
}

// Links a checkbutton or radiobutton to its variable (named after the
// window when no name is given): the selected flag from its value, or the
// variable made with the off value ("" for a radiobutton) when missing.
// The read's traces may destroy the widget: then nothing more is done.
int LinkSelectionVariable(Kel_Interp *interp, VekButton *butPtr)
{
    if (butPtr->selVarName == nullptr) {
        butPtr->selVarName = CopyText(butPtr->window->nameUid);
    }
    butPtr->flags &= ~VEK_BUTTON_SELECTED;
    const std::optional<std::string> value = VekReadVariable(interp, butPtr->selVarName);
    if (butPtr->window == nullptr) {
        return KEL_OK;
    }
    if (value) {
        if (*value == Str(butPtr->onValue)) {
            butPtr->flags |= VEK_BUTTON_SELECTED;
        }
        return KEL_OK;
    }
    const char *initial = butPtr->type == VEK_BUTTON_CHECK ? Str(butPtr->offValue) : "";
    if (VekButtonSetVar(interp, butPtr->selVarName, initial,
                        KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) == nullptr) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Gets a use of the image named by *name into *imagePtr, releasing the old
// use only once the new one exists.  The image type's get and free may run
// scripts that destroy the widget (which frees the uses it holds): a use
// got for a widget that went is freed at once, and the old use leaves the
// field before it is freed, so that it is freed once.
int GetImage(Kel_Interp *interp, VekButton *butPtr, const char *name, Vek_Image **imagePtr,
             Vek_ImageChangedProc *changeProc)
{
    Vek_Image *image = nullptr;
    if (name != nullptr) {
        image = Vek_GetImage(interp, butPtr->window, name, changeProc, butPtr);
        if (image == nullptr) {
            return KEL_ERROR;
        }
        if (butPtr->window == nullptr) {
            Vek_FreeImage(image);
            return KEL_OK;
        }
    }
    Vek_Image *old = *imagePtr;
    *imagePtr = image;
    if (old != nullptr) {
        Vek_FreeImage(old);
    }
    return KEL_OK;
}

// Links the text to the text variable: an existing variable's value becomes
// the text, a missing one is set to the text.  The read's traces may
// destroy the widget: then nothing more is done.
int LinkTextVariable(Kel_Interp *interp, VekButton *butPtr)
{
    if (butPtr->textVarName == nullptr || !ShowsText(butPtr)) {
        return KEL_OK;
    }
    const std::optional<std::string> value = VekReadVariable(interp, butPtr->textVarName);
    if (butPtr->window == nullptr) {
        return KEL_OK;
    }
    if (value) {
        char *old = butPtr->text;
        butPtr->text = CopyText(value->c_str());
        Kel_Free(old);
        return KEL_OK;
    }
    if (VekButtonSetVar(interp, butPtr->textVarName, butPtr->text,
                        KEL_GLOBAL_ONLY | KEL_LEAVE_ERR_MSG) == nullptr) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

// -width or -height from its text: pixels (screen distances) for a bitmap
// or image, characters and lines for text; held within the geometry limit.
int ConvertSize(Kel_Interp *interp, VekButton *butPtr, const char *text, int *size)
{
    int value;
    int code = ShowsText(butPtr) ? Kel_GetInt(interp, Str(text), &value)
                                 : Vek_GetPixels(interp, butPtr->window, Str(text), &value);
    if (code == KEL_OK) {
        *size = VekGeomClamp(value);
    }
    return code;
}

// The texts of the options that ButtonConfigure interprets after the
// option engine stored them, as they were when the call began.
struct CheckedTexts {
    VekOptionText selVarName, imageString, selectImageString, textVarName, widthString,
        heightString;

    explicit CheckedTexts(const VekButton *butPtr)
        : selVarName(butPtr->selVarName), imageString(butPtr->imageString),
          selectImageString(butPtr->selectImageString), textVarName(butPtr->textVarName),
          widthString(butPtr->widthString), heightString(butPtr->heightString)
    {
    }
};

// Links the variables, gets the images and converts the sizes.  A text
// that fails goes back to what it was (or to its default), so that a
// later configure does not fail on it again.  Variable writes can run
// scripts (traces) that destroy the widget: then nothing more is done.
void CheckTexts(Kel_Interp *interp, VekButton *butPtr, const CheckedTexts &before, int *code)
{
    auto live = [butPtr](auto step) {
        return [butPtr, step]() { return butPtr->window == nullptr ? KEL_OK : step(); };
    };
    if (HasSelection(butPtr)) {
        const char *fallback = butPtr->type == VEK_BUTTON_RADIO ? "selectedButton" : nullptr;
        VekCheckOptionText(interp, code, &butPtr->selVarName, before.selVarName, fallback,
                           nullptr, live([=]() { return LinkSelectionVariable(interp, butPtr); }));
    }
    VekCheckOptionText(interp, code, &butPtr->imageString, before.imageString, nullptr, nullptr,
                       live([=]() {
                           return GetImage(interp, butPtr, butPtr->imageString, &butPtr->image,
                                           ButtonImageProc);
                       }));
    if (HasSelection(butPtr)) {
        VekCheckOptionText(interp, code, &butPtr->selectImageString, before.selectImageString,
                           nullptr, nullptr, live([=]() {
                               return GetImage(interp, butPtr, butPtr->selectImageString,
                                               &butPtr->selectImage, ButtonSelectImageProc);
                           }));
    }
    VekCheckOptionText(interp, code, &butPtr->textVarName, before.textVarName, nullptr, nullptr,
                       live([=]() { return LinkTextVariable(interp, butPtr); }));
    VekCheckOptionText(interp, code, &butPtr->widthString, before.widthString, "0",
                       "\n    (processing -width option)", live([=]() {
                           return ConvertSize(interp, butPtr, butPtr->widthString,
                                              &butPtr->width);
                       }));
    VekCheckOptionText(interp, code, &butPtr->heightString, before.heightString, "0",
                       "\n    (processing -height option)", live([=]() {
                           return ConvertSize(interp, butPtr, butPtr->heightString,
                                              &butPtr->height);
                       }));
}

}  // namespace

extern "C" {

const char *VekButtonSetVar(Kel_Interp *interp, const char *name, const char *value, int flags)
{
    std::string nameCopy(Str(name)), valueCopy(Str(value));
    return Kel_SetVar(interp, nameCopy.c_str(), valueCopy.c_str(), flags);
}

int VekButtonClassBit(int type)
{
    return VEK_CONFIG_USER_BIT << type;
}

void VekButtonUntraceVariables(VekButton *butPtr)
{
    if (butPtr->textVarName != nullptr) {
        Kel_UntraceVar(butPtr->interp, butPtr->textVarName, kTraceFlags, ButtonTextVarProc,
                       butPtr);
    }
    if (butPtr->selVarName != nullptr) {
        Kel_UntraceVar(butPtr->interp, butPtr->selVarName, kTraceFlags, ButtonVarProc, butPtr);
    }
}

// The steps run in order; the first failure's message is the result.  The
// steps that cannot fail (background, GCs, pads, traces, geometry) run in
// every case, and so do those that check the texts of variables, images
// and sizes, so that none keeps a text that fails.  Variable writes can
// run scripts (traces) that destroy the widget: then nothing more is done.
int VekButtonConfigure(Kel_Interp *interp, VekButton *butPtr, int argc, char **argv, int flags)
{
    VekButtonUntraceVariables(butPtr);
    CheckedTexts before(butPtr);
    int code = Vek_ConfigureWidget(interp, butPtr->window, vekButtonConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(butPtr),
                                   flags | VekButtonClassBit(butPtr->type));
    if (!HasResources(butPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    if (CheckState(interp, butPtr, code == KEL_OK) != KEL_OK) {
        code = KEL_ERROR;
    }
    if (butPtr->highlightWidth < 0) {
        butPtr->highlightWidth = 0;
    }
    if (MakeGCs(code == KEL_OK ? interp : nullptr, butPtr) != KEL_OK) {
        code = KEL_ERROR;
    }
    if (butPtr->padX < 0) {
        butPtr->padX = 0;
    }
    if (butPtr->padY < 0) {
        butPtr->padY = 0;
    }
    VekGeomClampSizes({&butPtr->borderWidth, &butPtr->highlightWidth, &butPtr->padX,
                       &butPtr->padY, &butPtr->wrapLength});
    CheckTexts(interp, butPtr, before, &code);
    if (butPtr->window == nullptr) {
        return code;
    }
    TraceVariables(butPtr);
    VekButtonComputeGeometry(butPtr);
    VekButtonEventuallyRedraw(butPtr);
    return code;
}

}  // extern "C"
