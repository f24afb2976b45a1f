// The message widget: its command, options, widget command, text variable
// and life.  A configuration that fails part way keeps what it stored, and
// still leaves the widget whole: the text GC, the character count, the
// pads and the geometry are made afresh from the options as they are, and
// the text-variable trace goes back on the current name.
#include "vekGeomManagers.h"
#include "vekMessage.h"
#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kTraceFlags = KEL_GLOBAL_ONLY | KEL_TRACE_WRITES | KEL_TRACE_UNSETS;

#define ROW(type, argv, db, cls, def, field, flags)                                           \
    {type, VekConfigText(argv), VekConfigText(db), VekConfigText(cls), VekConfigText(def),         \
     static_cast<int>(offsetof(VekMessage, field)), flags, nullptr}
#define SYNONYM(argv, db)                                                                     \
    {VEK_CONFIG_SYNONYM, VekConfigText(argv), VekConfigText(db), nullptr, nullptr, 0, 0, nullptr}

Vek_ConfigSpec configSpecs[] = {
    ROW(VEK_CONFIG_ANCHOR, "-anchor", "anchor", "Anchor", "center", anchor, 0),
    ROW(VEK_CONFIG_INT, "-aspect", "aspect", "Aspect", "150", aspect, 0),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "SystemButtonFace", border,
        VEK_CONFIG_COLOR_ONLY),
    ROW(VEK_CONFIG_BORDER, "-background", "background", "Background", "White", border,
        VEK_CONFIG_MONO_ONLY),
    SYNONYM("-bd", "borderWidth"),
    SYNONYM("-bg", "background"),
    ROW(VEK_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", borderWidth, 0),
    ROW(VEK_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", cursor, VEK_CONFIG_NULL_OK),
    SYNONYM("-fg", "foreground"),
    ROW(VEK_CONFIG_FONT, "-font", "font", "Font", "9.WarpSans", fontPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-foreground", "foreground", "Foreground", "Black", fgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
        "SystemButtonFace", highlightBgColorPtr, 0),
    ROW(VEK_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "Black",
        highlightColorPtr, 0),
    ROW(VEK_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness",
        "0", highlightWidth, 0),
    ROW(VEK_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "left", justify, 0),
    ROW(VEK_CONFIG_PIXELS, "-padx", "padX", "Pad", "-1", padX, 0),
    ROW(VEK_CONFIG_PIXELS, "-pady", "padY", "Pad", "-1", padY, 0),
    ROW(VEK_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", relief, 0),
    ROW(VEK_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", takeFocus,
        VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_STRING, "-text", "text", "Text", "", string, 0),
    ROW(VEK_CONFIG_STRING, "-textvariable", "textVariable", "Variable", "", textVarName,
        VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_PIXELS, "-width", "width", "Width", "0", width, 0),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW
#undef SYNONYM

// The text of a field that may be NULL.
const char *Str(const char *text)
{
    return text != nullptr ? text : "";
}

// Replaces the text by a heap copy of value.
void SetText(VekMessage *msgPtr, const char *value)
{
    size_t length = strlen(value);
    auto *copy = static_cast<char *>(Kel_Alloc(length + 1));
    memcpy(copy, value, length + 1);
    Kel_Free(msgPtr->string);
    msgPtr->string = copy;
    msgPtr->numChars = static_cast<int>(length);
}

// Kel_SetVar on copies of the name and the text: the traces it runs may
// destroy the widget, which frees both.
void SetVariable(Kel_Interp *interp, VekMessage *msgPtr, int flags)
{
    std::string name(Str(msgPtr->textVarName)), text(Str(msgPtr->string));
    Kel_SetVar(interp, name.c_str(), text.c_str(), flags);
}

// The text variable changed: its value becomes the text.  Unset with its
// trace, it is set back to the text and traced again.  The write's traces
// may destroy the widget or give it another variable: it is held, and the
// trace is put back (once) only on the same live widget's unchanged
// variable.
char *MessageTextVarProc(ClientData clientData, Kel_Interp *interp, const char *, const char *,
                         int flags)
{
    auto *msgPtr = static_cast<VekMessage *>(clientData);
    if (flags & KEL_TRACE_UNSETS) {
        if ((flags & KEL_TRACE_DESTROYED) && !(flags & KEL_INTERP_DESTROYED)) {
            Kel_Preserve(msgPtr);
            std::string name(Str(msgPtr->textVarName));
            SetVariable(interp, msgPtr, KEL_GLOBAL_ONLY);
            if (msgPtr->window != nullptr && name == Str(msgPtr->textVarName)) {
                Kel_UntraceVar(interp, name.c_str(), kTraceFlags, MessageTextVarProc,
                               clientData);
                Kel_TraceVar(interp, name.c_str(), kTraceFlags, MessageTextVarProc, clientData);
            }
            Kel_Release(msgPtr);
        }
        return nullptr;
    }
    SetText(msgPtr, Str(Kel_GetVar(interp, msgPtr->textVarName, KEL_GLOBAL_ONLY)));
    if (msgPtr->window != nullptr) {
        // Asking for the new size may place the window at once, and the
        // bindings that runs may destroy the widget.
        Kel_Preserve(msgPtr);
        VekMessageComputeGeometry(msgPtr);
        VekMessageEventuallyRedraw(msgPtr);
        Kel_Release(msgPtr);
    }
    return nullptr;
}

// Whether the options that everything else is made from are set: only a
// configuration at creation that failed early leaves them unset.
bool HasResources(const VekMessage *msgPtr)
{
    return msgPtr->fontPtr != nullptr && msgPtr->fgColorPtr != nullptr &&
           msgPtr->border != nullptr && msgPtr->highlightColorPtr != nullptr &&
           msgPtr->highlightBgColorPtr != nullptr;
}

// Links the text to the text variable, when there is one: an existing
// variable's value becomes the text, a missing one is set to the text.
// The traces of the read and the write may destroy the widget: false then.
bool LinkTextVariable(Kel_Interp *interp, VekMessage *msgPtr)
{
    if (msgPtr->textVarName == nullptr) {
        return true;
    }
    const std::optional<std::string> value = VekReadVariable(interp, msgPtr->textVarName);
    if (msgPtr->window == nullptr) {
        return false;
    }
    if (value) {
        SetText(msgPtr, value->c_str());
        return true;
    }
    SetVariable(interp, msgPtr, KEL_GLOBAL_ONLY);
    return msgPtr->window != nullptr;
}

// Applies option/value pairs and what follows from them.
int MessageConfigure(Kel_Interp *interp, VekMessage *msgPtr, int argc, char **argv, int flags)
{
    if (msgPtr->textVarName != nullptr) {
        Kel_UntraceVar(interp, msgPtr->textVarName, kTraceFlags, MessageTextVarProc, msgPtr);
    }
    int code = Vek_ConfigureWidget(interp, msgPtr->window, configSpecs, argc, argv,
                                   reinterpret_cast<char *>(msgPtr), flags);
    if (!HasResources(msgPtr)) {
        return code; // a creation that failed before the defaults were set
    }
    if (code == KEL_OK && !LinkTextVariable(interp, msgPtr)) {
        return KEL_OK; // a trace of the variable destroyed the widget
    }
    if (msgPtr->textVarName != nullptr) {
        // A configure that a trace ran meanwhile may have traced it already.
        Kel_UntraceVar(interp, msgPtr->textVarName, kTraceFlags, MessageTextVarProc, msgPtr);
        Kel_TraceVar(interp, msgPtr->textVarName, kTraceFlags, MessageTextVarProc, msgPtr);
    }

    msgPtr->numChars = static_cast<int>(strlen(Str(msgPtr->string)));
    Vek_SetBackgroundFromBorder(msgPtr->window, msgPtr->border);
    if (msgPtr->highlightWidth < 0) {
        msgPtr->highlightWidth = 0;
    }
    VekGeomClampSizes({&msgPtr->borderWidth, &msgPtr->highlightWidth, &msgPtr->padX,
                       &msgPtr->padY, &msgPtr->width});
    XGCValues values{};
    values.foreground = msgPtr->fgColorPtr->pixel;
    values.font = msgPtr->fontPtr->fid;
    VekReplaceGC(msgPtr->window, &msgPtr->textGC, GCForeground | GCFont, &values);
    if (msgPtr->padX == -1) {
        msgPtr->padX = msgPtr->fontPtr->ascent / 2;
    }
    if (msgPtr->padY == -1) {
        msgPtr->padY = msgPtr->fontPtr->ascent / 4;
    }
    VekMessageComputeGeometry(msgPtr);
    VekMessageEventuallyRedraw(msgPtr);
    return code;
}

// Releases what the widget holds; called when no command or configuration
// holds the record any more.
void MessageDestroy(char *block)
{
    auto *msgPtr = reinterpret_cast<VekMessage *>(block);
    if (msgPtr->textVarName != nullptr) {
        Kel_UntraceVar(msgPtr->interp, msgPtr->textVarName, kTraceFlags, MessageTextVarProc,
                       msgPtr);
    }
    if (msgPtr->textGC != nullptr) {
        Vek_FreeGC(msgPtr->display, msgPtr->textGC);
    }
    Vek_FreeOptions(configSpecs, block, msgPtr->display, 0);
    Kel_Free(msgPtr);
}

// The window's events: redraws on exposure and resizing, the focus flag,
// and the end of the widget when its window is destroyed.
void MessageEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *msgPtr = static_cast<VekMessage *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            VekMessageEventuallyRedraw(msgPtr);
        }
        break;
    case ConfigureNotify:
        VekMessageEventuallyRedraw(msgPtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail == NotifyInferior) {
            break;
        }
        if (eventPtr->type == FocusIn) {
            msgPtr->flags |= VEK_MESSAGE_GOT_FOCUS;
        } else {
            msgPtr->flags &= ~VEK_MESSAGE_GOT_FOCUS;
        }
        if (msgPtr->highlightWidth > 0) {
            VekMessageEventuallyRedraw(msgPtr);
        }
        break;
    case DestroyNotify:
        if (msgPtr->window != nullptr) {
            msgPtr->window = nullptr;
            Kel_DeleteCommand(msgPtr->interp,
                              Kel_GetCommandName(msgPtr->interp, msgPtr->widgetCmd));
        }
        if (msgPtr->flags & VEK_MESSAGE_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekMessageDisplay, msgPtr);
        }
        Kel_EventuallyFree(msgPtr, MessageDestroy);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void MessageCmdDeletedProc(ClientData clientData)
{
    auto *msgPtr = static_cast<VekMessage *>(clientData);
    VekWindow *window = msgPtr->window;
    if (window != nullptr) {
        msgPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// pathName cget option | pathName configure ?option? ?value option value ...?
int Dispatch(VekMessage *msgPtr, Kel_Interp *interp, int argc, char **argv)
{
    size_t length = strlen(argv[1]);
    char *record = reinterpret_cast<char *>(msgPtr);
    if (length >= 2 && strncmp(argv[1], "cget", length) == 0) {
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, msgPtr->window, configSpecs, record, argv[2], 0);
    }
    if (length >= 2 && strncmp(argv[1], "configure", length) == 0) {
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, msgPtr->window, configSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return MessageConfigure(interp, msgPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    KelAppendMessage(interp, "bad option \"", argv[1], "\": must be cget or configure", nullptr);
    return KEL_ERROR;
}

// The widget command; the record is held while it runs, since the
// variable traces a configuration runs may destroy the widget.
int MessageWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *msgPtr = static_cast<VekMessage *>(clientData);
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(msgPtr);
    int code = Dispatch(msgPtr, interp, argc, argv);
    Kel_Release(msgPtr);
    return code;
}

}  // namespace

extern "C" {

// message pathName ?options?
int Vek_MessageCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    auto *msgPtr = static_cast<VekMessage *>(Kel_Alloc(sizeof(VekMessage)));
    *msgPtr = VekMessage{};
    msgPtr->window = window;
    msgPtr->display = window->display;
    msgPtr->interp = interp;
    msgPtr->relief = VEK_RELIEF_FLAT;
    msgPtr->anchor = VEK_ANCHOR_CENTER;
    msgPtr->aspect = 150;
    msgPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, MessageWidgetCmd, msgPtr,
                                          MessageCmdDeletedProc);
    Vek_SetClass(window, "Message");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           MessageEventProc, msgPtr);

    Kel_Preserve(msgPtr);
    int code = MessageConfigure(interp, msgPtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (msgPtr->window != nullptr) {
            Vek_DestroyWindow(msgPtr->window);
        }
    } else if (msgPtr->window == nullptr) {
        Kel_SetResult(interp, "widget was destroyed while it was made", KEL_STATIC);
        code = KEL_ERROR;
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(msgPtr);
    return code;
}

}  // extern "C"
