// Windows embedded in a text: a segment of one position whose chunk is a
// window, placed and mapped while its line is shown and unmapped at idle
// time after its last chunk goes.  The text is the window's geometry
// manager "text".
#include "vekTextDisp.h"
#include "vekTextWind.h"

namespace {

int EmbWinDeleteProc(VekTextSegment *seg, VekTextLine *line, int wholeTreeDeleted);
void EmbWinCreateProc(ClientData clientData);
void EmbWinFailedProc(ClientData clientData);
VekTextSegment *EmbWinCleanupProc(VekTextSegment *seg, VekTextLine *line);
int EmbWinLayoutProc(VekText *widget, VekTextIndex *index, VekTextSegment *seg, int offset,
                     int maxX, int maxChars, int noCharsYet, Vek_Uid wrapMode, VekTextChunk *chunk);
void EmbWinCheckProc(VekTextSegment *seg, VekTextLine *line);
void EmbWinRequestProc(ClientData clientData, VekWindow *window);
void EmbWinLostSlaveProc(ClientData clientData, VekWindow *window);

Vek_GeometryManager vekTextWindowGeomMgr = {"text", EmbWinRequestProc, EmbWinLostSlaveProc};

VekTextEmbWindow *BodyOf(VekTextSegment *seg)
{
    return &seg->body.window;
}

// Unmaps the window: directly when the text is its parent, else through
// the geometry calls that keep it over the text.
void Unmap(VekText *widget, VekWindow *window)
{
    if (Vek_Parent(window) == widget->window) {
        Vek_UnmapWindow(window);
    } else {
        Vek_UnmaintainGeometry(window, widget->window);
    }
}

// Removes the window's entry from the text's window table.
void ForgetName(VekText *widget, VekWindow *window)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->windowTable, Vek_PathName(window));
    if (entry != nullptr) {
        Kel_DeleteHashEntry(entry);
    }
}

// Unmaps the window at idle time unless its segment was drawn again.
void EmbWinDelayedUnmap(ClientData clientData)
{
    auto *seg = static_cast<VekTextSegment *>(clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    if (!ew->displayed && ew->window != nullptr) {
        Unmap(ew->widget, ew->window);
    }
}

// A destroyed window leaves its position in the text without window.
void EmbWinStructureProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type != DestroyNotify) {
        return;
    }
    auto *seg = static_cast<VekTextSegment *>(clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    if (ew->window == nullptr) {
        return;
    }
    ForgetName(ew->widget, ew->window);
    ew->window = nullptr;
    EmbWinChanged(seg);
}

// The window asks for a new size: its line is laid out again.
void EmbWinRequestProc(ClientData clientData, VekWindow *)
{
    EmbWinChanged(static_cast<VekTextSegment *>(clientData));
}

// Another manager took the window: the segment stays without it.
void EmbWinLostSlaveProc(ClientData clientData, VekWindow *window)
{
    auto *seg = static_cast<VekTextSegment *>(clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    Vek_DeleteEventHandler(window, StructureNotifyMask, EmbWinStructureProc, seg);
    Kel_CancelIdleCall(EmbWinDelayedUnmap, seg);
    Unmap(ew->widget, window);
    ForgetName(ew->widget, window);
    ew->window = nullptr;
    EmbWinChanged(seg);
}

// Deleting the window's position destroys the window.  The segment is
// freed once nothing holds it (a -create script or a placement running
// bindings); its cleared widget tells those that it went.
int EmbWinDeleteProc(VekTextSegment *seg, VekTextLine *, int)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    if (ew->window != nullptr) {
        VekWindow *window = ew->window;
        ForgetName(ew->widget, window);
        Vek_DeleteEventHandler(window, StructureNotifyMask, EmbWinStructureProc, seg);
        ew->window = nullptr;
        Vek_DestroyWindow(window);
    }
    Kel_CancelIdleCall(EmbWinDelayedUnmap, seg);
    Kel_CancelIdleCall(EmbWinCreateProc, seg);
    Kel_CancelIdleCall(EmbWinFailedProc, seg);
    VekTextEmbWindowFreeOptions(seg);
    ew->widget = nullptr;
    Kel_EventuallyFree(seg, KEL_DYNAMIC);
    return 0;
}

