// The menubutton command, its widget command (cget and configure) and the
// life of a menubutton: creation, its window's events, and the two ways
// it ends (the window destroyed, or the widget command deleted), each of
// which brings about the other once.
#include "vekMenubutton.h"
#include "vekWidgetUtil.h"

#include <cstring>

namespace {

// Releases everything the menubutton holds; the record itself goes once
// no command or trace that holds it is running.
void MenubuttonDestroy(char *block)
{
    auto *mbPtr = reinterpret_cast<VekMenubutton *>(block);
    VekMenubuttonUntraceVariable(mbPtr);
    if (mbPtr->image != nullptr) {
        Vek_FreeImage(mbPtr->image);
    }
    GC gcs[] = {mbPtr->normalTextGC, mbPtr->activeTextGC, mbPtr->disabledGC};
    for (GC gc : gcs) {
        if (gc != nullptr) {
            Vek_FreeGC(mbPtr->display, gc);
        }
    }
    if (mbPtr->gray != None) {
        Vek_FreeBitmap(mbPtr->display, mbPtr->gray);
    }
    Vek_FreeOptions(vekMenubuttonConfigSpecs, block, mbPtr->display, 0);
    Kel_Free(mbPtr);
}

void MenubuttonEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *mbPtr = static_cast<VekMenubutton *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            VekMenubuttonEventuallyRedraw(mbPtr);
        }
        break;
    case ConfigureNotify:
        VekMenubuttonEventuallyRedraw(mbPtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail == NotifyInferior) {
            break;
        }
        if (eventPtr->type == FocusIn) {
            mbPtr->flags |= VEK_MENUBUTTON_GOT_FOCUS;
        } else {
            mbPtr->flags &= ~VEK_MENUBUTTON_GOT_FOCUS;
        }
        if (mbPtr->highlightWidth > 0) {
            VekMenubuttonEventuallyRedraw(mbPtr);
        }
        break;
    case DestroyNotify:
        if (mbPtr->window != nullptr) {
            mbPtr->window = nullptr;
            Kel_DeleteCommand(mbPtr->interp, Kel_GetCommandName(mbPtr->interp, mbPtr->widgetCmd));
        }
        if (mbPtr->flags & VEK_MENUBUTTON_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekMenubuttonDisplay, mbPtr);
            mbPtr->flags &= ~VEK_MENUBUTTON_REDRAW_PENDING;
        }
        Kel_EventuallyFree(mbPtr, MenubuttonDestroy);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void MenubuttonCmdDeletedProc(ClientData clientData)
{
    auto *mbPtr = static_cast<VekMenubutton *>(clientData);
    VekWindow *window = mbPtr->window;
    if (window != nullptr) {
        mbPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// Whether word names subcommand: a prefix of it at least minLength long.
bool Is(const char *word, size_t length, const char *subcommand, size_t minLength)
{
    return length >= minLength && strncmp(word, subcommand, length) == 0;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekMenubutton *mbPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    char *record = reinterpret_cast<char *>(mbPtr);
    if (Is(word, length, "cget", 2)) {
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, mbPtr->window, vekMenubuttonConfigSpecs, record,
                                  argv[2], 0);
    }
    if (Is(word, length, "configure", 2)) {
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, mbPtr->window, vekMenubuttonConfigSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return VekMenubuttonConfigure(interp, mbPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    KelAppendMessage(interp, "bad option \"", word, "\": must be cget or configure", nullptr);
    return KEL_ERROR;
}

int MenubuttonWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mbPtr = static_cast<VekMenubutton *>(clientData);
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(mbPtr);
    int code = Dispatch(mbPtr, interp, argc, argv);
    Kel_Release(mbPtr);
    return code;
}

}  // namespace

extern "C" {

// The menubutton command: "menubutton pathName ?options?" makes the widget
// and returns its path name.
int Vek_MenubuttonCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *mbPtr = static_cast<VekMenubutton *>(Kel_Alloc(sizeof(VekMenubutton)));
    *mbPtr = VekMenubutton{};
    mbPtr->window = window;
    mbPtr->display = window->display;
    mbPtr->interp = interp;
    mbPtr->underline = -1;
    mbPtr->state = vekNormalUid;
    mbPtr->relief = VEK_RELIEF_FLAT;
    mbPtr->anchor = VEK_ANCHOR_CENTER;
    mbPtr->justify = VEK_JUSTIFY_CENTER;
    mbPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, MenubuttonWidgetCmd, mbPtr,
                                         MenubuttonCmdDeletedProc);
    Vek_SetClass(window, "Menubutton");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           MenubuttonEventProc, mbPtr);

    // The traces of the text variable set here may run scripts that
    // destroy the widget: the record is held until the configuration is
    // over.
    Kel_Preserve(mbPtr);
    int code = VekMenubuttonConfigure(interp, mbPtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (mbPtr->window != nullptr) {
            Vek_DestroyWindow(mbPtr->window);
        }
    } else if (mbPtr->window == nullptr) {
        Kel_SetResult(interp, "widget was destroyed while it was made", KEL_STATIC);
        code = KEL_ERROR;
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(mbPtr);
    return code;
}

}  // extern "C"
