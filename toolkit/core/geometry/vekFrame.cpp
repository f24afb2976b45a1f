// The frame and toplevel widgets: a rectangular window with a 3-D
// background, a relief border and a focus-highlight ring, used to hold
// other widgets.  A toplevel's window is a top-level (in a frame window of
// the platform).  VekCreateFrame also makes each application's main window.
//
// The class, and for toplevels the screen, visual and colormap, are chosen
// at creation only.  One option table serves both kinds: its rows carry the
// kind bits, and every configuration call passes the widget's kind.
#include "vekGeomManagers.h"
#include "vekInt.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr int kFrameKind = VEK_CONFIG_USER_BIT;         // rows of frames
constexpr int kToplevelKind = VEK_CONFIG_USER_BIT << 1; // rows of toplevels
constexpr int kBothKinds = kFrameKind | kToplevelKind;

// Flags of a frame.
constexpr int kRedrawPending = 1;
constexpr int kGotFocus = 4;

struct VekFrame {
    VekWindow *window; // NULL once the window is going
    Display *display;
    Kel_Interp *interp;
    Kel_Command widgetCmd;
    char *className;
    int mask; // kFrameKind or kToplevelKind
    char *screenName;
    char *visualName;
    char *colormapName;
    Colormap colormap; // chosen at creation, or None
    Vek_3DBorder border;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int width;
    int height;
    Cursor cursor;
    char *takeFocus;
    int flags;
};

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

#define FRAME_ROW(type, argv, db, cls, def, field, flags)                                  \
    {type, Text(argv), Text(db), Text(cls), Text(def),                                     \
     static_cast<int>(offsetof(VekFrame, field)), flags, nullptr}
#define FRAME_SYNONYM(argv, db)                                                            \
    {VEK_CONFIG_SYNONYM, Text(argv), Text(db), nullptr, nullptr, 0, kBothKinds, nullptr}

Vek_ConfigSpec configSpecs[] = {
    FRAME_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace",
              border, kBothKinds | VEK_CONFIG_COLOR_ONLY | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", border,
              kBothKinds | VEK_CONFIG_MONO_ONLY | VEK_CONFIG_NULL_OK),
    FRAME_SYNONYM("-bd", "borderWidth"),
    FRAME_SYNONYM("-bg", "background"),
    FRAME_ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0",
              borderWidth, kBothKinds),
    FRAME_ROW(VEK_CONFIG_STRING, "-class", "class", "Class", "Frame", className, kFrameKind),
    FRAME_ROW(VEK_CONFIG_STRING, "-class", "class", "Class", "Toplevel", className,
              kToplevelKind),
    FRAME_ROW(VEK_CONFIG_STRING, "-colormap", "colormap", "Colormap", "", colormapName,
              kBothKinds | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor,
              kBothKinds | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_PIXELS, "-height", "height", "Height", "0", height, kBothKinds),
    FRAME_ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground",
              "HighlightBackground", "SystemButtonFace", highlightBgColorPtr, kBothKinds),
    FRAME_ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
              highlightColorPtr, kBothKinds),
    FRAME_ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness",
              "HighlightThickness", "0", highlightWidth, kBothKinds),
    FRAME_ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, kBothKinds),
    FRAME_ROW(VEK_CONFIG_STRING, "-screen", "screen", "Screen", "", screenName,
              kToplevelKind | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", takeFocus,
              kBothKinds | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_STRING, "-visual", "visual", "Visual", "", visualName,
              kBothKinds | VEK_CONFIG_NULL_OK),
    FRAME_ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "0", width, kBothKinds),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef FRAME_ROW
#undef FRAME_SYNONYM

void DisplayFrame(ClientData clientData);

// True when word is a prefix of option, of at least minLength characters,
// whose second character is that of option.
bool Names(const char *word, const char *option, size_t minLength)
{
    size_t length = strlen(word);
    return length >= minLength && length >= 2 && word[1] == option[1] &&
           strncmp(word, option, length) == 0;
}

void ScheduleRedraw(VekFrame *frame)
{
    if (!(frame->flags & kRedrawPending)) {
        frame->flags |= kRedrawPending;
        Kel_DoWhenIdle(DisplayFrame, frame);
    }
}

