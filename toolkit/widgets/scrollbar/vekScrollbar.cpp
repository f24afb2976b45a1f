// The scrollbar widget: its command, options and widget command (activate,
// cget, configure, delta, fraction, get, identify, set), and its life.
// The view is set by the client in one of two forms: two fractions of the
// document, or four counts of units (total, window, first, last); get
// answers in the form of the last set.
#include "vekGeomManagers.h"
#include "vekScrollbar.h"
#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The field is stored as its byte offset in VekScrollbar, so one static table serves every
// scrollbar: the option calls get the record's address along with the table and find the field
// from the two.
#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),         \
     static_cast<int>(offsetof(VekScrollbar, field)), flags, nullptr}
// A synonym has no field of its own. It names the database name of the real option, so "-bd" leads
// to the row whose database name is "borderWidth"; renaming that one means changing this too.
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

// Options that appear twice fill the same field, one row for colour screens and one for
// monochrome, told apart by the flag. The table is shared by configuring, cget and the final
// freeing of options, so a new field that holds a resource belongs here to be released.
// VEK_CONFIG_END must stay last.
Vek_ConfigSpec configSpecs[] = {
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground",
        "SystemButtonHighlight", activeBorder, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "Black",
        activeBorder, VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_RELIEF, "-activerelief", "activeRelief", "Relief", "raised", activeRelief, 0),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
        bgBorder, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", bgBorder,
        VEK_CONFIG_MONO_ONLY),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_STRING, "-command", "command", "Command", "", command, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_PIXELS, "-elementborderwidth", "elementBorderWidth", "BorderWidth", "-1",
        elementBorderWidth, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "2", highlightWidth, 0),
    ROW(VEK_CONFIG_BOOLEAN, "-jump", "jump", "Jump", "0", jump, 0),
    ROW(VEK_CONFIG_UID, "-orient", "orient", "Orient", "vertical", orientUid, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "sunken", relief, 0),
    ROW(VEK_CONFIG_INT, "-repeatdelay", "repeatDelay", "RepeatDelay", "300", repeatDelay, 0),
    ROW(VEK_CONFIG_INT, "-repeatinterval", "repeatInterval", "RepeatInterval", "100",
        repeatInterval, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, takeFocus,
        VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "SystemScrollbar",
        troughColorPtr, VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "White", troughColorPtr,
        VEK_CONFIG_MONO_ONLY),
    ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "15", width, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

// Indexed by the VEK_SCROLLBAR_* element numbers, so the order must match them. Entry 0 is what
// identify answers for a point outside the elements.
const char *const elementNames[] = {"", "arrow1", "trough1", "slider", "trough2", "arrow2"};

// Whether word is a prefix of name over the word's own length (the empty
// word is a prefix of every name).
bool PrefixOf(const char *word, const char *name)
{
    // "vert" matches "vertical", while "verticals" does not: the comparison then reaches the end
    // of name and finds a difference.
    return strncmp(word, name, strlen(word)) == 0;
}

// Whether the options that everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekScrollbar *scrollPtr)
{
    // The test works because Vek_ScrollbarCmd clears the record before the first configuration, so
    // a field not yet filled is null.
    return scrollPtr->bgBorder != nullptr && scrollPtr->activeBorder != nullptr &&
           scrollPtr->troughColorPtr != nullptr && scrollPtr->highlightColorPtr != nullptr &&
           scrollPtr->highlightBgColorPtr != nullptr && scrollPtr->orientUid != nullptr;
}

