// Configuration and geometry of the listbox: the option table, what follows
// from the options (background, inset, GCs, the exported selection), and
// the size it asks for in characters and lines, with the grid.
//
// A configuration that fails part way keeps what was stored before the
// failure and still leaves the widget whole: the GCs and the geometry are
// made again from the options as they are.  Elements are measured again
// only when the font changed.
#include "vekListbox.h"
#include "vekGeomManagers.h"

#include <cstddef>
#include <type_traits>

namespace {

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

}  // namespace

// The configuration engine writes options at these offsets, which only a
// standard-layout record makes valid.
static_assert(std::is_standard_layout_v<VekListbox>, "VekListbox must stay standard-layout");

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                        \
     static_cast<int>(offsetof(VekListbox, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, Text(argv), Text(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekListboxConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        normalBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", normalBorder,
        kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-exportselection", "exportSelection", "ExportSelection", "1",
        exportSelection, 0),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", fgColorPtr, 0),
    ROW(VEK_CONFIG_INT, "-height", "height", "Height", "10", height, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "2", highlightWidth, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "sunken", relief, 0),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground",
        "SystemHighlight", selBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "Black",
        selBorder, kMono),
    ROW(VEK_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "1",
        selBorderWidth, 0),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background",
        "SystemHighlightText", selFgColorPtr, kColor),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "White",
        selFgColorPtr, kMono),
    ROW(VEK_CONFIG_UID, "-selectmode", "selectMode", "SelectMode", "browse", selectMode, 0),
    ROW(VEK_CONFIG_BOOLEAN, "-setgrid", "setGrid", "SetGrid", "0", setGrid, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus, kNull),
    ROW(VEK_CONFIG_INT, "-width", "width", "Width", "20", width, 0),
    ROW(VEK_CONFIG_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "", xScrollCmd,
        kNull),
    ROW(VEK_CONFIG_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "", yScrollCmd,
        kNull),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

// Whether the options everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekListbox *listPtr)
{
    return listPtr->fontPtr != nullptr && listPtr->fgColorPtr != nullptr &&
           listPtr->normalBorder != nullptr && listPtr->selBorder != nullptr &&
           listPtr->selFgColorPtr != nullptr && listPtr->highlightColorPtr != nullptr &&
           listPtr->highlightBgColorPtr != nullptr;
}

// Gets a GC for the values, releasing the one it replaces.
void ReplaceGC(VekListbox *listPtr, GC *gcPtr, unsigned long mask, XGCValues *values)
{
    GC gc = Vek_GetGC(listPtr->window, mask, values);
    if (*gcPtr != nullptr) {
        Vek_FreeGC(listPtr->display, *gcPtr);
    }
    *gcPtr = gc;
}

}  // namespace

extern "C" {

// After a failure of the option engine the rest still runs; the message
// stays and the error is returned.
int VekListboxConfigure(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv,
                        int flags)
{
    int oldExport = listPtr->exportSelection;
    XFontStruct *oldFont = listPtr->fontPtr;
    int code = Vek_ConfigureWidget(interp, listPtr->window, vekListboxConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(listPtr), flags);
    if (!HasResources(listPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    Vek_SetBackgroundFromBorder(listPtr->window, listPtr->normalBorder);
    listPtr->borderWidth = VekGeomClamp(listPtr->borderWidth);
    listPtr->highlightWidth = VekGeomClamp(listPtr->highlightWidth);
    listPtr->selBorderWidth = VekGeomClamp(listPtr->selBorderWidth);
    if (listPtr->highlightWidth < 0) {
        listPtr->highlightWidth = 0;
    }
    listPtr->inset = listPtr->highlightWidth + listPtr->borderWidth;

    XGCValues values{};
    values.foreground = listPtr->fgColorPtr->pixel;
    values.font = listPtr->fontPtr->fid;
    values.graphics_exposures = False;
    ReplaceGC(listPtr, &listPtr->textGC, GCForeground | GCFont | GCGraphicsExposures, &values);
    values.foreground = listPtr->selFgColorPtr->pixel;
    ReplaceGC(listPtr, &listPtr->selTextGC, GCForeground | GCFont, &values);

    if (listPtr->exportSelection && !oldExport && listPtr->numSelected != 0) {
        // Claiming makes the window exist, whose bindings may destroy the listbox.
        Vek_OwnSelection(listPtr->window, XA_PRIMARY, VekListboxLostSelection, listPtr);
        if (listPtr->window == nullptr) {
            return code;
        }
    }
    VekListboxComputeGeometry(listPtr, listPtr->fontPtr != oldFont, 1);
    listPtr->flags |= VEK_LISTBOX_UPDATE_V_SCROLLBAR | VEK_LISTBOX_UPDATE_H_SCROLLBAR;
    VekListboxEventuallyRedraw(listPtr);
    return code;
}

void VekListboxComputeGeometry(VekListbox *listPtr, int fontChanged, int updateGrid)
{
    if (fontChanged) {
        listPtr->xScrollUnit = XTextWidth(listPtr->fontPtr, "0", 1);
        if (listPtr->xScrollUnit < 1) {
            listPtr->xScrollUnit = 1;
        }
        listPtr->caches->widthCounts.clear();
        const int count = listPtr->elements.Count();
        for (int i = 0; i < count; i++) {
            VekListboxMeasure(listPtr, listPtr->elements.At(i));
        }
    }
    const std::map<int, int> &counts = listPtr->caches->widthCounts;
    listPtr->maxWidth = counts.empty() ? 0 : std::max(0, counts.rbegin()->first);
    const XFontStruct *font = listPtr->fontPtr;
    listPtr->lineHeight = VekGeomClamp(font->ascent + font->descent + 1LL +
                                       2LL * listPtr->selBorderWidth);
    if (listPtr->lineHeight < 1) {
        listPtr->lineHeight = 1;
    }
    const int unit = listPtr->xScrollUnit;
    long long w = listPtr->width;
    if (w <= 0) {
        w = (static_cast<long long>(listPtr->maxWidth) + unit - 1) / unit;
        if (w < 1) {
            w = 1;
        }
    }
    long long h = listPtr->height;
    if (h <= 0) {
        h = listPtr->elements.Count();
        if (h < 1) {
            h = 1;
        }
    }
    Vek_GeometryRequest(
        listPtr->window,
        VekGeomRequestSize(w * unit + 2LL * listPtr->inset + 2LL * listPtr->selBorderWidth),
        VekGeomRequestSize(h * listPtr->lineHeight + 2LL * listPtr->inset));
    // A manager may place the window at once (a canvas window item), and a
    // new internal border resizes it: bindings of their ConfigureNotify may
    // destroy the widget.
    if (listPtr->window != nullptr) {
        Vek_SetInternalBorder(listPtr->window, listPtr->inset);
    }
    if (updateGrid && listPtr->window != nullptr) {
        if (listPtr->setGrid) {
            Vek_SetGrid(listPtr->window, static_cast<int>(std::min<long long>(w, INT_MAX)),
                        static_cast<int>(std::min<long long>(h, INT_MAX)), unit,
                        listPtr->lineHeight);
        } else {
            Vek_UnsetGrid(listPtr->window);
        }
    }
}

}  // extern "C"
