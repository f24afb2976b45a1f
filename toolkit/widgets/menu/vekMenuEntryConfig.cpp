// Configuration of menu entries: the entry option table, whose rows carry
// the type bits of the entry types that have the option, and what follows
// from an entry's options: its state and the menu's active entry, its own
// GCs (only when it has a font or colours of its own), the link of
// checkbutton and radiobutton entries to their variables, and its images.
// Entries never read the option database: their rows have no names there.
//
// A configuration that fails part way keeps what was stored before the
// failure and leaves the entry whole: its GCs are made again from the
// options as they are and its variable trace is back on the current name.
#include "vekMenu.h"
#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kCommand = VEK_CONFIG_USER_BIT << VEK_MENU_COMMAND;
constexpr int kSeparator = VEK_CONFIG_USER_BIT << VEK_MENU_SEPARATOR;
constexpr int kCheck = VEK_CONFIG_USER_BIT << VEK_MENU_CHECKBUTTON;
constexpr int kRadio = VEK_CONFIG_USER_BIT << VEK_MENU_RADIOBUTTON;
constexpr int kCascade = VEK_CONFIG_USER_BIT << VEK_MENU_CASCADE;
constexpr int kTearOff = VEK_CONFIG_USER_BIT << VEK_MENU_TEAROFF;
constexpr int kLabelled = kCommand | kCheck | kRadio | kCascade;
constexpr int kSelect = kCheck | kRadio;

constexpr int kNull = VEK_CONFIG_NULL_OK;
constexpr int kNoDefault = VEK_CONFIG_DONT_SET_DEFAULT;

}  // namespace

#define ROW(type, argv, def, field, flags)                                                    \
    {type, VekConfigText(argv), nullptr, nullptr, VekConfigText(def),                         \
     static_cast<int>(offsetof(VekMenuEntry, field)), flags, nullptr}

