// Configuration of a menu: its option table, and what follows from the
// options: the window's background, the GCs of normal, disabled, active
// and indicator drawing, the override-redirect and save-under attributes
// of a transient menu, the entries' GCs (which follow the menu's fonts and
// colours), the tear-off line, and a new layout.
//
// A configuration that fails part way keeps what was stored before the
// failure and still leaves the menu whole: the GCs are made again from the
// options as they are, so a released font or colour is never drawn with.
#include "vekMenu.h"
#include "vekWidgetUtil.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;

// Border widths are kept within +-2^24 pels, so that the sums of the
// layout and the drawing cannot overflow.
constexpr int kWidthLimit = 1 << 24;

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),     \
     static_cast<int>(offsetof(VekMenu, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekMenuConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground",
        "SystemButtonHighlight", activeBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "Black",
        activeBorder, kMono),
    ROW(VEK_CONFIG_PIXELS, "-activeborderwidth", "activeBorderWidth", "BorderWidth", "2",
        activeBorderWidth, 0),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "Black",
        activeFg, kColor),
    ROW(VEK_CONFIG_COLOR, "-activeforeground", "activeForeground", "Background", "White",
        activeFg, kMono),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace", border,
        kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", border, kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "arrow", cursor, kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground",
        "SystemDisabledText", disabledFg, kColor | kNull),
    ROW(VEK_CONFIG_COLOR, "-disabledforeground", "disabledForeground", "DisabledForeground", "",
        disabledFg, kMono | kNull),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", fg, 0),
    ROW(VEK_CONFIG_STRING, "-postcommand", "postCommand", "Command", "", postCommand, kNull),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "raised", relief, 0),
    ROW(VEK_CONFIG_COLOR, "-selectcolor", "selectColor", "Background", "#b03060", indicatorFg,
        kColor),
    ROW(VEK_CONFIG_COLOR, "-selectcolor", "selectColor", "Background", "Black", indicatorFg,
        kMono),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", takeFocus, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-tearoff", "tearOff", "TearOff", "1", tearOff, 0),
    ROW(VEK_CONFIG_STRING, "-tearoffcommand", "tearOffCommand", "TearOffCommand", nullptr,
        tearOffCommand, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-transient", "transient", "Transient", "1", transient, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

// Whether the options everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekMenu *menuPtr)
{
    return menuPtr->border != nullptr && menuPtr->activeBorder != nullptr &&
           menuPtr->fontPtr != nullptr && menuPtr->fg != nullptr &&
           menuPtr->activeFg != nullptr && menuPtr->indicatorFg != nullptr;
}

// The text GCs of the normal, disabled and active looks and the indicator
// GC.  Without a disabled foreground, disabled entries are covered with a
// gray stipple in the background colour; that fails only when the stipple
// cannot be had (interp may be NULL to leave no message).
int MakeGCs(Kel_Interp *interp, VekMenu *menuPtr)
{
    XGCValues values{};
    values.font = menuPtr->fontPtr->fid;
    values.foreground = menuPtr->fg->pixel;
    values.background = Vek_3DBorderColor(menuPtr->border)->pixel;
    VekReplaceGC(menuPtr->window, &menuPtr->textGC, GCForeground | GCBackground | GCFont, &values);

    int code = KEL_OK;
    if (menuPtr->disabledFg != nullptr) {
        values.foreground = menuPtr->disabledFg->pixel;
        VekReplaceGC(menuPtr->window, &menuPtr->disabledGC, GCForeground | GCBackground | GCFont,
                     &values);
    } else {
        if (menuPtr->gray == None) {
            menuPtr->gray = Vek_GetBitmap(interp, menuPtr->window, Vek_GetUid("gray50"));
        }
        if (menuPtr->gray == None) {
            code = KEL_ERROR;
        } else {
            values.foreground = values.background;
            values.fill_style = FillStippled;
            values.stipple = menuPtr->gray;
            VekReplaceGC(menuPtr->window, &menuPtr->disabledGC,
                         GCForeground | GCFillStyle | GCStipple, &values);
        }
    }

    values.foreground = menuPtr->activeFg->pixel;
    values.background = Vek_3DBorderColor(menuPtr->activeBorder)->pixel;
    VekReplaceGC(menuPtr->window, &menuPtr->activeGC, GCForeground | GCBackground | GCFont,
                 &values);

    values.foreground = menuPtr->indicatorFg->pixel;
    VekReplaceGC(menuPtr->window, &menuPtr->indicatorGC, GCForeground | GCFont, &values);
    return code;
}

// A transient menu is override-redirect (no frame decorations, never
// managed as an application window) and saves what it covers.
void ApplyTransient(VekMenu *menuPtr)
{
    XSetWindowAttributes *current = Vek_Attributes(menuPtr->window);
    const Bool wanted = menuPtr->transient ? True : False;
    if (current->override_redirect != wanted || current->save_under != wanted) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = wanted;
        attributes.save_under = wanted;
        Vek_ChangeWindowAttributes(menuPtr->window, CWOverrideRedirect | CWSaveUnder,
                                   &attributes);
    }
}

// Reconfigures every entry without new options, so that entries follow
// the menu's fonts and colours.  Entry variables that are missing are made
// here, and their traces may change the menu or destroy it.
void ReconfigureEntries(VekMenu *menuPtr)
{
    for (int i = 0; i < menuPtr->numEntries && menuPtr->window != nullptr; i++) {
        VekMenuEntry *entry = menuPtr->entries[i];
        Kel_Preserve(entry);
        VekMenuEntryConfigure(menuPtr->interp, menuPtr, entry, 0, nullptr, VEK_CONFIG_ARGV_ONLY);
        Kel_Release(entry);
    }
    Kel_ResetResult(menuPtr->interp);
}

// Makes or removes the tear-off line, entry 0 while -tearoff is on.
void UpdateTearOff(VekMenu *menuPtr)
{
    const bool has = menuPtr->numEntries > 0 && menuPtr->entries[0]->type == VEK_MENU_TEAROFF;
    if (menuPtr->tearOff && !has) {
        VekMenuNewEntry(menuPtr, 0, VEK_MENU_TEAROFF);
    } else if (!menuPtr->tearOff && has) {
        VekMenuRemoveEntries(menuPtr, 0, 0);
    }
}

}  // namespace

extern "C" {

// The steps that cannot fail run after a failure too, and the entries are
// brought up to date in every case; the failure's message stays the
// result.
int VekMenuConfigure(Kel_Interp *interp, VekMenu *menuPtr, int argc, char **argv, int flags)
{
    int code = Vek_ConfigureWidget(interp, menuPtr->window, vekMenuConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(menuPtr), flags);
    if (!HasResources(menuPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    menuPtr->borderWidth = std::clamp(menuPtr->borderWidth, -kWidthLimit, kWidthLimit);
    menuPtr->activeBorderWidth = std::clamp(menuPtr->activeBorderWidth, -kWidthLimit, kWidthLimit);
    Vek_SetBackgroundFromBorder(menuPtr->window, menuPtr->border);
    if (MakeGCs(code == KEL_OK ? interp : nullptr, menuPtr) != KEL_OK) {
        code = KEL_ERROR;
    }
    ApplyTransient(menuPtr);
    const std::string message = code == KEL_OK ? "" : interp->result;
    ReconfigureEntries(menuPtr);
    if (code != KEL_OK) {
        Kel_SetResult(interp, message.c_str(), KEL_VOLATILE);
    }
    if (menuPtr->window == nullptr) {
        return code;
    }
    UpdateTearOff(menuPtr);
    VekMenuEventuallyResize(menuPtr);
    return code;
}

}  // extern "C"
