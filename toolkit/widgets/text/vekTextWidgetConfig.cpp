// Configuration of a text widget: the option table, the checks of -state,
// -wrap and -tabs, the "sel" tag's share of the -select* options, the
// exported selection and the requested geometry; and the parsing of tab
// lists, which tags use too.
#include "vekGeomManagers.h"
#include "vekTextWidget.h"
#include "vekWidgetUtil.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNull = VEK_CONFIG_NULL_OK;
constexpr int kNoDefault = VEK_CONFIG_DONT_SET_DEFAULT;

}  // namespace

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type,                                                                                    \
     VekConfigText(argv),                                                                     \
     VekConfigText(db),                                                                       \
     VekConfigText(cls),                                                                      \
     VekConfigText(def),                                                                      \
     static_cast<int>(offsetof(VekText, field)),                                              \
     flags,                                                                                   \
     nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec vekTextConfigSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace", border,
        kColor),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", border, kMono),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "xterm", cursor, kNull),
    ROW(VEK_CONFIG_BOOLEAN, "-exportselection", "exportSelection", "ExportSelection", "1",
        exportSelection, 0),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", fgColor, 0),
    ROW(VEK_CONFIG_PIXELS, "-height", "height", "Height", "24", height, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "2",
        highlightWidth, 0),
    ROW(VEK_CONFIG_BORDER, "-insertbackground", "insertBackground", "Foreground", "Black",
        insertBorder, 0),
    ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
        insertBorderWidth, kColor),
    ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
        insertBorderWidth, kMono),
    ROW(VEK_CONFIG_INT, "-insertofftime", "insertOffTime", "OffTime", "300", insertOffTime, 0),
    ROW(VEK_CONFIG_INT, "-insertontime", "insertOnTime", "OnTime", "600", insertOnTime, 0),
    ROW(VEK_CONFIG_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2", insertWidth, 0),
    ROW(VEK_CONFIG_PIXELS, "-padx", "padX", "Pad", "1", padX, 0),
    ROW(VEK_CONFIG_PIXELS, "-pady", "padY", "Pad", "1", padY, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "sunken", relief, 0),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground",
        "SystemHighlight", selBorder, kColor),
    ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "Black",
        selBorder, kMono),
    ROW(VEK_CONFIG_STRING, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "1",
        selBdString, kColor | kNull),
    ROW(VEK_CONFIG_STRING, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",
        selBdString, kMono | kNull),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background",
        "SystemHighlightText", selFgColorPtr, kColor),
    ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "White",
        selFgColorPtr, kMono),
    ROW(VEK_CONFIG_BOOLEAN, "-setgrid", "setGrid", "SetGrid", "0", setGrid, 0),
    ROW(VEK_CONFIG_PIXELS, "-spacing1", "spacing1", "Spacing", "0", spacing1, kNoDefault),
    ROW(VEK_CONFIG_PIXELS, "-spacing2", "spacing2", "Spacing", "0", spacing2, kNoDefault),
    ROW(VEK_CONFIG_PIXELS, "-spacing3", "spacing3", "Spacing", "0", spacing3, kNoDefault),
    ROW(VEK_CONFIG_UID, "-state", "state", "State", "normal", state, 0),
    ROW(VEK_CONFIG_STRING, "-tabs", "tabs", "Tabs", "", tabOptionString, kNull),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus, kNull),
    ROW(VEK_CONFIG_INT, "-width", "width", "Width", "80", width, 0),
    ROW(VEK_CONFIG_UID, "-wrap", "wrap", "Wrap", "char", wrapMode, 0),
    ROW(VEK_CONFIG_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "", xScrollCmd,
        kNull),
    ROW(VEK_CONFIG_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "", yScrollCmd,
        kNull),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