Vek_ConfigSpec vekMenuEntryConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", nullptr, activeBorder, kLabelled | kNull),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", nullptr, activeFg, kLabelled | kNull),
    ROW(VEK_CONFIG_STRING, "-accelerator", nullptr, accel, kLabelled | kNull),
    ROW(VEK_CONFIG_BORDER, "-background", nullptr, border,
        kLabelled | kSeparator | kTearOff | kNull),
    ROW(VEK_CONFIG_BITMAP, "-bitmap", nullptr, bitmap, kLabelled | kNull),
    ROW(VEK_CONFIG_STRING, "-command", nullptr, command, kLabelled | kNull),
    ROW(VEK_CONFIG_FONT, "-font", nullptr, fontPtr, kLabelled | kNull),
    ROW(VEK_CONFIG_COLOR, "-foreground", nullptr, fg, kLabelled | kNull),
    ROW(VEK_CONFIG_STRING, "-image", nullptr, imageString, kLabelled | kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-indicatoron", "1", indicatorOn, kSelect | kNoDefault),
    ROW(VEK_CONFIG_STRING, "-label", nullptr, label, kLabelled),
    ROW(VEK_CONFIG_STRING, "-menu", nullptr, name, kCascade | kNull),
    ROW(VEK_CONFIG_STRING, "-offvalue", "0", offValue, kCheck),
    ROW(VEK_CONFIG_STRING, "-onvalue", "1", onValue, kCheck),
    ROW(VEK_CONFIG_COLOR, "-selectcolor", nullptr, indicatorFg, kSelect | kNull),
    ROW(VEK_CONFIG_STRING, "-selectimage", nullptr, selectImageString, kSelect | kNull),
    ROW(VEK_CONFIG_UID, "-state", "normal", state, kLabelled | kTearOff | kNoDefault),
    ROW(VEK_CONFIG_STRING, "-value", nullptr, onValue, kRadio | kNull),
    ROW(VEK_CONFIG_STRING, "-variable", nullptr, name, kCheck | kNull),
    ROW(VEK_CONFIG_STRING, "-variable", "selectedButton", name, kRadio),
    ROW(VEK_CONFIG_INT, "-underline", "-1", underline, kLabelled | kNoDefault),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW

namespace {

// A heap copy of text, as the option engine keeps strings.
char *CopyText(const char *text)
{
    size_t length = strlen(text);
    auto *copy = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

const char *Str(const char *text)
{
    return text != nullptr ? text : "";
}

bool HasVariable(const VekMenuEntry *entry)
{
    return entry->type == VEK_MENU_CHECKBUTTON || entry->type == VEK_MENU_RADIOBUTTON;
}

// The active state makes the entry the menu's active one, any other state
// takes the activation away from it.  A state other than normal, active
// or disabled becomes normal, with a message when report is set.
int ApplyState(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry, bool report)
{
    const int index = VekMenuIndexOf(menuPtr, entry);
    if (index < 0) {
        return KEL_OK; // deleted meanwhile: it is no menu's entry any more
    }
    if (entry->state == vekActiveUid) {
        if (menuPtr->active != index) {
            VekMenuActivateEntry(menuPtr, index);
        }
        return KEL_OK;
    }
    if (menuPtr->active == index) {
        VekMenuActivateEntry(menuPtr, -1);
    }
    if (entry->state == vekNormalUid || entry->state == vekDisabledUid) {
        return KEL_OK;
    }
    if (report) {
        KelAppendMessage(interp, "bad state value \"", Str(entry->state),
                         "\": must be normal, active, or disabled", nullptr);
    }
    entry->state = vekNormalUid;
    return KEL_ERROR;
}

// Gets a GC for the values (none without a mask), releasing the old one
// only after.
void ReplaceGC(VekMenu *menuPtr, GC *gcPtr, unsigned long mask, XGCValues *values)
{
    if (mask != 0) {
        VekReplaceGC(menuPtr->window, gcPtr, mask, values);
    } else if (*gcPtr != nullptr) {
        Vek_FreeGC(menuPtr->display, *gcPtr);
        *gcPtr = nullptr;
    }
}

// The entry's own GCs: text, disabled and active GCs when it has a font or
// colours of its own (NULL otherwise: the menu's serve), an indicator GC
// when it has its own select colour.
void MakeGCs(VekMenu *menuPtr, VekMenuEntry *entry)
{
    const bool own = entry->fontPtr != nullptr || entry->border != nullptr ||
                     entry->fg != nullptr || entry->activeBorder != nullptr ||
                     entry->activeFg != nullptr;
    XFontStruct *font = entry->fontPtr != nullptr ? entry->fontPtr : menuPtr->fontPtr;
    Vek_3DBorder border = entry->border != nullptr ? entry->border : menuPtr->border;
    XGCValues values{};
    values.font = font->fid;
    values.graphics_exposures = False;

    unsigned long textMask = 0, disabledMask = 0, activeMask = 0;
    XGCValues disabled{}, active{};
    if (own) {
        values.foreground = (entry->fg != nullptr ? entry->fg : menuPtr->fg)->pixel;
        values.background = Vek_3DBorderColor(border)->pixel;
        textMask = GCForeground | GCBackground | GCFont | GCGraphicsExposures;

        disabled = values;
        if (menuPtr->disabledFg != nullptr) {
            disabled.foreground = menuPtr->disabledFg->pixel;
            disabledMask = GCForeground | GCBackground | GCFont;
        } else {
            disabled.foreground = values.background;
            disabled.fill_style = FillStippled;
            disabled.stipple = menuPtr->gray;
            disabledMask = GCForeground | GCFillStyle | GCStipple;
        }

        active = values;
        XColor *activeFg = entry->activeFg != nullptr ? entry->activeFg : menuPtr->activeFg;
        active.foreground = activeFg->pixel;
        Vek_3DBorder activeBorder =
            entry->activeBorder != nullptr ? entry->activeBorder : menuPtr->activeBorder;
        active.background = Vek_3DBorderColor(activeBorder)->pixel;
        activeMask = textMask;
    }
    ReplaceGC(menuPtr, &entry->textGC, textMask, &values);
    ReplaceGC(menuPtr, &entry->disabledGC, disabledMask, &disabled);
    ReplaceGC(menuPtr, &entry->activeGC, activeMask, &active);

    XGCValues indicator{};
    unsigned long indicatorMask = 0;
    if (entry->indicatorFg != nullptr) {
        indicator.foreground = entry->indicatorFg->pixel;
        indicatorMask = GCForeground;
    }
    ReplaceGC(menuPtr, &entry->indicatorGC, indicatorMask, &indicator);
}

// Whether the entry is still in its live menu: the traces of its
// variable may destroy the menu or delete the entry.
bool EntryLives(VekMenu *menuPtr, VekMenuEntry *entry)
{
    return menuPtr->window != nullptr && VekMenuIndexOf(menuPtr, entry) >= 0;
}

// The selected flag from a value of the variable (NULL for a missing
// variable, which reads as "").
void SetSelected(VekMenuEntry *entry, const char *value)
{
    entry->flags &= ~VEK_MENU_ENTRY_SELECTED;
    if (strcmp(Str(value), Str(entry->onValue)) == 0) {
        entry->flags |= VEK_MENU_ENTRY_SELECTED;
    }
}

// Links a checkbutton or radiobutton entry to its variable: the variable
// and the on value default to the label; the selected flag follows the
// variable's value, and a missing variable is made with the off value
// ("" for a radiobutton), a failure to make it ignored.  A link after a
// failed configuration (complete false) only reads the variable.  False
// when the traces of the read or the write took the entry out of its menu
// or destroyed the menu: then nothing more is done.
bool LinkVariable(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry, bool complete)
{
    if (complete && entry->name == nullptr) {
        entry->name = CopyText(Str(entry->label));
    }
    if (complete && entry->onValue == nullptr) {
        entry->onValue = CopyText(Str(entry->label));
    }
    const std::optional<std::string> value = VekReadVariable(interp, entry->name);
    if (!EntryLives(menuPtr, entry)) {
        return false;
    }
    SetSelected(entry, value ? value->c_str() : nullptr);
    if (value || !complete) {
        return true;
    }
    const char *initial = entry->type == VEK_MENU_CHECKBUTTON ? Str(entry->offValue) : "";
    const char *written = VekMenuSetVar(interp, entry->name, initial, KEL_GLOBAL_ONLY);
    if (!EntryLives(menuPtr, entry)) {
        return false;
    }
    SetSelected(entry, written);
    return true;
}

// Gets a use of the image named by name into *imagePtr, releasing the old
// use only once the new one exists.  The image type's get and free may run
// scripts that destroy the menu, delete the entry or configure it again:
// nothing is got for an entry that left its live menu (the entry's own
// release frees the uses it holds), and the old use leaves the field
// before it is freed.
int GetImage(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry, const char *name,
             Vek_Image **imagePtr, Vek_ImageChangedProc *changeProc)
{
    if (!EntryLives(menuPtr, entry)) {
        return KEL_OK;
    }
    Vek_Image *image = nullptr;
    if (name != nullptr) {
        image = Vek_GetImage(interp, menuPtr->window, name, changeProc, entry);
        if (image == nullptr) {
            return KEL_ERROR;
        }
    }
    Vek_Image *old = *imagePtr;
    *imagePtr = image;
    if (old != nullptr) {
        Vek_FreeImage(old);
    }
    return KEL_OK;
}

// The image changed size or pixels, or was deleted: a new layout.
void MenuImageProc(ClientData clientData, int, int, int, int, int, int)
{
    VekMenuEventuallyResize(static_cast<VekMenuEntry *>(clientData)->menuPtr);
}

// The select image shows only while the entry is selected: its entry is
// drawn again.
void MenuSelectImageProc(ClientData clientData, int, int, int, int, int, int)
{
    auto *entry = static_cast<VekMenuEntry *>(clientData);
    if (entry->flags & VEK_MENU_ENTRY_SELECTED) {
        VekMenuEventuallyRedraw(entry->menuPtr, entry);
    }
}

}  // namespace

extern "C" {

// The steps that cannot fail run after a failure too, and so do the checks
// of the images.  Unposting the
// entry's submenu and making its variable run scripts, which may delete
// the entry (the caller holds it) or destroy the menu: then nothing more
// is done.
int VekMenuEntryConfigure(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry, int argc,
                          char **argv, int flags)
{
    if (menuPtr->postedCascade == entry &&
        VekMenuPostCascade(interp, menuPtr, nullptr) != KEL_OK) {
        Kel_BackgroundError(interp);
    }
    if (menuPtr->window == nullptr) {
        return KEL_OK;
    }
    VekMenuUntraceEntry(entry);
    VekOptionText imageBefore(entry->imageString), selectImageBefore(entry->selectImageString);
    int code = Vek_ConfigureWidget(interp, menuPtr->window, vekMenuEntryConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(entry),
                                   flags | VekMenuTypeBit(entry->type));
    entry->labelLength = entry->label != nullptr ? static_cast<int>(strlen(entry->label)) : 0;
    entry->accelLength = entry->accel != nullptr ? static_cast<int>(strlen(entry->accel)) : 0;
    if (ApplyState(interp, menuPtr, entry, code == KEL_OK) != KEL_OK) {
        code = KEL_ERROR;
    }
    MakeGCs(menuPtr, entry);
    if (HasVariable(entry) && (code == KEL_OK || entry->name != nullptr)) {
        if (!LinkVariable(interp, menuPtr, entry, code == KEL_OK)) {
            return code;
        }
        VekMenuTraceEntry(entry);
    }
    // An image name that fails goes back to what it was (or to none), so
    // that a later configure does not fail on it again.
    VekCheckOptionText(interp, &code, &entry->imageString, imageBefore, nullptr, nullptr, [=]() {
        return GetImage(interp, menuPtr, entry, entry->imageString, &entry->image,
                        MenuImageProc);
    });
    if (HasVariable(entry)) {
        VekCheckOptionText(interp, &code, &entry->selectImageString, selectImageBefore, nullptr,
                           nullptr, [=]() {
                               return GetImage(interp, menuPtr, entry, entry->selectImageString,
                                               &entry->selectImage, MenuSelectImageProc);
                           });
    }
    VekMenuEventuallyResize(menuPtr);
    return code;
}

}  // extern "C"
