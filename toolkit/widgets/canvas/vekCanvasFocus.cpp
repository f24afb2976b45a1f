// Keyboard focus among items: the focus item, the blinking insertion
// cursor, and the "focus" subcommand.
#include "vekCanvas.h"

#include <cstdio>

namespace {

// Redraws the focus item, if there is one.
void RedrawFocusItem(VekCanvas *canvas)
{
    if (canvas->textInfo.focusItem != nullptr) {
        VekCanvasRedrawItem(canvas, canvas->textInfo.focusItem);
    }
}

// The blink timer: flips the cursor's phase while the canvas has the focus.
void CanvasBlinkProc(ClientData clientData)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    canvas->insertBlinkHandler = 0;
    if (!canvas->textInfo.gotFocus || canvas->insertOffTime == 0) {
        return;
    }
    canvas->textInfo.cursorOn = !canvas->textInfo.cursorOn;
    int delay = canvas->textInfo.cursorOn ? canvas->insertOnTime : canvas->insertOffTime;
    canvas->insertBlinkHandler = Kel_CreateTimerHandler(delay, CanvasBlinkProc, canvas);
    RedrawFocusItem(canvas);
}

}  // namespace

// The canvas window gained (1) or lost (0) the input focus: restarts or
// stops the blink cycle and redraws the focus item and the highlight.
void VekCanvasFocusProc(VekCanvas *canvas, int gotFocus)
{
    if (canvas->insertBlinkHandler != 0) {
        Kel_DeleteTimerHandler(canvas->insertBlinkHandler);
        canvas->insertBlinkHandler = 0;
    }
    if (gotFocus) {
        canvas->textInfo.gotFocus = 1;
        canvas->textInfo.cursorOn = 1;
        if (canvas->insertOffTime != 0) {
            canvas->insertBlinkHandler =
                Kel_CreateTimerHandler(canvas->insertOffTime, CanvasBlinkProc, canvas);
        }
    } else {
        canvas->textInfo.gotFocus = 0;
        canvas->textInfo.cursorOn = 0;
    }
    RedrawFocusItem(canvas);
    if (canvas->highlightWidth > 0) {
        canvas->flags |= VEK_CANVAS_REDRAW_BORDERS;
        if (!(canvas->flags & VEK_CANVAS_REDRAW_PENDING)) {
            Kel_DoWhenIdle(VekCanvasDisplay, canvas);
            canvas->flags |= VEK_CANVAS_REDRAW_PENDING;
        }
    }
}

// focus ?tagOrId?
int VekCanvasFocusCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 3) {
        return VekCanvasWrongArgs(interp, argv[0], " focus ?tagOrId?\"");
    }
    Vek_CanvasTextInfo &text = canvas->textInfo;
    if (argc == 2) {
        if (text.focusItem != nullptr) {
            char id[16];
            snprintf(id, sizeof id, "%d", text.focusItem->id);
            Kel_SetResult(interp, id, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (text.focusItem != nullptr && text.gotFocus) {
        VekCanvasRedrawItem(canvas, text.focusItem);
    }
    if (argv[2][0] == '\0') {
        text.focusItem = nullptr;
        return KEL_OK;
    }
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        if (item->itemType->icursorProc != nullptr) {
            text.focusItem = item;
            if (text.gotFocus) {
                VekCanvasRedrawItem(canvas, item);
            }
            break;
        }
    }
    return KEL_OK;
}