namespace {

// The "sel" tag takes the widget's -select* values (one value held in both
// places).  Runs after every configuration of the widget, failed or not, so
// the tag never keeps a value the option engine has just freed.  A changed
// border-width string is parsed; its error is returned.
int SelTagFromWidget(Kel_Interp *interp, VekText *widget)
{
    VekTextTag *sel = widget->selTagPtr;
    sel->border = widget->selBorder;
    sel->fgColor = widget->selFgColorPtr;
    int code = KEL_OK;
    if (sel->bdString != widget->selBdString) {
        sel->bdString = widget->selBdString;
        if (sel->bdString != nullptr) {
            int width = 0;
            code = Vek_GetPixels(interp, widget->window, sel->bdString, &width);
            if (code == KEL_OK) {
                sel->borderWidth = width < 0 ? 0 : VekGeomClamp(width);
            }
        }
    }
    VekTextTagUpdateAffects(sel);
    return code;
}

// The same after a failed configuration, keeping the failure's message.
void SelTagAfterFailure(Kel_Interp *interp, VekText *widget)
{
    std::string message = interp->result;
    SelTagFromWidget(interp, widget);
    Kel_SetResult(interp, message.c_str(), KEL_VOLATILE);
}

// Whether some character carries "sel".
bool HasSelection(VekText *widget)
{
    VekTextIndex first, end;
    VekTextMakeIndex(widget->tree, 0, 0, &first);
    if (VekBTreeCharTagged(&first, widget->selTagPtr)) {
        return true;
    }
    VekTextEndIndex(widget, &end);
    VekTextSearch search;
    VekBTreeStartSearch(&first, &end, widget->selTagPtr, &search);
    return VekBTreeNextTag(&search) != 0;
}

// Pixel sizes stay within the range the geometry code works in.
void ClampSizes(VekText *widget)
{
    int *sizes[] = {&widget->borderWidth, &widget->highlightWidth, &widget->padX,
                    &widget->padY, &widget->insertWidth, &widget->insertBorderWidth,
                    &widget->spacing1, &widget->spacing2, &widget->spacing3};
    for (int *size : sizes) {
        *size = *size < 0 ? 0 : VekGeomClamp(*size);
    }
}

// The size the widget asks for, from its width in characters and height in
// lines (products worked out in 64 bits and clamped), and the grid.
void RequestGeometry(VekText *widget)
{
    if (widget->width < 1) {
        widget->width = 1;
    }
    if (widget->height < 1) {
        widget->height = 1;
    }
    widget->charWidth = XTextWidth(widget->fontPtr, "0", 1);
    if (widget->charWidth < 1) {
        widget->charWidth = 1;
    }
    int64_t lineHeight = int64_t{widget->fontPtr->ascent} + widget->fontPtr->descent;
    int64_t inset = 2 * (int64_t{widget->borderWidth} + widget->highlightWidth);
    Vek_GeometryRequest(
        widget->window,
        VekGeomClamp(int64_t{widget->width} * widget->charWidth + inset + 2 * widget->padX),
        VekGeomClamp(int64_t{widget->height} * lineHeight + inset + 2 * widget->padY));
    // A manager may place the window at once (a canvas window item), and a
    // new internal border resizes it: bindings of their ConfigureNotify may
    // destroy the widget.
    if (widget->window != nullptr) {
        Vek_SetInternalBorder(widget->window, widget->borderWidth + widget->highlightWidth);
    }
    if (widget->window == nullptr) {
        return;
    }
    if (widget->setGrid) {
        Vek_SetGrid(widget->window, widget->width, widget->height, widget->charWidth,
                    static_cast<int>(lineHeight));
    } else {
        Vek_UnsetGrid(widget->window);
    }
}

}  // namespace

