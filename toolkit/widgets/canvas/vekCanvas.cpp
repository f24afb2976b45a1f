// The canvas widget: its record and options, the "canvas" command that
// makes one, configuration, the window's events, and destruction.
#include "vekCanvas.h"
#include "vekGeomManagers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Creates a canvas widget, applies its options and tears it down again. Vek_CanvasCmd zeroes a
// record, registers the widget command and handlers, then runs VekCanvasConfigure, which turns
// option values into derived state such as the inset, the GC and the scroll region. Events reach
// CanvasEventProc, which flags work and asks for redraws. Destruction may start from the window or
// from the widget command; both paths meet in DestroyNotify, and a null canvas->window tells each
// that the other has begun. The record is freed by CanvasFree once nothing preserves it.
char *Text(const char *text)
{
    return const_cast<char *>(text);
}

// The offset is taken within VekCanvas, so a field may be nested, as textInfo.insertWidth is.
// Text() is applied to the strings because the table's members are plain char pointers.
#define CANVAS_ROW(type, argv, db, cls, def, field, flags)                                 \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                     \
     static_cast<int>(offsetof(VekCanvas, field)), flags, nullptr}
// A synonym has no field of its own; its database name leads to the real row. "-bd" carries
// "borderWidth" and so stands for "-borderwidth".
#define CANVAS_SYNONYM(argv, db)                                                           \
    {VEK_CONFIG_SYNONYM, Text(argv), Text(db), nullptr, nullptr, 0, 0, nullptr}

constexpr int kColor = VEK_CONFIG_COLOR_ONLY;
constexpr int kMono = VEK_CONFIG_MONO_ONLY;
constexpr int kNullOk = VEK_CONFIG_NULL_OK;

