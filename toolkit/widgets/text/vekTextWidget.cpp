// The text command and the life of a text widget: creation, its window's
// events (exposure, size, focus and destruction), the blinking of the
// insertion cursor, and the two ways it ends (the window destroyed, or the
// widget command deleted), each of which brings about the other once.
#include "vekTextWidget.h"

#include <cstring>

Vek_Uid vekTextCharUid = nullptr;
Vek_Uid vekTextDisabledUid = nullptr;
Vek_Uid vekTextNoneUid = nullptr;
Vek_Uid vekTextNormalUid = nullptr;
Vek_Uid vekTextWordUid = nullptr;

namespace {

// Releases everything the record holds and the record itself; runs once no
// command, binding or redisplay holds it any more.
void TextDestroy(char *memPtr)
{
    auto *widget = reinterpret_cast<VekText *>(memPtr);
    VekTextFreeDInfo(widget);
    VekBTreeDestroy(widget->tree);

    // The "sel" tag shares the widget's three -select* values; the widget's
    // options free them, so the tag lets go of them first.
    if (widget->selTagPtr != nullptr) {
        widget->selTagPtr->border = nullptr;
        widget->selTagPtr->bdString = nullptr;
        widget->selTagPtr->fgColor = nullptr;
    }
    Kel_HashSearch search;
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->tagTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        VekTextFreeTag(widget, static_cast<VekTextTag *>(Kel_GetHashValue(entry)));
    }
    Kel_DeleteHashTable(&widget->tagTable);
    for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->markTable, &search); entry != nullptr;
         entry = Kel_NextHashEntry(&search)) {
        Kel_Free(static_cast<char *>(Kel_GetHashValue(entry)));
    }
    Kel_DeleteHashTable(&widget->markTable);
    Kel_DeleteHashTable(&widget->windowTable);
    if (widget->tabArrayPtr != nullptr) {
        Kel_Free(reinterpret_cast<char *>(widget->tabArrayPtr));
    }
    Kel_DeleteTimerHandler(widget->insertBlinkHandler);
    if (widget->bindingTable != nullptr) {
        Vek_DeleteBindingTable(widget->bindingTable);
    }
    if (widget->curTagArrayPtr != nullptr) {
        Kel_Free(reinterpret_cast<char *>(widget->curTagArrayPtr));
    }
    Vek_FreeOptions(vekTextConfigSpecs, memPtr, widget->display, 0);
    Kel_Free(memPtr);
}

// Marks the insertion cursor's character for redrawing.
void InsertCursorChanged(VekText *widget)
{
    VekTextIndex index1, index2;
    VekTextMarkSegToIndex(widget, widget->insertMarkPtr, &index1);
    VekTextIndexForwChars(&index1, 1, &index2);
    VekTextChanged(widget, &index1, &index2);
}

// The blink timer: the cursor turns off after its on time and on after its
// off time, while the window has the focus.
void TextBlinkProc(ClientData clientData)
{
    auto *widget = static_cast<VekText *>(clientData);
    widget->insertBlinkHandler = 0;
    if (!(widget->flags & VEK_TEXT_GOT_FOCUS) || widget->insertOffTime == 0) {
        return;
    }
    widget->flags ^= VEK_TEXT_INSERT_ON;
    int delay = (widget->flags & VEK_TEXT_INSERT_ON) ? widget->insertOnTime
                                                      : widget->insertOffTime;
    widget->insertBlinkHandler = Kel_CreateTimerHandler(delay, TextBlinkProc, widget);
    InsertCursorChanged(widget);
}

// Focus in or out: the cursor shows (and blinks) only while the widget has
// the focus, and the focus ring is repainted.
void TextFocusProc(VekText *widget, int gotFocus)
{
    Kel_DeleteTimerHandler(widget->insertBlinkHandler);
    widget->insertBlinkHandler = 0;
    if (gotFocus) {
        widget->flags |= VEK_TEXT_GOT_FOCUS | VEK_TEXT_INSERT_ON;
        if (widget->insertOffTime != 0) {
            widget->insertBlinkHandler =
                Kel_CreateTimerHandler(widget->insertOnTime, TextBlinkProc, widget);
        }
    } else {
        widget->flags &= ~(VEK_TEXT_GOT_FOCUS | VEK_TEXT_INSERT_ON);
    }
    InsertCursorChanged(widget);
    if (widget->highlightWidth > 0) {
        VekTextRedrawRegion(widget, 0, 0, widget->highlightWidth, widget->highlightWidth);
    }
}

