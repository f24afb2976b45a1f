// The square demonstration widget (class "Square"): a window with a 3-D
// background in which a raised square of a given size sits at a given
// position, drawn at idle time through an off-screen pixmap (or straight
// into the window with -dbl 0).  It uses the toolkit's widget interfaces
// from outside the library: option tables, event handlers, idle redisplay,
// geometry requests, 3-D borders and pixmaps.
//
// Invariants: the square's side is 1 to 100 pels and the border width is
// never negative; x and y are kept inside the window (KeepInWindow) with
// 64-bit sums, so no arithmetic on them overflows whatever the script gave.
#include "vektestPackage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Square {
    VekWindow *window;  // NULL once the window is being destroyed
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    int x, y;        // the square's top left corner
    int size;        // the square's side
    int borderWidth; // of both 3-D borders
    Vek_3DBorder bgBorder;
    Vek_3DBorder fgBorder;
    int relief;  // of the background
    GC gc;       // copies the pixmap to the window; NULL until double-buffered
    int doubleBuffer;
    int updatePending;
};

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

#define SQUARE_ROW(type, argv, db, cls, def, field, flags)                                 \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                     \
     static_cast<int>(offsetof(Square, field)), flags, nullptr}
#define SQUARE_SYNONYM(argv, db)                                                           \
    {VEK_CONFIG_SYNONYM, Text(argv), Text(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec configSpecs[] = {
    SQUARE_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "#cdb79e",
               bgBorder, VEK_CONFIG_COLOR_ONLY),
    SQUARE_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "white", bgBorder,
               VEK_CONFIG_MONO_ONLY),
    SQUARE_SYNONYM("-bd", "borderWidth"),
    SQUARE_SYNONYM("-bg", "background"),
    SQUARE_ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth,
               0),
    SQUARE_ROW(VEK_CONFIG_INT, "-dbl", "doubleBuffer", "DoubleBuffer", "1", doubleBuffer, 0),
    SQUARE_SYNONYM("-fg", "foreground"),
    SQUARE_ROW(VEK_CONFIG_BORDER, "-foreground", "foreground", "Foreground", "#b03060", fgBorder,
               VEK_CONFIG_COLOR_ONLY),
    SQUARE_ROW(VEK_CONFIG_BORDER, "-foreground", "foreground", "Foreground", "black", fgBorder,
               VEK_CONFIG_MONO_ONLY),
    SQUARE_ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "raised", relief, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef SQUARE_ROW
#undef SQUARE_SYNONYM

// Idle time: the background over the whole window with its relief, then
// the raised square; through a pixmap when double-buffered.
void SquareDisplay(ClientData clientData)
{
    auto *square = static_cast<Square *>(clientData);
    square->updatePending = 0;
    VekWindow *window = square->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        return;
    }
    const int width = Vek_Width(window);
    const int height = Vek_Height(window);
    // A pixmap that cannot be had (a window too large for one) leaves the
    // drawing to the window itself.
    Pixmap pixmap = None;
    if (square->doubleBuffer) {
        pixmap = Vek_GetPixmap(square->display, Vek_WindowId(window), width, height,
                               DefaultDepthOfScreen(Vek_Screen(window)));
    }
    Drawable target = pixmap != None ? pixmap : Vek_WindowId(window);
    Vek_Fill3DRectangle(window, target, square->bgBorder, 0, 0, width, height,
                        square->borderWidth, square->relief);
    // A square wholly outside the window (a border wider than the window
    // keeps it there) is not drawn.
    if (square->x < width && square->y < height) {
        Vek_Fill3DRectangle(window, target, square->fgBorder, square->x, square->y, square->size,
                            square->size, square->borderWidth, VEK_RELIEF_RAISED);
    }
    if (pixmap != None) {
        XCopyArea(square->display, pixmap, Vek_WindowId(window), square->gc, 0, 0,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
        Vek_FreePixmap(square->display, pixmap);
    }
}

void ScheduleDisplay(Square *square)
{
    if (!square->updatePending) {
        square->updatePending = 1;
        Kel_DoWhenIdle(SquareDisplay, square);
    }
}

// Moves the square back into the window: left (up) by what it sticks out
// past the right (bottom) edge's border, then right (down) to the border.
// The border counts unless the background is flat.
void KeepInWindow(Square *square)
{
    const int64_t bd = square->relief == VEK_RELIEF_FLAT ? 0 : square->borderWidth;
    auto keep = [&](int position, int extent) {
        int64_t p = position;
        const int64_t excess = p + square->size + bd - extent;
        if (excess > 0) {
            p -= excess;
        }
        return static_cast<int>(std::max(p, bd));
    };
    square->x = keep(square->x, Vek_Width(square->window));
    square->y = keep(square->y, Vek_Height(square->window));
}