// Some options have two rows, one for colour and one for monochrome screens: "-background"
// defaults to SystemButtonFace on the first and White on the second. Both rows must name the same
// field. CanvasFree hands this table to Vek_FreeOptions, so a field holding an allocated option
// value is released through its row here.
Vek_ConfigSpec configSpecs[] = {
    CANVAS_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
               bgBorder, kColor),
    CANVAS_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", bgBorder,
               kMono),
    CANVAS_SYNONYM("-bd", "borderWidth"),
    CANVAS_SYNONYM("-bg", "background"),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0",
               borderWidth, 0),
    CANVAS_ROW(VEK_CONFIG_DOUBLE, "-closeenough", "closeEnough", "CloseEnough", "1",
               closeEnough, 0),
    CANVAS_ROW(VEK_CONFIG_BOOLEAN, "-confine", "confine", "Confine", "1", confine, 0),
    CANVAS_ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, kNullOk),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-height", "height", "Height", "7c", height, 0),
    CANVAS_ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground",
               "HighlightBackground", "SystemButtonFace", highlightBgColor, 0),
    CANVAS_ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
               highlightColor, 0),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness",
               "HighlightThickness", "2", highlightWidth, 0),
    CANVAS_ROW(VEK_CONFIG_BORDER, "-insertbackground", "insertBackground", "Foreground", "Black",
               textInfo.insertBorder, 0),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
               textInfo.insertBorderWidth, kColor),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
               textInfo.insertBorderWidth, kMono),
    CANVAS_ROW(VEK_CONFIG_INT, "-insertofftime", "insertOffTime", "OffTime", "300",
               insertOffTime, 0),
    CANVAS_ROW(VEK_CONFIG_INT, "-insertontime", "insertOnTime", "OnTime", "600", insertOnTime,
               0),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2",
               textInfo.insertWidth, 0),
    CANVAS_ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, 0),
    CANVAS_ROW(VEK_CONFIG_STRING, "-scrollregion", "scrollRegion", "ScrollRegion", "",
               regionString, kNullOk),
    CANVAS_ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground",
               "SystemHighlight", textInfo.selBorder, kColor),
    CANVAS_ROW(VEK_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "Black",
               textInfo.selBorder, kMono),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "1",
               textInfo.selBorderWidth, kColor),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",
               textInfo.selBorderWidth, kMono),
    CANVAS_ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "Black",
               textInfo.selForeground, kColor),
    CANVAS_ROW(VEK_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "White",
               textInfo.selForeground, kMono),
    {VEK_CONFIG_STRING, Text("-takefocus"), Text("takeFocus"), Text("TakeFocus"), nullptr,
     static_cast<int>(offsetof(VekCanvas, takeFocus)), kNullOk, nullptr},
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "10c", width, 0),
    CANVAS_ROW(VEK_CONFIG_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "",
               xScrollCmd, kNullOk),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-xscrollincrement", "xScrollIncrement", "ScrollIncrement",
               "0", xScrollIncrement, 0),
    CANVAS_ROW(VEK_CONFIG_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "",
               yScrollCmd, kNullOk),
    CANVAS_ROW(VEK_CONFIG_PIXELS, "-yscrollincrement", "yScrollIncrement", "ScrollIncrement",
               "0", yScrollIncrement, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef CANVAS_ROW
#undef CANVAS_SYNONYM

// Reads "-scrollregion" into the four scroll-region fields (all 0 when it
// is empty), each held within +-2^29 pels: with origins held within +-10^9
// (VekCanvasSetOrigin), the view's sums of origin, region, window size and
// inset then stay within an int.  A bad value empties the option and leaves
// a message.
int ParseScrollRegion(Kel_Interp *interp, VekCanvas *canvas)
{
    // Cleared first, so that each early return below leaves an empty region instead of the
    // previous one.
    canvas->scrollX1 = canvas->scrollY1 = canvas->scrollX2 = canvas->scrollY2 = 0;
    if (canvas->regionString == nullptr) {
        return KEL_OK;
    }
    int argc;
    char **argv;
    if (Kel_SplitList(interp, canvas->regionString, &argc, &argv) != KEL_OK) {
        return KEL_ERROR;
    }
    int values[4];
    int code = KEL_OK;
    if (argc != 4) {
        KelAppendMessage(interp, "bad scrollRegion \"", canvas->regionString, "\"", nullptr);
        code = KEL_ERROR;
    }
    // A wrong element count has already set code, so the loop is then skipped and argv is not read
    // past its end. The first element that fails to parse stops it too.
    for (int i = 0; i < 4 && code == KEL_OK; i++) {
        code = Vek_GetPixels(interp, canvas->window, argv[i], &values[i]);
    }
    // Freed before code is tested, so the success and failure paths share one release of the list.
    Kel_Free(argv);
    if (code != KEL_OK) {
        Kel_Free(canvas->regionString);
        // Nulled because the option table still refers to this field; a stale pointer would be
        // freed again by Vek_FreeOptions or by the next configuration.
        canvas->regionString = nullptr;
        return KEL_ERROR;
    }
    constexpr int kRegionLimit = 1 << 29;
    // Clamped, not rejected: 600000000 becomes 536870912. Added to an origin of 1000000000 that
    // gives 1536870912, which leaves room below the int maximum of 2147483647 for the window size
    // and inset.
    for (int &value : values) {
        value = std::clamp(value, -kRegionLimit, kRegionLimit);
    }
    canvas->scrollX1 = values[0];
    canvas->scrollY1 = values[1];
    canvas->scrollX2 = values[2];
    canvas->scrollY2 = values[3];
    return KEL_OK;
}

// Frees the record and everything it holds, items first.
void CanvasFree(char *block)
{
    auto *canvas = reinterpret_cast<VekCanvas *>(block);
    // The head is read afresh on each pass because unlinking changes it. An item leaves the index
    // and the list before its deleteProc runs, so nothing that walks them meanwhile meets a
    // half-deleted item. Its memory goes last, since deleteProc still reads it.
    while (canvas->firstItem != nullptr) {
        Vek_Item *item = canvas->firstItem;
        VekCanvasUnindexItem(canvas, item);
        VekCanvasUnlinkItem(canvas, item);
        if (item->itemType->deleteProc != nullptr) {
            item->itemType->deleteProc(canvas, item, canvas->display);
        }
        VekCanvasFreeItem(item);
    }
    if (canvas->pixmapGC != nullptr) {
        // Uses the display saved in the record at creation, as canvas->window is null by the time
        // the record is freed.
        Vek_FreeGC(canvas->display, canvas->pixmapGC);
    }
    // A blink timer still pending must not outlive the record.
    if (canvas->insertBlinkHandler != 0) {
        Kel_DeleteTimerHandler(canvas->insertBlinkHandler);
    }
    if (canvas->bindingTable != nullptr) {
        Vek_DeleteBindingTable(canvas->bindingTable);
    }
    Vek_FreeOptions(configSpecs, block, canvas->display, 0);
    // The index can go only after the item loop, which calls VekCanvasUnindexItem for each item.
    VekCanvasFreeIndex(canvas);
    Kel_Free(block);
}

// Expose, ConfigureNotify, UnmapNotify, DestroyNotify, FocusIn, FocusOut.
void CanvasEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    VekWindow *window = canvas->window;
    switch (eventPtr->type) {
    case Expose: {
        const XExposeEvent &e = eventPtr->xexpose;
        // Expose gives window coordinates, while the redraw call takes canvas coordinates, hence
        // the added origin. With xOrigin 100, an exposed strip at x 10 that is 50 wide becomes 110
        // to 160.
        Vek_CanvasEventuallyRedraw(canvas, e.x + canvas->xOrigin, e.y + canvas->yOrigin,
                                   e.x + canvas->xOrigin + e.width,
                                   e.y + canvas->yOrigin + e.height);
        // The borders are redrawn only if the exposed area reaches into the inset. In a window 200
        // wide with inset 2, an area from 150 to 199 passes 198 and sets the flag; one ending at
        // 198 does not. The null test comes first because the window's size is read here.
        if (window != nullptr &&
            (e.x < canvas->inset || e.y < canvas->inset ||
             e.x + e.width > Vek_Width(window) - canvas->inset ||
             e.y + e.height > Vek_Height(window) - canvas->inset)) {
            canvas->flags |= VEK_CANVAS_REDRAW_BORDERS;
        }
        break;
    }
    case ConfigureNotify:
        canvas->flags |= VEK_CANVAS_UPDATE_SCROLLBARS;
        // The origin is unchanged but was set for the old window size, so it goes through
        // VekCanvasSetOrigin again.
        VekCanvasSetOrigin(canvas, canvas->xOrigin, canvas->yOrigin);
        VekCanvasRedrawView(canvas);
        canvas->flags |= VEK_CANVAS_REDRAW_BORDERS;
        break;
    case UnmapNotify:
        for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
            if (item->itemType->alwaysRedraw) {
                item->itemType->displayProc(canvas, item, canvas->display, None, 0, 0, 0, 0);
            }
        }
        break;
    case DestroyNotify:
        if (canvas->window != nullptr) {
            // Must precede Kel_DeleteCommand: that runs CanvasCmdDeletedProc, which would
            // otherwise call Vek_DestroyWindow on a window already being destroyed. When the
            // command was deleted first, the window is already null here and this block is
            // skipped.
            canvas->window = nullptr;
            Kel_DeleteCommand(canvas->interp,
                              Kel_GetCommandName(canvas->interp, canvas->widgetCmd));
        }
        // The pending idle call holds the canvas pointer and would run on a freed record.
        if (canvas->flags & VEK_CANVAS_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekCanvasDisplay, canvas);
        }
        // Freeing waits while a caller holds the record with Kel_Preserve, as the window item does
        // around moving its slave. Such callers can find canvas->window null afterwards and must
        // test it.
        Kel_EventuallyFree(canvas, CanvasFree);
        break;
    case FocusIn:
    case FocusOut:
        // NotifyInferior means that focus moved between this window and one of its descendants,
        // which is not treated as a gain or loss for the canvas.
        if (eventPtr->xfocus.detail != NotifyInferior) {
            VekCanvasFocusProc(canvas, eventPtr->type == FocusIn);
        }
        break;
    default:
        break;
    }
}