// Applies option/value pairs, then what follows from them: the window's
// background, the internal border, the requested size, a redraw.
int ConfigureFrame(Kel_Interp *interp, VekFrame *frame, int argc, char **argv, int flags)
{
    if (Vek_ConfigureWidget(interp, frame->window, configSpecs, argc, argv,
                            reinterpret_cast<char *>(frame), flags | frame->mask) != KEL_OK) {
        return KEL_ERROR;
    }
    if (frame->border != nullptr) {
        Vek_SetBackgroundFromBorder(frame->window, frame->border);
    }
    if (frame->highlightWidth < 0) {
        frame->highlightWidth = 0;
    }
    VekGeomClampSizes({&frame->borderWidth, &frame->highlightWidth});
    // A new internal border resizes the window, and a binding of its
    // ConfigureNotify may destroy the frame; so may one of a manager that
    // places the window at once on request (a canvas window item).
    Vek_SetInternalBorder(frame->window, frame->borderWidth + frame->highlightWidth);
    if (frame->window != nullptr && (frame->width > 0 || frame->height > 0)) {
        Vek_GeometryRequest(frame->window, frame->width, frame->height);
    }
    if (frame->window != nullptr && (frame->window->flags & VEK_WIN_MAPPED)) {
        ScheduleRedraw(frame);
    }
    return KEL_OK;
}

// Idle time: the background inside the highlight ring with its relief, then
// the ring in the highlight colour (with the focus) or its background.
void DisplayFrame(ClientData clientData)
{
    auto *frame = static_cast<VekFrame *>(clientData);
    frame->flags &= ~kRedrawPending;
    VekWindow *window = frame->window;
    if (window == nullptr || !(window->flags & VEK_WIN_MAPPED)) {
        return;
    }
    int h = frame->highlightWidth;
    if (frame->border != nullptr) {
        Vek_Fill3DRectangle(window, window->windowId, frame->border, h, h,
                            window->windowChanges.width - 2 * h,
                            window->windowChanges.height - 2 * h, frame->borderWidth,
                            frame->relief);
    }
    if (h > 0) {
        XColor *color =
            (frame->flags & kGotFocus) ? frame->highlightColorPtr : frame->highlightBgColorPtr;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, window->windowId), h,
                               window->windowId);
    }
}

// Idle time after creation: a toplevel is mapped once every other idle
// callback has run, so that its geometry is settled when it shows.
void MapFrame(ClientData clientData)
{
    auto *frame = static_cast<VekFrame *>(clientData);
    Kel_Preserve(frame);
    while (frame->window != nullptr && Kel_DoOneEvent(KEL_IDLE_EVENTS) != 0) {
    }
    if (frame->window != nullptr) {
        Vek_MapWindow(frame->window);
    }
    Kel_Release(frame);
}

void FreeFrame(char *block)
{
    auto *frame = reinterpret_cast<VekFrame *>(block);
    Vek_FreeOptions(configSpecs, block, frame->display, frame->mask);
    if (frame->colormap != None) {
        Vek_FreeColormap(frame->display, frame->colormap);
    }
    Kel_Free(frame);
}

void FrameEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *frame = static_cast<VekFrame *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            ScheduleRedraw(frame);
        }
        break;
    case ConfigureNotify:
        ScheduleRedraw(frame);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) {
            if (eventPtr->type == FocusIn) {
                frame->flags |= kGotFocus;
            } else {
                frame->flags &= ~kGotFocus;
            }
            if (frame->highlightWidth > 0) {
                ScheduleRedraw(frame);
            }
        }
        break;
    case DestroyNotify:
        if (frame->window != nullptr) {
            frame->window = nullptr;
            Kel_DeleteCommand(frame->interp,
                              Kel_GetCommandName(frame->interp, frame->widgetCmd));
        }
        if (frame->flags & kRedrawPending) {
            Kel_CancelIdleCall(DisplayFrame, frame);
        }
        Kel_CancelIdleCall(MapFrame, frame);
        Kel_EventuallyFree(frame, FreeFrame);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void FrameCmdDeletedProc(ClientData clientData)
{
    auto *frame = static_cast<VekFrame *>(clientData);
    VekWindow *window = frame->window;
    if (window != nullptr) {
        frame->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// pathName cget option | pathName configure ?option? ?value option value ...?
int FrameWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *frame = static_cast<VekFrame *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(frame);
    int code = KEL_OK;
    size_t length = strlen(argv[1]);
    bool toplevel = frame->mask == kToplevelKind;
    if (length >= 2 && strncmp(argv[1], "cget", length) == 0) {
        if (argc != 3) {
            code = WrongArgs(interp, argv[0], " cget option\"");
        } else {
            code = Vek_ConfigureValue(interp, frame->window, configSpecs,
                                      reinterpret_cast<char *>(frame), argv[2], frame->mask);
        }
    } else if (length >= 2 && strncmp(argv[1], "configure", length) == 0) {
        if (argc == 2) {
            code = Vek_ConfigureInfo(interp, frame->window, configSpecs,
                                     reinterpret_cast<char *>(frame), nullptr, frame->mask);
        } else if (argc == 3) {
            code = Vek_ConfigureInfo(interp, frame->window, configSpecs,
                                     reinterpret_cast<char *>(frame), argv[2], frame->mask);
        } else {
            for (int i = 2; i < argc && code == KEL_OK; i++) {
                const char *word = argv[i];
                if (Names(word, "-class", 2) ||
                    (toplevel && (Names(word, "-colormap", 2) || Names(word, "-screen", 2) ||
                                  Names(word, "-visual", 2)))) {
                    KelAppendMessage(interp, "can't modify ", word,
                                     " option after widget is created", nullptr);
                    code = KEL_ERROR;
                }
            }
            if (code == KEL_OK) {
                code = ConfigureFrame(interp, frame, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
            }
        }
    } else {
        KelAppendMessage(interp, "bad option \"", argv[1], "\": must be cget or configure",
                         nullptr);
        code = KEL_ERROR;
    }
    Kel_Release(frame);
    return code;
}

}  // namespace

extern "C" {

// Creates a frame or toplevel (or, with no client data, an application's
// main window named appName); the result is the path name.
int VekCreateFrame(ClientData clientData, Kel_Interp *interp, int argc, char **argv, int toplevel,
                   char *appName)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " pathName ?options?\"");
    }

    // The options that act at creation only; the last of each wins.
    const char *className = nullptr;
    const char *colormapName = nullptr;
    const char *screenName = nullptr;
    const char *visualName = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        const char *word = argv[i];
        if (strlen(word) < 2) {
            continue;
        }
        if (Names(word, "-class", 3)) {
            className = argv[i + 1];
        } else if (Names(word, "-colormap", 2)) {
            colormapName = argv[i + 1];
        } else if (toplevel && Names(word, "-screen", 2)) {
            screenName = argv[i + 1];
        } else if (Names(word, "-visual", 2)) {
            visualName = argv[i + 1];
        }
    }

    if (toplevel && screenName == nullptr) {
        screenName = "";
    }
    VekWindow *window;
    if (mainWindow != nullptr) {
        window = Vek_CreateWindowFromPath(interp, mainWindow, argv[1], screenName);
    } else {
        if (appName == nullptr) {
            panic("VekCreateFrame didn't get application name");
        }
        window = VekCreateMainWindow(interp, screenName, appName);
    }
    if (window == nullptr) {
        return KEL_ERROR;
    }

    if (className == nullptr) {
        className = Vek_GetOption(window, "class", "Class");
        if (className == nullptr) {
            className = toplevel ? "Toplevel" : "Frame";
        }
    }
    Vek_SetClass(window, className);
    if (visualName == nullptr) {
        visualName = Vek_GetOption(window, "visual", "Visual");
    }
    if (colormapName == nullptr) {
        colormapName = Vek_GetOption(window, "colormap", "Colormap");
    }
    Colormap colormap = None;
    if (visualName != nullptr && visualName[0] != '\0') {
        int depth;
        bool colormapNamed = colormapName != nullptr && colormapName[0] != '\0';
        Visual *visual = Vek_GetVisual(interp, window, const_cast<char *>(visualName), &depth,
                                       colormapNamed ? nullptr : &colormap);
        if (visual == nullptr) {
            Vek_DestroyWindow(window);
            return KEL_ERROR;
        }
        Vek_SetWindowVisual(window, visual, depth, colormap);
    }
    if (colormapName != nullptr && colormapName[0] != '\0') {
        colormap = Vek_GetColormap(interp, window, const_cast<char *>(colormapName));
        if (colormap == None) {
            Vek_DestroyWindow(window);
            return KEL_ERROR;
        }
        Vek_SetWindowColormap(window, colormap);
    }
    if (toplevel) {
        Vek_GeometryRequest(window, 200, 200);
    }

    auto *frame = static_cast<VekFrame *>(Kel_Alloc(sizeof(VekFrame)));
    *frame = VekFrame{};
    frame->window = window;
    frame->display = window->display;
    frame->interp = interp;
    frame->mask = toplevel ? kToplevelKind : kFrameKind;
    frame->colormap = colormap;
    frame->relief = VEK_RELIEF_FLAT;
    frame->widgetCmd = Kel_CreateCommand(interp, window->pathName, FrameWidgetCmd, frame,
                                         FrameCmdDeletedProc);
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           FrameEventProc, frame);
    if (ConfigureFrame(interp, frame, argc - 2, argv + 2, 0) != KEL_OK) {
        Vek_DestroyWindow(window);
        return KEL_ERROR;
    }
    if (toplevel) {
        Kel_DoWhenIdle(MapFrame, frame);
    }
    Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    return KEL_OK;
}

// frame pathName ?options?
int Vek_FrameCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return VekCreateFrame(clientData, interp, argc, argv, 0, nullptr);
}

// toplevel pathName ?options?
int Vek_ToplevelCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return VekCreateFrame(clientData, interp, argc, argv, 1, nullptr);
}

}  // extern "C"
