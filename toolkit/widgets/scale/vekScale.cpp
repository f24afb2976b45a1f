// The scale widget: its command, its widget command (cget, configure,
// coords, get, identify, set) and its life.  The value is set through set
// or the variable; the class bindings use coords, get x y and identify to
// turn the pointer into values.
#include "vekScale.h"
#include "vekWidgetUtil.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const elementNames[] = {"", "trough1", "slider", "trough2"};

// Releases what the widget holds, once nothing holds the record.
void ScaleFree(char *block)
{
    auto *scalePtr = reinterpret_cast<VekScale *>(block);
    VekScaleUntraceVariable(scalePtr);
    GC gcs[] = {scalePtr->troughGC, scalePtr->copyGC, scalePtr->textGC};
    for (GC gc : gcs) {
        if (gc != nullptr) {
            Vek_FreeGC(scalePtr->display, gc);
        }
    }
    Vek_FreeOptions(vekScaleConfigSpecs, block, scalePtr->display, 0);
    Kel_Free(scalePtr);
}

// The window's events: the layout and a redraw on exposure and resizing,
// the focus flag, and the end of the widget when its window is destroyed.
void ScaleEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *scalePtr = static_cast<VekScale *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) {
            VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_ALL);
        }
        break;
    case ConfigureNotify:
        // Asking for a size may place the window at once, and the bindings
        // that runs may destroy the scale.
        Kel_Preserve(scalePtr);
        VekScaleComputeGeometry(scalePtr);
        VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_ALL);
        Kel_Release(scalePtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail == NotifyInferior) {
            break;
        }
        if (eventPtr->type == FocusIn) {
            scalePtr->flags |= VEK_SCALE_GOT_FOCUS;
        } else {
            scalePtr->flags &= ~VEK_SCALE_GOT_FOCUS;
        }
        if (scalePtr->highlightWidth > 0) {
            VekScaleEventuallyRedraw(scalePtr, VEK_SCALE_REDRAW_ALL);
        }
        break;
    case DestroyNotify:
        if (scalePtr->window != nullptr) {
            scalePtr->window = nullptr;
            Kel_DeleteCommand(scalePtr->interp,
                              Kel_GetCommandName(scalePtr->interp, scalePtr->widgetCmd));
        }
        if (scalePtr->flags & VEK_SCALE_REDRAW_ALL) {
            Kel_CancelIdleCall(VekScaleDisplay, scalePtr);
        }
        Kel_EventuallyFree(scalePtr, ScaleFree);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void ScaleCmdDeletedProc(ClientData clientData)
{
    auto *scalePtr = static_cast<VekScale *>(clientData);
    VekWindow *window = scalePtr->window;
    if (window != nullptr) {
        scalePtr->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

// Sets the result to a value printed with the value format.
void SetValueResult(Kel_Interp *interp, VekScale *scalePtr, double value)
{
    std::string text = VekScaleFormatValue(scalePtr, value);
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
}

// Reads the two integers of argv[2] and argv[3].
bool GetPoint(Kel_Interp *interp, char **argv, int *x, int *y)
{
    return Kel_GetInt(interp, argv[2], x) == KEL_OK && Kel_GetInt(interp, argv[3], y) == KEL_OK;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekScale *scalePtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    auto is = [&](const char *name, size_t minLength) {
        return length >= minLength && strncmp(word, name, length) == 0;
    };
    char *record = reinterpret_cast<char *>(scalePtr);

    if (is("cget", 2)) {
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, scalePtr->window, vekScaleConfigSpecs, record, argv[2],
                                  0);
    }
    if (is("configure", 3)) {
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, scalePtr->window, vekScaleConfigSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return VekScaleConfigure(interp, scalePtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    if (is("coords", 3)) {
        if (argc != 2 && argc != 3) {
            return VekWrongArgs(interp, argv[0], " coords ?value?\"");
        }
        double value = scalePtr->value;
        if (argc == 3 && Kel_GetDouble(interp, argv[2], &value) != KEL_OK) {
            return KEL_ERROR;
        }
        int along = VekScaleValueToPixel(scalePtr, value);
        int x, y;
        if (scalePtr->vertical) {
            x = scalePtr->width / 2 + scalePtr->vertTroughX + scalePtr->borderWidth;
            y = along;
        } else {
            x = along;
            y = scalePtr->width / 2 + scalePtr->horizTroughY + scalePtr->borderWidth;
        }
        char buffer[32];
        snprintf(buffer, sizeof buffer, "%d %d", x, y);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return KEL_OK;
    }
    if (is("get", 1)) {
        if (argc == 2) {
            SetValueResult(interp, scalePtr, scalePtr->value);
            return KEL_OK;
        }
        int x, y;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " get ?x y?\"");
        }
        if (!GetPoint(interp, argv, &x, &y)) {
            return KEL_ERROR;
        }
        SetValueResult(interp, scalePtr, VekScalePixelToValue(scalePtr, x, y));
        return KEL_OK;
    }
    if (is("identify", 1)) {
        int x, y;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " identify x y\"");
        }
        if (!GetPoint(interp, argv, &x, &y)) {
            return KEL_ERROR;
        }
        Kel_SetResult(interp, const_cast<char *>(elementNames[VekScaleElement(scalePtr, x, y)]),
                      KEL_STATIC);
        return KEL_OK;
    }
    if (is("set", 1)) {
        double value;
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " set value\"");
        }
        if (Kel_GetDouble(interp, argv[2], &value) != KEL_OK) {
            return KEL_ERROR;
        }
        if (scalePtr->state != vekDisabledUid) {
            VekScaleSetValue(scalePtr, value, 1, 1);
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be cget, configure, coords, get, identify, or set", nullptr);
    return KEL_ERROR;
}

// pathName option ?arg ...?: the record is held while the subcommand
// runs, since the variable writes of set may destroy the widget.
int ScaleWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *scalePtr = static_cast<VekScale *>(clientData);
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    Kel_Preserve(scalePtr);
    int code = Dispatch(scalePtr, interp, argc, argv);
    Kel_Release(scalePtr);
    return code;
}

}  // namespace

extern "C" {

// scale pathName ?options?
int Vek_ScaleCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        return VekWrongArgs(interp, argv[0], " pathName ?options?\"");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    auto *scalePtr = static_cast<VekScale *>(Kel_Alloc(sizeof(VekScale)));
    *scalePtr = VekScale{};
    scalePtr->window = window;
    scalePtr->display = window->display;
    scalePtr->interp = interp;
    scalePtr->resolution = 1.0;
    scalePtr->state = vekNormalUid;
    scalePtr->sliderRelief = VEK_RELIEF_RAISED;
    scalePtr->relief = VEK_RELIEF_FLAT;
    scalePtr->flags = VEK_SCALE_NEVER_SET;
    scalePtr->widgetCmd =
        Kel_CreateCommand(interp, window->pathName, ScaleWidgetCmd, scalePtr, ScaleCmdDeletedProc);
    Vek_SetClass(window, "Scale");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           ScaleEventProc, scalePtr);

    // Traces of the variable written here may run scripts that destroy the
    // scale: the record is held until the configuration is over.
    Kel_Preserve(scalePtr);
    int code = VekScaleConfigure(interp, scalePtr, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (scalePtr->window != nullptr) {
            Vek_DestroyWindow(scalePtr->window);
        }
    } else if (scalePtr->window == nullptr) {
        Kel_SetResult(interp, "widget was destroyed while it was made", KEL_STATIC);
        code = KEL_ERROR;
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(scalePtr);
    return code;
}

}  // extern "C"