// Keeps the segment's line up to date.
VekTextSegment *EmbWinCleanupProc(VekTextSegment *seg, VekTextLine *line)
{
    BodyOf(seg)->line = line;
    return seg;
}

// A window segment never ends its line and always has one position.
void EmbWinCheckProc(VekTextSegment *seg, VekTextLine *)
{
    if (seg->next == nullptr) {
        panic("EmbWinCheckProc: embedded window is last segment in line");
    }
    if (seg->size != 1) {
        panic("EmbWinCheckProc: embedded window has size %d", seg->size);
    }
}

// Idle time after a failed -create run and the redisplays its changes
// to the text asked for: later layouts try the script again.
void EmbWinFailedProc(ClientData clientData)
{
    BodyOf(static_cast<VekTextSegment *>(clientData))->createFailed = 0;
}

// The -create script failed: the layouts that its own changes to the text
// cause (redisplays already asked for, which run before the idle call
// queued here) do not run it again, which would go on for ever.
void Failed(VekTextSegment *seg)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    if (ew->widget == nullptr) {
        return;
    }
    ew->createFailed = 1;
    Kel_CancelIdleCall(EmbWinFailedProc, seg);
    Kel_DoWhenIdle(EmbWinFailedProc, seg);
}

// Runs the -create script for a segment without window; its errors and a
// window that cannot be embedded become background errors.  The script may
// reconfigure, delete or destroy anything (the caller holds the widget and
// the segment): it runs from a copy, and its window is taken over only
// while the text and the segment live and the segment has no window yet.
void CreateWindowFromScript(VekText *widget, VekTextSegment *seg)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    Kel_Interp *interp = widget->interp;
    if (VekCopyAndGlobalEval(interp, ew->create) != KEL_OK) {
        Failed(seg);
        Kel_BackgroundError(interp);
        return;
    }
    if (ew->widget == nullptr || widget->window == nullptr || ew->window != nullptr) {
        Kel_ResetResult(interp);
        return;
    }
    Kel_DString name;
    Kel_DStringInit(&name);
    Kel_DStringGetResult(interp, &name);
    VekWindow *window = Vek_NameToWindow(interp, name.text, widget->window);
    if (window == nullptr) {
        Failed(seg);
        Kel_BackgroundError(interp);
    } else if (!EmbWinCanEmbed(widget, window)) {
        Failed(seg);
        KelAppendMessage(interp, "can't embed ", Vek_PathName(window), " relative to ",
                         Vek_PathName(widget->window), static_cast<char *>(nullptr));
        Kel_BackgroundError(interp);
    } else {
        ew->window = window;
        EmbWinTakeOver(seg);
        EmbWinChanged(seg);
    }
    Kel_DStringFree(&name);
}