// The widget command was deleted while the window lives: the window goes.
void CanvasCmdDeletedProc(ClientData clientData)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    VekWindow *window = canvas->window;
    if (window != nullptr) {
        // Nulled before the destroy call, so the DestroyNotify that follows does not try to delete
        // the command a second time.
        canvas->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

}  // namespace

// The canvas's option table.
Vek_ConfigSpec *VekCanvasOptions(void)
{
    return configSpecs;
}

// Applies option/value pairs, then what follows from them: background,
// inset, the pixmap GC, the requested size, the blink cycle, the scroll
// region, the view and a redraw of everything.
int VekCanvasConfigure(Kel_Interp *interp, VekCanvas *canvas, int argc, char **argv, int flags)
{
    // The new values are stored straight into the record, and everything derived from them is
    // recomputed below on each call, whichever options were given.
    if (Vek_ConfigureWidget(interp, canvas->window, configSpecs, argc, argv,
                            reinterpret_cast<char *>(canvas), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_SetBackgroundFromBorder(canvas->window, canvas->bgBorder);
    if (canvas->highlightWidth < 0) {
        canvas->highlightWidth = 0;
    }
    VekGeomClampSizes({&canvas->borderWidth, &canvas->highlightWidth,
                       &canvas->xScrollIncrement, &canvas->yScrollIncrement,
                       &canvas->textInfo.insertBorderWidth, &canvas->textInfo.insertWidth,
                       &canvas->textInfo.selBorderWidth});
    // Computed after the clamping, since the requested size, the Expose test and the drawing area
    // depend on it.
    canvas->inset = canvas->borderWidth + canvas->highlightWidth;

    XGCValues values;
    values.function = GXcopy;
    values.foreground = Vek_3DBorderColor(canvas->bgBorder)->pixel;
    // Copies made with this GC then produce no GraphicsExpose or NoExpose events.
    values.graphics_exposures = False;
    GC gc = Vek_GetGC(canvas->window, GCFunction | GCForeground | GCGraphicsExposures, &values);
    // Null on the first configuration, when the record has just been zeroed.
    if (canvas->pixmapGC != nullptr) {
        Vek_FreeGC(canvas->display, canvas->pixmapGC);
    }
    canvas->pixmapGC = gc;

    // The width and height options exclude the borders, so the inset is added on both sides: width
    // 200 with inset 2 asks for 204. The sum is made in 64 bits so that a huge option value cannot
    // overflow before VekGeomRequestSize sees it.
    Vek_GeometryRequest(canvas->window,
                        VekGeomRequestSize(int64_t{canvas->width} + 2 * canvas->inset),
                        VekGeomRequestSize(int64_t{canvas->height} + 2 * canvas->inset));
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (canvas->window == nullptr) {
        return KEL_OK;
    }
    // Takes the same path as a FocusIn event, so that changed blink times or insertion cursor
    // options apply to a canvas that already has the focus.
    if (canvas->textInfo.gotFocus) {
        VekCanvasFocusProc(canvas, 1);
    }
    // A bad region ends the call here, with the earlier options already applied and the region
    // empty.
    if (ParseScrollRegion(interp, canvas) != KEL_OK) {
        return KEL_ERROR;
    }
    // Comes after the region is parsed, so the origin is set against the new region and inset.
    VekCanvasSetOrigin(canvas, canvas->xOrigin, canvas->yOrigin);
    canvas->flags |= VEK_CANVAS_UPDATE_SCROLLBARS | VEK_CANVAS_REDRAW_BORDERS;
    VekCanvasRedrawView(canvas);
    return KEL_OK;
}

// The wrong-arguments message: "wrong # args: should be \"" command usage.
int VekCanvasWrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    // The usage text brings its own leading space and closing quote: "canvas" with " pathName
    // ?options?\" yields a complete quoted usage line.
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// True when word is a prefix of name with at least minLength characters
// (0: the whole name), first characters equal.
bool VekCanvasNames(const char *word, const char *name, size_t minLength)
{
    size_t length = strlen(word);
    if (minLength == 0) {
        return strcmp(word, name) == 0;
    }
    // With name "configure" and minLength 2, "co" matches, "c" is too short, and "configures"
    // fails because strncmp meets the end of name. An empty word fails the length test for any
    // nonzero minLength.
    return length >= minLength && word[0] == name[0] && strncmp(word, name, length) == 0;
}

extern "C" {

// canvas pathName ?options?
int Vek_CanvasCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    // Runs on each canvas command, so it has to tolerate being called again.
    VekCanvasInitTypes();
    if (argc < 2) {
        return VekCanvasWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window = Vek_CreateWindowFromPath(interp, mainWindow, argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *canvas = static_cast<VekCanvas *>(Kel_Alloc(sizeof(VekCanvas)));
    // The zeroes matter: the null tests in CanvasFree and VekCanvasConfigure, and the freeing of
    // old option values, rely on unset fields being null.
    memset(static_cast<void *>(canvas), 0, sizeof(VekCanvas));
    canvas->window = window;
    canvas->display = Vek_Display(window);
    canvas->interp = interp;
    canvas->relief = VEK_RELIEF_FLAT;
    // Set to -1 because the zero left by memset could be taken for a real character index.
    canvas->textInfo.selectFirst = -1;
    canvas->textInfo.selectLast = -1;
    // Zero is not an X event type; LeaveNotify starts the canvas as if the pointer were outside
    // it.
    canvas->pickEvent.type = LeaveNotify;
    canvas->nextId = 1;
    VekCanvasNewIndex(canvas);
    canvas->widgetCmd = Kel_CreateCommand(interp, Vek_PathName(window), VekCanvasWidgetCmd,
                                          canvas, CanvasCmdDeletedProc);
    Screen *screen = Vek_Screen(window);
    canvas->pixelsPerMM = double(WidthOfScreen(screen)) / double(WidthMMOfScreen(screen));
    Vek_SetClass(window, "Canvas");

    // Must be installed before configuring: if that fails, destroying the window is the whole
    // cleanup, and DestroyNotify deletes the command and frees the record through this handler.
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           CanvasEventProc, canvas);
    Vek_CreateEventHandler(window,
                           KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                           VekCanvasBindProc, canvas);
    Vek_CreateSelHandler(window, XA_PRIMARY, XA_STRING, VekCanvasFetchSelection, canvas,
                         XA_STRING);
    // Skips the command name and the path, leaving only option/value pairs.
    if (VekCanvasConfigure(interp, canvas, argc - 2, argv + 2, 0) != KEL_OK) {
        Vek_DestroyWindow(window);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, Vek_PathName(window), KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
