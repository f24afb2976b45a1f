// The button family's commands (label, button, checkbutton, radiobutton)
// and the life of a widget: creation, its window's events, and the two
// ways it ends (the window destroyed, or the widget command deleted), each
// of which brings about the other once.
#include "vekButton.h"

namespace {

const char *const classNames[] = {"Label", "Button", "Checkbutton", "Radiobutton"};

// Releases everything the widget holds; the record itself goes once no
// command or trace that holds it is running.
void ButtonDestroy(VekButton *butPtr)
{
    VekButtonUntraceVariables(butPtr);
    if (butPtr->image != nullptr) {
        Vek_FreeImage(butPtr->image);
    }
    if (butPtr->selectImage != nullptr) {
        Vek_FreeImage(butPtr->selectImage);
    }
    GC gcs[] = {butPtr->normalTextGC, butPtr->activeTextGC, butPtr->disabledGC, butPtr->copyGC};
    for (GC gc : gcs) {
        if (gc != nullptr) {
            Vek_FreeGC(butPtr->display, gc);
        }
    }
    if (butPtr->gray != None) {
        Vek_FreeBitmap(butPtr->display, butPtr->gray);
    }
    Vek_FreeOptions(vekButtonConfigSpecs, reinterpret_cast<char *>(butPtr), butPtr->display,
                    VekButtonClassBit(butPtr->type));
    Kel_EventuallyFree(butPtr, KEL_DYNAMIC);
}

// The window's events: redraws on exposure and resizing, the focus flag,
// and the end of the widget when its window is destroyed.
void ButtonEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            VekButtonEventuallyRedraw(butPtr);
        }
        break;
    case ConfigureNotify:
        VekButtonEventuallyRedraw(butPtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail == NotifyInferior) {
            break;
        }
        if (eventPtr->type == FocusIn) {
            butPtr->flags |= VEK_BUTTON_GOT_FOCUS;
        } else {
            butPtr->flags &= ~VEK_BUTTON_GOT_FOCUS;
        }
        if (butPtr->highlightWidth > 0) {
            VekButtonEventuallyRedraw(butPtr);
        }
        break;
    case DestroyNotify:
        if (butPtr->window != nullptr) {
            butPtr->window = nullptr;
            Kel_DeleteCommand(butPtr->interp,
                              Kel_GetCommandName(butPtr->interp, butPtr->widgetCmd));
        }
        if (butPtr->flags & VEK_BUTTON_REDRAW_PENDING) {
            Kel_CancelIdleCall(VekButtonDisplay, butPtr);
        }
        ButtonDestroy(butPtr);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void ButtonCmdDeletedProc(ClientData clientData)
{
    auto *butPtr = static_cast<VekButton *>(clientData);
    VekWindow *window = butPtr->window;
    if (window != nullptr) {
        butPtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// Makes a widget of the type: its window, record and command, then
// applies the options; the result is the path name.
int ButtonCreate(ClientData clientData, Kel_Interp *interp, int argc, char **argv, int type)
{
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " pathName ?options?\"",
                         nullptr);
        return KEL_ERROR;
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *butPtr = static_cast<VekButton *>(Kel_Alloc(sizeof(VekButton)));
    *butPtr = VekButton{};
    butPtr->window = window;
    butPtr->display = window->display;
    butPtr->interp = interp;
    butPtr->type = type;
    butPtr->underline = -1;
    butPtr->state = vekNormalUid;
    butPtr->relief = VEK_RELIEF_FLAT;
    butPtr->anchor = VEK_ANCHOR_CENTER;
    butPtr->justify = VEK_JUSTIFY_CENTER;
    butPtr->widgetCmd = Kel_CreateCommand(interp, window->pathName, VekButtonWidgetCmd, butPtr,
                                          ButtonCmdDeletedProc);
    Vek_SetClass(window, classNames[type]);
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           ButtonEventProc, butPtr);

    // Traces of the variables set here may run scripts that destroy the
    // widget: the record is held until the configuration is over.
    Kel_Preserve(butPtr);
    int code = VekButtonConfigure(interp, butPtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (butPtr->window != nullptr) {
            Vek_DestroyWindow(butPtr->window);
        }
    } else if (butPtr->window == nullptr) {
        Kel_SetResult(interp, "widget was destroyed while it was made", KEL_STATIC);
        code = KEL_ERROR;
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(butPtr);
    return code;
}

}  // namespace

extern "C" {

// label pathName ?options?
int Vek_LabelCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return ButtonCreate(clientData, interp, argc, argv, VEK_BUTTON_LABEL);
}

// button pathName ?options?
int Vek_ButtonCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return ButtonCreate(clientData, interp, argc, argv, VEK_BUTTON_BUTTON);
}

// checkbutton pathName ?options?
int Vek_CheckbuttonCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return ButtonCreate(clientData, interp, argc, argv, VEK_BUTTON_CHECK);
}

// radiobutton pathName ?options?
int Vek_RadiobuttonCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return ButtonCreate(clientData, interp, argc, argv, VEK_BUTTON_RADIO);
}

}  // extern "C"