// Applies option/value pairs, then what follows from them: the window's
// background, the copying GC, the requested size and the internal border.
int SquareConfigure(Kel_Interp *interp, Square *square, int argc, char **argv, int flags)
{
    if (Vek_ConfigureWidget(interp, square->window, configSpecs, argc, argv,
                            reinterpret_cast<char *>(square), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    // A negative border width draws nothing sensible: none is kept.
    square->borderWidth = std::max(square->borderWidth, 0);
    Vek_SetWindowBackground(square->window, Vek_3DBorderColor(square->bgBorder)->pixel);
    if (square->gc == nullptr && square->doubleBuffer) {
        XGCValues values = {};
        values.function = GXcopy;
        values.graphics_exposures = False;
        square->gc = Vek_GetGC(square->window, GCFunction | GCGraphicsExposures, &values);
    }
    Vek_GeometryRequest(square->window, 200, 150);
    // A manager may place the window at once (a canvas window item), and a
    // new internal border resizes it: bindings of their ConfigureNotify may
    // destroy the widget.
    if (square->window != nullptr) {
        Vek_SetInternalBorder(square->window, square->borderWidth);
    }
    if (square->window != nullptr) {
        ScheduleDisplay(square);
    }
    return KEL_OK;
}

void SquareDestroy(char *block)
{
    auto *square = reinterpret_cast<Square *>(block);
    Vek_FreeOptions(configSpecs, block, square->display, 0);
    if (square->gc != nullptr) {
        Vek_FreeGC(square->display, square->gc);
    }
    Kel_Free(square);
}

void SquareEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *square = static_cast<Square *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        ScheduleDisplay(square);
        break;
    case ConfigureNotify:
        KeepInWindow(square);
        ScheduleDisplay(square);
        break;
    case DestroyNotify:
        if (square->window != nullptr) {
            square->window = nullptr;
            Kel_DeleteCommand(square->interp,
                              Kel_GetCommandName(square->interp, square->widgetCmd));
        }
        if (square->updatePending) {
            Kel_CancelIdleCall(SquareDisplay, square);
        }
        Kel_EventuallyFree(square, SquareDestroy);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void SquareCmdDeletedProc(ClientData clientData)
{
    auto *square = static_cast<Square *>(clientData);
    VekWindow *window = square->window;
    if (window != nullptr) {
        square->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    Kel_AppendResult(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// True when word names the subcommand: its first letter, then a prefix of
// the name of at least minLength characters.
bool Names(const char *word, const char *name, size_t minLength)
{
    size_t length = strlen(word);
    return word[0] == name[0] && length >= minLength && strncmp(word, name, length) == 0;
}

// pathName position ?x y?
int PositionCmd(Square *square, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        return WrongArgs(interp, argv[0], " position ?x y?\"");
    }
    if (argc == 4) {
        if (Vek_GetPixels(interp, square->window, argv[2], &square->x) != KEL_OK ||
            Vek_GetPixels(interp, square->window, argv[3], &square->y) != KEL_OK) {
            return KEL_ERROR;
        }
        KeepInWindow(square);
    }
    char text[32];
    snprintf(text, sizeof(text), "%d %d", square->x, square->y);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// pathName size ?amount?
int SizeCmd(Square *square, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        return WrongArgs(interp, argv[0], " size ?amount?\"");
    }
    if (argc == 3) {
        int amount;
        if (Vek_GetPixels(interp, square->window, argv[2], &amount) != KEL_OK) {
            return KEL_ERROR;
        }
        if (amount <= 0 || amount > 100) {
            Kel_AppendResult(interp, "bad size \"", argv[2], "\"", nullptr);
            return KEL_ERROR;
        }
        square->size = amount;
        KeepInWindow(square);
    }
    char text[16];
    snprintf(text, sizeof(text), "%d", square->size);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// pathName option ?arg arg ...?
int SquareWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *square = static_cast<Square *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(square);
    int code;
    char *widgRec = reinterpret_cast<char *>(square);
    if (Names(argv[1], "cget", 2)) {
        code = argc != 3 ? WrongArgs(interp, argv[0], " cget option\"")
                         : Vek_ConfigureValue(interp, square->window, configSpecs, widgRec,
                                              argv[2], 0);
    } else if (Names(argv[1], "configure", 2)) {
        if (argc <= 3) {
            code = Vek_ConfigureInfo(interp, square->window, configSpecs, widgRec,
                                     argc == 3 ? argv[2] : nullptr, 0);
        } else {
            code = SquareConfigure(interp, square, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
        }
    } else if (Names(argv[1], "position", 1)) {
        code = PositionCmd(square, interp, argc, argv);
    } else if (Names(argv[1], "size", 1)) {
        code = SizeCmd(square, interp, argc, argv);
    } else {
        Kel_AppendResult(interp, "bad option \"", argv[1],
                         "\": must be cget, configure, position, or size", nullptr);
        code = KEL_ERROR;
    }
    if (code == KEL_OK && square->window != nullptr) {
        ScheduleDisplay(square);
    }
    Kel_Release(square);
    return code;
}

}  // namespace

// square pathName ?option value ...?
extern "C" int SquareCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window = Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData),
                                                 argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    Vek_SetClass(window, "Square");
    auto *square = static_cast<Square *>(Kel_Alloc(sizeof(Square)));
    *square = Square{};
    square->window = window;
    square->display = Vek_Display(window);
    square->interp = interp;
    square->size = 20;
    square->relief = VEK_RELIEF_FLAT;
    square->doubleBuffer = 1;
    square->widgetCmd = Kel_CreateCommand(interp, Vek_PathName(window), SquareWidgetCmd, square,
                                          SquareCmdDeletedProc);
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask, SquareEventProc, square);
    if (SquareConfigure(interp, square, argc - 2, argv + 2, 0) != KEL_OK) {
        Vek_DestroyWindow(window);
        return KEL_ERROR;
    }
    Kel_SetResult(interp, Vek_PathName(window), KEL_VOLATILE);
    return KEL_OK;
}