void TextEventProc(ClientData clientData, XEvent *eventPtr)
{
    auto *widget = static_cast<VekText *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        VekTextRedrawRegion(widget, eventPtr->xexpose.x, eventPtr->xexpose.y,
                            eventPtr->xexpose.width, eventPtr->xexpose.height);
        break;
    case ConfigureNotify:
        if (widget->window != nullptr && (widget->prevWidth != Vek_Width(widget->window) ||
                                          widget->prevHeight != Vek_Height(widget->window))) {
            VekTextRelayoutWindow(widget);
            widget->prevWidth = Vek_Width(widget->window);
            widget->prevHeight = Vek_Height(widget->window);
        }
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) {
            TextFocusProc(widget, eventPtr->type == FocusIn);
        }
        break;
    case DestroyNotify:
        if (widget->window != nullptr) {
            if (widget->setGrid) {
                Vek_UnsetGrid(widget->window);
            }
            widget->window = nullptr;
            Kel_DeleteCommand(widget->interp,
                              Kel_GetCommandName(widget->interp, widget->widgetCmd));
        }
        Kel_EventuallyFree(widget, TextDestroy);
        break;
    default:
        break;
    }
}

// The widget command was deleted: the window goes too.
void TextCmdDeletedProc(ClientData clientData)
{
    auto *widget = static_cast<VekText *>(clientData);
    VekWindow *window = widget->window;
    if (window != nullptr) {
        if (widget->setGrid) {
            Vek_UnsetGrid(window);
        }
        widget->window = nullptr;
        Vek_DestroyWindow(window);
    }
}

}  // namespace

extern "C" {

// Makes a text: its window, record, command, tree, the tag "sel", the marks
// "current" and "insert", its event handlers and the exported selection's
// handler, then applies the options; the result is the path name.
int Vek_TextCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " pathName ?options?\"",
                         nullptr);
        return KEL_ERROR;
    }
    if (vekTextNormalUid == nullptr) {
        vekTextCharUid = Vek_GetUid("char");
        vekTextDisabledUid = Vek_GetUid("disabled");
        vekTextNoneUid = Vek_GetUid("none");
        vekTextNormalUid = Vek_GetUid("normal");
        vekTextWordUid = Vek_GetUid("word");
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, static_cast<VekWindow *>(clientData), argv[1], nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }

    auto *widget = static_cast<VekText *>(Kel_Alloc(sizeof(VekText)));
    *widget = VekText{};
    widget->window = window;
    widget->display = window->display;
    widget->interp = interp;
    widget->widgetCmd =
        Kel_CreateCommand(interp, window->pathName, TextWidgetCmd, widget, TextCmdDeletedProc);
    widget->tree = VekBTreeCreate(widget);
    widget->contentSize = 1;
    Kel_InitHashTable(&widget->tagTable, KEL_STRING_KEYS);
    Kel_InitHashTable(&widget->markTable, KEL_STRING_KEYS);
    Kel_InitHashTable(&widget->windowTable, KEL_STRING_KEYS);
    widget->state = vekTextNormalUid;
    widget->relief = VEK_RELIEF_FLAT;
    widget->charWidth = 1;
    widget->wrapMode = vekTextCharUid;
    widget->prevWidth = Vek_Width(window);
    widget->prevHeight = Vek_Height(window);
    VekTextCreateDInfo(widget);
    VekTextIndex start;
    VekTextMakeIndex(widget->tree, 0, 0, &start);
    VekTextSetYView(widget, &start, 0);
    widget->exportSelection = 1;
    widget->pickEvent.type = LeaveNotify;

    widget->selTagPtr = VekTextCreateTag(widget, "sel");
    widget->selTagPtr->reliefString = static_cast<char *>(Kel_Alloc(sizeof("raised")));
    strcpy(widget->selTagPtr->reliefString, "raised");
    widget->selTagPtr->relief = VEK_RELIEF_RAISED;
    widget->currentMarkPtr = VekTextSetMark(widget, "current", &start);
    widget->insertMarkPtr = VekTextSetMark(widget, "insert", &start);

    Vek_SetClass(window, "Text");
    Vek_CreateEventHandler(window, ExposureMask | StructureNotifyMask | FocusChangeMask,
                           TextEventProc, widget);
    Vek_CreateEventHandler(window,
                           KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                           VekTextBindProc, widget);
    Vek_CreateSelHandler(window, XA_PRIMARY, XA_STRING, TextFetchSelection, widget, XA_STRING);

    Kel_Preserve(widget);
    int code = TextConfigure(interp, widget, argc - 2, argv + 2, 0);
    if (code != KEL_OK) {
        if (widget->window != nullptr) {
            Vek_DestroyWindow(widget->window);
        }
    } else {
        Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    }
    Kel_Release(widget);
    return code;
}

}  // extern "C"