// Idle time after a layout found the segment without window but with a
// -create script: the script runs here, never inside a layout, which could
// not survive the changes a script may make to the text.
void EmbWinCreateProc(ClientData clientData)
{
    auto *seg = static_cast<VekTextSegment *>(clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    if (ew->window != nullptr || ew->create == nullptr) {
        return;
    }
    VekText *widget = ew->widget;
    Kel_Interp *interp = widget->interp;
    Kel_Preserve(interp);
    Kel_Preserve(widget);
    Kel_Preserve(seg);
    CreateWindowFromScript(widget, seg);
    Kel_Release(seg);
    Kel_Release(widget);
    Kel_Release(interp);
}

// A chunk as large as the window's requested size and its padding; a
// window wider than the room left goes to the next display line unless
// the line is still empty or does not wrap.
int EmbWinLayoutProc(VekText *widget, VekTextIndex *, VekTextSegment *seg, int offset, int maxX,
                     int, int noCharsYet, Vek_Uid, VekTextChunk *chunk)
{
    if (offset != 0) {
        panic("Non-zero offset in EmbWinLayoutProc");
    }
    VekTextEmbWindow *ew = BodyOf(seg);
    // A script that failed is not tried again by the layouts that its own
    // changes to the text cause (see Failed), only by later ones.
    if (ew->window == nullptr && ew->create != nullptr && !ew->createFailed) {
        Kel_CancelIdleCall(EmbWinCreateProc, seg);
        Kel_DoWhenIdle(EmbWinCreateProc, seg);
    }
    int width = 0, height = 0;
    if (ew->window != nullptr) {
        width = Vek_ReqWidth(ew->window) + 2 * ew->padX;
        height = Vek_ReqHeight(ew->window) + 2 * ew->padY;
    }
    if (width > maxX - chunk->x && !noCharsYet && widget->wrapMode != vekTextNoneUid) {
        return 0;
    }
    chunk->displayProc = EmbWinDisplayProc;
    chunk->undisplayProc = EmbWinUndisplayProc;
    chunk->measureProc = nullptr;
    chunk->bboxProc = EmbWinBboxProc;
    chunk->numChars = 1;
    if (ew->align == VEK_TEXT_ALIGN_BASELINE) {
        chunk->minAscent = height - ew->padY;
        chunk->minDescent = ew->padY;
        chunk->minHeight = 0;
    } else {
        chunk->minAscent = 0;
        chunk->minDescent = 0;
        chunk->minHeight = height;
    }
    chunk->width = width;
    chunk->breakIndex = 1;
    chunk->clientData = seg;
    ew->chunkCount++;
    return 1;
}

}  // namespace

VekTextSegType vekTextWindowType = {
    "window", 0, nullptr, EmbWinDeleteProc, EmbWinCleanupProc, nullptr, EmbWinLayoutProc,
    EmbWinCheckProc,
};

int EmbWinCanEmbed(VekText *widget, VekWindow *window)
{
    // A window being destroyed (named by a binding of its DestroyNotify)
    // would leave the text holding it once it is gone.
    if (window == widget->window || Vek_IsTopLevel(window) || (window->flags & VEK_WIN_DEAD)) {
        return 0;
    }
    VekWindow *parent = Vek_Parent(window);
    for (VekWindow *w = widget->window; w != parent; w = Vek_Parent(w)) {
        if (w == nullptr || Vek_IsTopLevel(w)) {
            return 0;
        }
    }
    return 1;
}

void EmbWinTakeOver(VekTextSegment *seg)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    Vek_ManageGeometry(ew->window, &vekTextWindowGeomMgr, seg);
    Vek_CreateEventHandler(ew->window, StructureNotifyMask, EmbWinStructureProc, seg);
    int isNew;
    Kel_HashEntry *entry =
        Kel_CreateHashEntry(&ew->widget->windowTable, Vek_PathName(ew->window), &isNew);
    Kel_SetHashValue(entry, seg);
}

void EmbWinRelease(VekTextSegment *seg, VekWindow *window)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    ForgetName(ew->widget, window);
    Vek_DeleteEventHandler(window, StructureNotifyMask, EmbWinStructureProc, seg);
    Vek_ManageGeometry(window, nullptr, nullptr);
    Unmap(ew->widget, window);
}

void EmbWinChanged(VekTextSegment *seg)
{
    VekTextEmbWindow *ew = BodyOf(seg);
    VekTextIndex index{ew->widget->tree, ew->line, VekTextSegToOffset(seg, ew->line)};
    VekTextChanged(ew->widget, &index, &index);
}