// Applies option-value pairs.  The first failure's message is the result,
// after the "sel" tag has taken the widget's -select* values; bad -state
// and -wrap values are reset, and a -tabs that fails goes back to the tabs
// the widget had (or to none), so that a later configure does not fail on
// it again.  Sizes are held within their limits whatever failed.
int TextConfigure(Kel_Interp *interp, VekText *widget, int argc, char **argv, int flags)
{
    int oldExport = widget->exportSelection;
    VekOptionText tabsBefore(widget->tabOptionString);
    int code = Vek_ConfigureWidget(interp, widget->window, vekTextConfigSpecs, argc, argv,
                                   reinterpret_cast<char *>(widget), flags);
    bool stored = code == KEL_OK;
    if (widget->state != vekTextNormalUid && widget->state != vekTextDisabledUid) {
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad state value \"", widget->state,
                             "\": must be normal or disabled", nullptr);
            code = KEL_ERROR;
        }
        widget->state = vekTextNormalUid;
    }
    if (widget->wrapMode != vekTextCharUid && widget->wrapMode != vekTextNoneUid &&
        widget->wrapMode != vekTextWordUid) {
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad wrap mode \"", widget->wrapMode,
                             "\": must be char, none, or word", nullptr);
            code = KEL_ERROR;
        }
        widget->wrapMode = vekTextCharUid;
    }
    if (stored && code == KEL_OK) {
        Vek_SetBackgroundFromBorder(widget->window, widget->border);
    }
    ClampSizes(widget);
    VekCheckOptionText(interp, &code, &widget->tabOptionString, tabsBefore, nullptr,
                       "\n    (while processing -tabs option)", [=]() {
                           if (widget->tabArrayPtr != nullptr) {
                               Kel_Free(reinterpret_cast<char *>(widget->tabArrayPtr));
                               widget->tabArrayPtr = nullptr;
                           }
                           if (widget->tabOptionString == nullptr ||
                               widget->tabOptionString[0] == '\0') {
                               return KEL_OK;
                           }
                           widget->tabArrayPtr = VekTextGetTabs(interp, widget->window,
                                                                widget->tabOptionString);
                           return widget->tabArrayPtr != nullptr ? KEL_OK : KEL_ERROR;
                       });
    if (code != KEL_OK) {
        if (widget->selTagPtr != nullptr) {
            SelTagAfterFailure(interp, widget);
        }
        return code;
    }
    if (SelTagFromWidget(interp, widget) != KEL_OK) {
        return KEL_ERROR;
    }
    VekTextRedrawTag(widget, nullptr, nullptr, widget->selTagPtr, 1);
    if (widget->exportSelection && !oldExport && HasSelection(widget)) {
        VekTextClaimSelection(widget);
    }
    RequestGeometry(widget);
    if (widget->window != nullptr) {
        VekTextRelayoutWindow(widget);
    }
    return KEL_OK;
}

// Parses a list of tab stops: positions (screen distances), each followed
// by an optional alignment word (a prefix of left, right, center or
// numeric, known by its first letter).  NULL with the message on error.
VekTextTabArray *VekTextGetTabs(Kel_Interp *interp, VekWindow *window, const char *string)
{
    int argc;
    char **argv;
    if (Kel_SplitList(interp, string, &argc, &argv) != KEL_OK) {
        return nullptr;
    }
    int count = 0;
    for (int i = 0; i < argc; i++) {
        if (strchr("lrcn", argv[i][0]) == nullptr || argv[i][0] == '\0') {
            count++;
        }
    }
    size_t size = offsetof(VekTextTabArray, tabs) +
                  sizeof(VekTextTab) * static_cast<size_t>(count > 0 ? count : 1);
    auto *tabs = reinterpret_cast<VekTextTabArray *>(Kel_Alloc(size));
    tabs->numTabs = 0;
    for (int i = 0; i < argc; i++) {
        VekTextTab *tab = &tabs->tabs[tabs->numTabs];
        if (Vek_GetPixels(interp, window, argv[i], &tab->location) != KEL_OK) {
            goto error;
        }
        tab->alignment = VEK_TEXT_TAB_LEFT;
        tabs->numTabs++;
        if (i + 1 >= argc || !isalpha(static_cast<unsigned char>(argv[i + 1][0]))) {
            continue;
        }
        i++;
        {
            const char *word = argv[i];
            size_t length = strlen(word);
            static const struct {
                const char *name;
                int alignment;
            } kAlignments[] = {{"left", VEK_TEXT_TAB_LEFT},
                               {"right", VEK_TEXT_TAB_RIGHT},
                               {"center", VEK_TEXT_TAB_CENTER},
                               {"numeric", VEK_TEXT_TAB_NUMERIC}};
            bool found = false;
            for (const auto &entry : kAlignments) {
                if (word[0] == entry.name[0] && strncmp(word, entry.name, length) == 0) {
                    tab->alignment = entry.alignment;
                    found = true;
                }
            }
            if (!found) {
                KelAppendMessage(interp, "bad tab alignment \"", word,
                                 "\": must be left, right, center, or numeric", nullptr);
                goto error;
            }
        }
    }
    Kel_Free(reinterpret_cast<char *>(argv));
    return tabs;

error:
    Kel_Free(reinterpret_cast<char *>(tabs));
    Kel_Free(reinterpret_cast<char *>(argv));
    return nullptr;
}