// Applies option/value pairs and what follows from them.  A bad -orient
// fails after the other options were applied; the orientation in force
// stays, and -orient reads as its name again.
int ScrollbarConfigure(Kel_Interp *interp, VekScrollbar *scrollPtr, int argc, char **argv,
                       int flags)
{
    // The code is kept rather than returned at once: options ahead of a bad one may already be in
    // the record, and the GC, geometry and drawing have to agree with them.
    int code = Vek_ConfigureWidget(interp, scrollPtr->window, configSpecs, argc, argv,
                                   reinterpret_cast<char *>(scrollPtr), flags);
    if (!HasResources(scrollPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    // Vertical is tried first, so an empty -orient, a prefix of both names, gives a vertical
    // scrollbar. An accepted abbreviation such as "h" is left in orientUid as it was given.
    if (PrefixOf(scrollPtr->orientUid, "vertical")) {
        scrollPtr->vertical = 1;
    } else if (PrefixOf(scrollPtr->orientUid, "horizontal")) {
        scrollPtr->vertical = 0;
    } else {
        // When the option call has failed already, its message stays the only one; the orientation
        // is still put back below.
        if (code == KEL_OK) {
            KelAppendMessage(interp, "bad orientation \"", scrollPtr->orientUid,
                             "\": must be vertical or horizontal", nullptr);
            code = KEL_ERROR;
        }
        // vertical was not touched on this path, so it still holds the orientation in force and
        // gives the name back. Without this the next configure call would trip over the same bad
        // word.
        scrollPtr->orientUid = Vek_GetUid(scrollPtr->vertical ? "vertical" : "horizontal");
    }
    // Done before the geometry is computed, since the inset, the arrow length and the requested
    // size are all sums of these fields.
    VekGeomClampSizes({&scrollPtr->borderWidth, &scrollPtr->elementBorderWidth,
                       &scrollPtr->highlightWidth, &scrollPtr->width});
    Vek_SetBackgroundFromBorder(scrollPtr->window, scrollPtr->bgBorder);

    XGCValues values{};
    values.foreground = scrollPtr->troughColorPtr->pixel;
    // Only the foreground is named in the mask, so the other members of values are ignored. The GC
    // is renewed on every configuration because -troughcolor may have changed.
    VekReplaceGC(scrollPtr->window, &scrollPtr->troughGC, GCForeground, &values);
    // This GC depends on no option, so it is made once and kept. With graphics exposures off,
    // copying the pixmap to the window produces no GraphicsExpose or NoExpose events.
    if (scrollPtr->copyGC == nullptr) {
        values.graphics_exposures = False;
        scrollPtr->copyGC = Vek_GetGC(scrollPtr->window, GCGraphicsExposures, &values);
    }
    // Comes after the orientation and widths are settled, as it reads them all. It may leave
    // window null when a binding destroys the widget; the redraw call tests for that.
    VekScrollbarComputeGeometry(scrollPtr);
    VekScrollbarEventuallyRedraw(scrollPtr);
    return code;
}

// Releases what the widget holds, once nothing holds the record.
void ScrollbarFree(char *block)
{
    auto *scrollPtr = reinterpret_cast<VekScrollbar *>(block);
    // The GCs can still be null here: a creation that fails before the defaults are set never
    // reaches the code that makes them.
    if (scrollPtr->troughGC != nullptr) {
        Vek_FreeGC(scrollPtr->display, scrollPtr->troughGC);
    }
    if (scrollPtr->copyGC != nullptr) {
        Vek_FreeGC(scrollPtr->display, scrollPtr->copyGC);
    }
    // Uses the display kept in the record, because window is already null by now. The record
    // itself goes last, after its fields have been read.
    Vek_FreeOptions(configSpecs, block, scrollPtr->display, 0);
    Kel_Free(scrollPtr);
}

// The window's events: the geometry and a redraw on exposure and resizing,
// the focus flag, and the end of the widget when its window is destroyed.
void ScrollbarEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *scrollPtr = static_cast<VekScrollbar *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        // Expose events come in a series whose count runs down to 0. The whole widget is redrawn
        // anyway, so one redraw after the last is enough.
        if (eventPtr->xexpose.count == 0) {
            VekScrollbarEventuallyRedraw(scrollPtr);
        }
        break;
    case ConfigureNotify:
        // Asking for a size may place the window at once, and the bindings
        // that runs may destroy the scrollbar.
        Kel_Preserve(scrollPtr);
        VekScrollbarComputeGeometry(scrollPtr);
        VekScrollbarEventuallyRedraw(scrollPtr);
        Kel_Release(scrollPtr);
        break;
    case FocusIn:
    case FocusOut:
        // The focus only moved between this window and a child of it, so the flag stays as it is.
        if (eventPtr->xfocus.detail == NotifyInferior) {
            break;
        }
        if (eventPtr->type == FocusIn) {
            scrollPtr->flags |= VEK_SCROLLBAR_GOT_FOCUS;
        } else {
            scrollPtr->flags &= ~VEK_SCROLLBAR_GOT_FOCUS;
        }
        // The focus shows only in the highlight ring; with no width there is nothing to repaint.
        if (scrollPtr->highlightWidth > 0) {
            VekScrollbarEventuallyRedraw(scrollPtr);
        }
        break;
    case DestroyNotify:
        // window is cleared before the command is deleted, so that ScrollbarCmdDeletedProc, which
        // the deletion runs, finds it null and does not destroy the window a second time. When the
        // command went first, window is null already and this step is skipped.
        if (scrollPtr->window != nullptr) {
            scrollPtr->window = nullptr;
            Kel_DeleteCommand(scrollPtr->interp,
                              Kel_GetCommandName(scrollPtr->interp, scrollPtr->widgetCmd));
        }
        // A display call left in the idle queue would run with a pointer to a freed record.
        if (scrollPtr->flags & VEK_SCROLLBAR_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekScrollbarDisplay, scrollPtr);
        }
        // Freeing waits while the record is preserved, so a subcommand or a ConfigureNotify that
        // led to this destruction can still finish with valid memory.
        Kel_EventuallyFree(scrollPtr, ScrollbarFree);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void ScrollbarCmdDeletedProc(ClientData clientData)
{
    auto *scrollPtr = static_cast<VekScrollbar *>(clientData);
    VekWindow *window = scrollPtr->window;
    if (window != nullptr) {
        // Cleared first, so the DestroyNotify branch of ScrollbarEventProc does not delete the
        // command again. That branch then cancels a pending redraw and frees the record.
        scrollPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// Sets the result to a number printed with "%g".
void SetG(Kel_Interp *interp, double value)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%g", value);
    // The buffer is local to this function, so the result must be a copy, hence KEL_VOLATILE.
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

// The length of the field between the arrows less one: the pels over
// which the slider's start moves from 0 to 1.
int FieldSpan(const VekScrollbar *scrollPtr)
{
    int length = scrollPtr->vertical ? Vek_Height(scrollPtr->window)
                                     : Vek_Width(scrollPtr->window);
    // A vertical scrollbar 200 pels high with inset 4 and arrows of 16 gives 200 - 40 - 1 = 159.
    // The value is 0 or less when the arrows leave no field, so a caller must test it before
    // dividing.
    return length - 2 * (scrollPtr->arrowLength + scrollPtr->inset) - 1;
}

// set first last | set total window first last
int SetView(Kel_Interp *interp, VekScrollbar *scrollPtr, int argc, char **argv)
{
    if (argc == 4) {
        double first, last;
        // Both numbers are read before any field changes, so a word that is not a number leaves
        // the old view whole.
        if (Kel_GetDouble(interp, argv[2], &first) != KEL_OK ||
            Kel_GetDouble(interp, argv[3], &last) != KEL_OK) {
            return KEL_ERROR;
        }
        // Written as a negation so that NaN, which fails every comparison, becomes 0 as well.
        if (!(first >= 0.0)) {
            first = 0.0;
        } else if (first > 1.0) {
            first = 1.0;
        }
        // Compared with the first already clamped, which keeps 0 <= first <= last <= 1: "set 0.4
        // 0.2" stores 0.4 and 0.4, "set -1 2" stores 0 and 1. A NaN becomes first.
        if (!(last >= first)) {
            last = first;
        } else if (last > 1.0) {
            last = 1.0;
        }
        scrollPtr->firstFraction = first;
        scrollPtr->lastFraction = last;
        // The unit counts keep their old values; this flag is what makes get answer with the
        // fractions.
        scrollPtr->flags |= VEK_SCROLLBAR_NEW_FORM;
    } else if (argc == 6) {
        int total, window, first, last;
        if (Kel_GetInt(interp, argv[2], &total) != KEL_OK ||
            Kel_GetInt(interp, argv[3], &window) != KEL_OK ||
            Kel_GetInt(interp, argv[4], &first) != KEL_OK ||
            Kel_GetInt(interp, argv[5], &last) != KEL_OK) {
            return KEL_ERROR;
        }
        if (total < 0) {
            total = 0;
        }
        if (window < 0) {
            window = 0;
        }
        // An empty document has no units to point at. Otherwise last is inclusive, so raising it
        // to first still means one unit in view.
        if (total == 0) {
            first = 0;
            last = 0;
        } else if (last < first) {
            last = first;
        }
        scrollPtr->totalUnits = total;
        scrollPtr->windowUnits = window;
        scrollPtr->firstUnit = first;
        scrollPtr->lastUnit = last;
        // With no units the slider fills the field, and the division by zero is avoided.
        if (total == 0) {
            scrollPtr->firstFraction = 0.0;
            scrollPtr->lastFraction = 1.0;
        } else {
            // last is inclusive, hence the one added: "set 100 20 10 29" gives 0.1 and 0.3. The
            // sum is done in double, so the largest int does not overflow. The results may lie
            // outside 0 to 1, as first and last are not held to total; the geometry code brings
            // them into the field.
            scrollPtr->firstFraction = double(first) / total;
            scrollPtr->lastFraction = (double(last) + 1.0) / total;
        }
        scrollPtr->flags &= ~VEK_SCROLLBAR_NEW_FORM;
    } else {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                         " set firstFraction lastFraction\" or \"", argv[0],
                         " set totalUnits windowUnits firstUnit lastUnit\"", nullptr);
        return KEL_ERROR;
    }
    VekScrollbarComputeGeometry(scrollPtr);
    VekScrollbarEventuallyRedraw(scrollPtr);
    return KEL_OK;
}

// Reads the two integers of argv[2] and argv[3].
bool GetPair(Kel_Interp *interp, char **argv, int *a, int *b)
{
    return Kel_GetInt(interp, argv[2], a) == KEL_OK && Kel_GetInt(interp, argv[3], b) == KEL_OK;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekScrollbar *scrollPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    // Accepts an abbreviation of at least minLength characters. "cget" and "configure" ask for
    // two, so a lone "c" is refused as a bad option instead of picking one of them; an empty word
    // matches nothing.
    auto is = [&](const char *name, size_t minLength) {
        return length >= minLength && strncmp(word, name, length) == 0;
    };
    char *record = reinterpret_cast<char *>(scrollPtr);

    if (is("activate", 1)) {
        if (argc == 2) {
            int field = scrollPtr->activeField;
            // Only these three can be drawn active. With none active the result is left untouched.
            if (field == VEK_SCROLLBAR_ARROW1 || field == VEK_SCROLLBAR_SLIDER ||
                field == VEK_SCROLLBAR_ARROW2) {
                Kel_SetResult(interp, const_cast<char *>(elementNames[field]), KEL_STATIC);
            }
            return KEL_OK;
        }
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " activate element\"");
        }
        const char *name = argv[2];
        if (strcmp(name, "arrow1") == 0) {
            scrollPtr->activeField = VEK_SCROLLBAR_ARROW1;
        } else if (strcmp(name, "arrow2") == 0) {
            // Only the slider may be abbreviated. The test of the first letter keeps out the empty
            // word, which PrefixOf would accept; that and any other name, the troughs included,
            // turn the active look off.
            scrollPtr->activeField = VEK_SCROLLBAR_ARROW2;
        } else if (name[0] == 's' && PrefixOf(name, "slider")) {
            scrollPtr->activeField = VEK_SCROLLBAR_SLIDER;
        } else {
            scrollPtr->activeField = VEK_SCROLLBAR_OUTSIDE;
        }
        VekScrollbarEventuallyRedraw(scrollPtr);
        return KEL_OK;
    }
    if (is("cget", 2)) {
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, scrollPtr->window, configSpecs, record, argv[2], 0);
    }
    if (is("configure", 2)) {
        // Without a value this is a question: about all options, or about the one named. From two
        // words on they are option/value pairs, applied with VEK_CONFIG_ARGV_ONLY so that options
        // not named keep their values.
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, scrollPtr->window, configSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return ScrollbarConfigure(interp, scrollPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    if (is("delta", 1)) {
        int dx, dy;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " delta xDelta yDelta\"");
        }
        if (!GetPair(interp, argv, &dx, &dy)) {
            return KEL_ERROR;
        }
        int span = FieldSpan(scrollPtr);
        // Only the movement along the scrollbar counts, though both words must be integers. With a
        // span of 159, a dy of 53 gives 0.333333; the sign is kept and nothing is clamped.
        SetG(interp, span == 0 ? 0.0 : double(scrollPtr->vertical ? dy : dx) / span);
        return KEL_OK;
    }
    if (is("fraction", 1)) {
        int x, y;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " fraction x y\"");
        }
        if (!GetPair(interp, argv, &x, &y)) {
            return KEL_ERROR;
        }
        int span = FieldSpan(scrollPtr);
        double fraction = 0.0;
        if (span != 0) {
            int along = scrollPtr->vertical ? y : x;
            // Measured from the end of the first arrow. With arrows of 16, inset 4 and a span of
            // 159, y = 20 gives 0 and y = 179 gives 1; points over the arrows are clamped to 0 or
            // 1 below.
            fraction = (double(along) - (scrollPtr->arrowLength + scrollPtr->inset)) / span;
        }
        SetG(interp, fraction < 0.0 ? 0.0 : fraction > 1.0 ? 1.0 : fraction);
        return KEL_OK;
    }
    if (is("get", 1)) {
        if (argc != 2) {
            return VekWrongArgs(interp, argv[0], " get\"");
        }
        char buffer[2 * KEL_DOUBLE_SPACE + 8];
        // A scrollbar whose view was never set has the flag clear and its counts zero, so it
        // answers "0 0 0 0".
        if (scrollPtr->flags & VEK_SCROLLBAR_NEW_FORM) {
            Kel_PrintDouble(interp, scrollPtr->firstFraction, buffer);
            size_t used = strlen(buffer);
            // The space overwrites the end of the first number's string, and the second number is
            // printed right after it, bringing its own end.
            buffer[used++] = ' ';
            Kel_PrintDouble(interp, scrollPtr->lastFraction, buffer + used);
        } else {
            snprintf(buffer, sizeof buffer, "%d %d %d %d", scrollPtr->totalUnits,
                     scrollPtr->windowUnits, scrollPtr->firstUnit, scrollPtr->lastUnit);
        }
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return KEL_OK;
    }
    if (is("identify", 1)) {
        int x, y;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " identify x y\"");
        }
        if (!GetPair(interp, argv, &x, &y)) {
            return KEL_ERROR;
        }
        int element = VekScrollbarPosition(scrollPtr, x, y);
        // VekScrollbarPosition returns 0 to 5, the range of the table. The names live as long as
        // the program, so KEL_STATIC needs no copy.
        Kel_SetResult(interp, const_cast<char *>(elementNames[element]), KEL_STATIC);
        return KEL_OK;
    }
    if (is("set", 1)) {
        return SetView(interp, scrollPtr, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be activate, cget, configure, delta, fraction, get, identify, "
                     "or set",
                     nullptr);
    return KEL_ERROR;
}