// Places the window over its chunk (in window coordinates, whatever the
// drawable) and maps it; a chunk scrolled off to the left unmaps it.
void EmbWinDisplayProc(VekTextChunk *chunk, int x, int, int lineHeight, int baseline, Display *,
                       Drawable, int screenY)
{
    auto *seg = static_cast<VekTextSegment *>(chunk->clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    VekWindow *window = ew->window;
    if (window == nullptr) {
        return;
    }
    VekText *widget = ew->widget;
    if (x + chunk->width <= 0) {
        Unmap(widget, window);
        return;
    }
    int wx, wy, width, height;
    EmbWinBboxProc(chunk, 0, screenY, lineHeight, baseline, &wx, &wy, &width, &height);
    wx += x - chunk->x;
    // Moving and mapping run bindings that may destroy the window or the
    // text, or delete the segment: the segment and the window are held,
    // and the window is mapped only while the segment still holds it.
    Kel_Preserve(seg);
    Kel_Preserve(window);
    if (Vek_Parent(window) == widget->window) {
        if (wx != Vek_X(window) || wy != Vek_Y(window) || width != Vek_Width(window) ||
            height != Vek_Height(window)) {
            Vek_MoveResizeWindow(window, wx, wy, width, height);
        }
        if (ew->window == window && widget->window != nullptr) {
            Vek_MapWindow(window);
        }
    } else {
        Vek_MaintainGeometry(window, widget->window, wx, wy, width, height);
    }
    if (ew->widget != nullptr) {
        ew->displayed = 1;
    }
    Kel_Release(window);
    Kel_Release(seg);
}

// The chunk goes; after the segment's last chunk the window is unmapped at
// idle time unless it is shown again first.
void EmbWinUndisplayProc(VekText *, VekTextChunk *chunk)
{
    auto *seg = static_cast<VekTextSegment *>(chunk->clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    if (--ew->chunkCount == 0) {
        ew->displayed = 0;
        Kel_CancelIdleCall(EmbWinDelayedUnmap, seg);
        Kel_DoWhenIdle(EmbWinDelayedUnmap, seg);
    }
}

// The window's box in its line: its requested size (stretched to the line
// with -stretch), aligned by -align, inset by the padding.
void EmbWinBboxProc(VekTextChunk *chunk, int, int y, int lineHeight, int baseline, int *xPtr,
                    int *yPtr, int *widthPtr, int *heightPtr)
{
    auto *seg = static_cast<VekTextSegment *>(chunk->clientData);
    VekTextEmbWindow *ew = BodyOf(seg);
    *widthPtr = ew->window != nullptr ? Vek_ReqWidth(ew->window) : 0;
    *heightPtr = ew->window != nullptr ? Vek_ReqHeight(ew->window) : 0;
    *xPtr = chunk->x + ew->padX;
    if (ew->stretch) {
        *heightPtr = ew->align == VEK_TEXT_ALIGN_BASELINE ? baseline - ew->padY
                                                         : lineHeight - 2 * ew->padY;
    }
    switch (ew->align) {
    case VEK_TEXT_ALIGN_BOTTOM:
        *yPtr = y + lineHeight - *heightPtr - ew->padY;
        break;
    case VEK_TEXT_ALIGN_CENTER:
        *yPtr = y + (lineHeight - *heightPtr) / 2;
        break;
    case VEK_TEXT_ALIGN_TOP:
        *yPtr = y + ew->padY;
        break;
    default:
        *yPtr = y + baseline - *heightPtr;
        break;
    }
}

// The position of the embedded window name: 1 and its index, else 0.
int VekTextWindowIndex(VekText *widget, const char *name, VekTextIndex *indexPtr)
{
    Kel_HashEntry *entry = Kel_FindHashEntry(&widget->windowTable, name);
    if (entry == nullptr) {
        return 0;
    }
    auto *seg = static_cast<VekTextSegment *>(Kel_GetHashValue(entry));
    indexPtr->tree = widget->tree;
    indexPtr->line = seg->body.window.line;
    indexPtr->offset = VekTextSegToOffset(seg, seg->body.window.line);
    return 1;
}
