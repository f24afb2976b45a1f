// Configuration of the entry: the option table, and what follows from the
// options: the link to the text variable, the state check, the window
// background, the GCs, the cursor's sizes and blinking, the exported
// selection, the inset and the layout.
//
// A configuration that fails part way keeps what was stored before the
// failure and still leaves the widget whole: the text variable is traced
// again, the GCs are made again from the options as they are (never
// drawing with a font or colour the failure released), and the layout is
// computed afresh.
#include "vekEntry.h"
#include "vekGeomManagers.h"

#include <cstddef>

namespace {

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                        \
     static_cast<int>(offsetof(VekEntry, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, Text(argv), Text(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekEntryConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        normalBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", normalBorder,
        kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "xterm", cursor, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-exportselection", "exportSelection", "ExportSelection", "1",
        exportSelection, 0),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", fgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "2", highlightWidth, 0),
    ROW(VEK_CONFIG_BORDER, "-insertbackground", "insertBackground", "Foreground", "Black",
        insertBorder, 0),
    ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
        insertBorderWidth, kColor),
    ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
        insertBorderWidth, kMono),
    ROW(VEK_CONFIG_INT, "-insertofftime", "insertOffTime", "OffTime", "300", insertOffTime, 0),
    ROW(VEK_CONFIG_INT, "-insertontime", "insertOnTime", "OnTime", "600", insertOnTime, 0),
    ROW(VEK_CONFIG_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2", insertWidth, 0),
    ROW(VEK_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "left", justify, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "sunken", relief, 0),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground",
        "SystemHighlight", selBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "Black",
        selBorder, kMono),
    ROW(VEK_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "1",
        selBorderWidth, kColor),
    ROW(VEK_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",
        selBorderWidth, kMono),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background",
        "SystemHighlightText", selFgColorPtr, kColor),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "White",
        selFgColorPtr, kMono),
    ROW(VEK_CONFIG_STRING, "-show", "show", "Show", nullptr, showChar, kNull),
    ROW(VEK_CONFIG_UID, "-state", "state", "State", "normal", state, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus, kNull),
    ROW(VEK_CONFIG_STRING, "-textvariable", "textVariable", "Variable", "", textVarName, kNull),
    ROW(VEK_CONFIG_INT, "-width", "width", "Width", "20", prefWidth, 0),
    ROW(VEK_CONFIG_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "", scrollCmd,
        kNull),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

// Whether the options everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekEntry *entryPtr)
{
    return entryPtr->fontPtr != nullptr && entryPtr->fgColorPtr != nullptr &&
           entryPtr->normalBorder != nullptr && entryPtr->selBorder != nullptr &&
           entryPtr->selFgColorPtr != nullptr && entryPtr->insertBorder != nullptr &&
           entryPtr->highlightColorPtr != nullptr && entryPtr->highlightBgColorPtr != nullptr;
}

// Gets a GC for the values, releasing the one it replaces.
void ReplaceGC(VekEntry *entryPtr, GC *gcPtr, unsigned long mask, XGCValues *values)
{
    GC gc = Vek_GetGC(entryPtr->window, mask, values);
    if (*gcPtr != nullptr) {
        Vek_FreeGC(entryPtr->display, *gcPtr);
    }
    *gcPtr = gc;
}

// The GCs of unselected and selected text.
void MakeGCs(VekEntry *entryPtr)
{
    XGCValues values{};
    values.foreground = entryPtr->fgColorPtr->pixel;
    values.font = entryPtr->fontPtr->fid;
    values.graphics_exposures = False;
    ReplaceGC(entryPtr, &entryPtr->textGC, GCForeground | GCFont | GCGraphicsExposures, &values);
    values.foreground = entryPtr->selFgColorPtr->pixel;
    ReplaceGC(entryPtr, &entryPtr->selTextGC, GCForeground | GCFont, &values);
}

// Pixel sizes are held within the range the geometry code works in, so
// that sums of them never overflow.
void ClampSizes(VekEntry *entryPtr)
{
    VekGeomClampSizes({&entryPtr->borderWidth, &entryPtr->highlightWidth,
                       &entryPtr->selBorderWidth, &entryPtr->insertWidth,
                       &entryPtr->insertBorderWidth});
}

}  // namespace

extern "C" {

// The steps of the configuration in order; after a failure of the option
// engine or a bad state the rest still runs (the message stays), except
// that the text variable is then only traced again, not read or written.
// Scripts run by the variable's traces may destroy the widget: then
// nothing more is done.
int VekEntryConfigure(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv, int flags)
{
    VekEntryUntraceVariable(entryPtr);
    int oldExport = entryPtr->exportSelection;
    int code = Vek_ConfigureWidget(interp, entryPtr->window, vekEntryConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(entryPtr), flags);
    if (!HasResources(entryPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    if (code == KEL_OK) {
        VekEntryLinkVariable(entryPtr);
        if (entryPtr->window == nullptr) {
            return code;
        }
    } else {
        VekEntryTraceVariable(entryPtr);
    }

    if (entryPtr->state != vekNormalUid && entryPtr->state != vekDisabledUid) {
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad state value \"", entryPtr->state,
                             "\": must be normal or disabled", nullptr);
            code = KEL_ERROR;
        }
        entryPtr->state = vekNormalUid;
    }
    Vek_SetBackgroundFromBorder(entryPtr->window, entryPtr->normalBorder);
    MakeGCs(entryPtr);
    ClampSizes(entryPtr);
    if (entryPtr->insertWidth <= 0) {
        entryPtr->insertWidth = 2;
    }
    if (entryPtr->insertBorderWidth > entryPtr->insertWidth / 2) {
        entryPtr->insertBorderWidth = entryPtr->insertWidth / 2;
    }
    if (entryPtr->flags & VEK_ENTRY_GOT_FOCUS) {
        VekEntryFocusProc(entryPtr, 1);
    }
    if (entryPtr->exportSelection && !oldExport && entryPtr->selectFirst != -1) {
        // Claiming makes the window exist, whose bindings may destroy the entry.
        Vek_OwnSelection(entryPtr->window, XA_PRIMARY, VekEntryLostSelection, entryPtr);
        if (entryPtr->window == nullptr) {
            return code;
        }
    }
    // A new internal border resizes the window, and a binding of its
    // ConfigureNotify may destroy the entry.
    Vek_SetInternalBorder(entryPtr->window, entryPtr->borderWidth + entryPtr->highlightWidth);
    if (entryPtr->window == nullptr) {
        return code;
    }
    if (entryPtr->highlightWidth < 0) {
        entryPtr->highlightWidth = 0;
    }
    entryPtr->inset = entryPtr->borderWidth + entryPtr->highlightWidth + 1;
    entryPtr->avgWidth = XTextWidth(entryPtr->fontPtr, "0", 1);
    if (entryPtr->avgWidth < 1) {
        entryPtr->avgWidth = 1;
    }
    VekEntryComputeGeometry(entryPtr);
    entryPtr->flags |= VEK_ENTRY_UPDATE_SCROLLBAR;
    VekEntryEventuallyRedraw(entryPtr);
    return code;
}

}  // extern "C"