// pathName option ?arg ...?, with the record held while it runs.
int ScrollbarWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *scrollPtr = static_cast<VekScrollbar *>(clientData);
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    // A subcommand can ask for a new size, and the bindings that follow may destroy the widget.
    // The hold keeps the record valid until Dispatch has returned.
    Kel_Preserve(scrollPtr);
    int code = Dispatch(scrollPtr, interp, argc, argv);
    Kel_Release(scrollPtr);
    return code;
}

}  // namespace

extern "C" {

// scrollbar pathName ?options?
int Vek_ScrollbarCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    // The memory comes uninitialised; the assignment clears it, and the null tests in HasResources
    // and ScrollbarFree rely on that.
    auto *scrollPtr = static_cast<VekScrollbar *>(Kel_Alloc(sizeof(VekScrollbar)));
    *scrollPtr = VekScrollbar{};
    scrollPtr->window = window;
    scrollPtr->display = window->display;
    scrollPtr->interp = interp;
    scrollPtr->relief = VEK_RELIEF_FLAT;
    scrollPtr->elementBorderWidth = -1;
    scrollPtr->activeRelief = VEK_RELIEF_RAISED;
    scrollPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, ScrollbarWidgetCmd,
                                             scrollPtr, ScrollbarCmdDeletedProc);
    Vek_SetClass(window, "Scrollbar");
    // The structure mask brings both ConfigureNotify and DestroyNotify. The handler has to be in
    // place before the configuration, because the failure path below leaves the freeing of the
    // record to its DestroyNotify branch.
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           ScrollbarEventProc, scrollPtr);
    if (ScrollbarConfigure(interp, scrollPtr, argc - 2, argv + 2, 0) != KEL_OK) {
        // Destroying the window also deletes the widget command and releases the record, so
        // scrollPtr must not be used after this.
        Vek_DestroyWindow(window);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
