// The idle redisplay of a text: brings the line cache up to date, moves
// lines that only changed place by copying the screen, draws each changed
// line complete in a pixmap and copies it to the window, redraws borders
// and the empty area under the text, picks the current character again
// and reports the view to the scroll commands.  A line too tall for the
// pixmaps the display can make is drawn in bands.
#include "vekTextDisp.h"

#include "vekOS2Int.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Appends word to the global trace variable vek_textRedraw.
void TraceRedraw(VekText *widget, const char *word)
{
    Kel_SetVar(widget->interp, "vek_textRedraw", word,
               KEL_GLOBAL_ONLY | KEL_APPEND_VALUE | KEL_LIST_ELEMENT);
}

// Moves blocks of lines that only changed place by copying the window's
// pels; lines the copy overwrites or uncovers are drawn afterwards.
void ScrollByCopy(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    DLine *dl = dInfo->dLines;
    while (dl != nullptr) {
        if (dl->oldY == -1 || dl->oldY == dl->y || dl->oldY + dl->height > dInfo->maxY) {
            dl = dl->next;
            continue;
        }
        const int oldY = dl->oldY, newY = dl->y;
        int height = dl->height;
        DLine *after = dl->next;
        while (after != nullptr && after->oldY != -1 && after->oldY + newY - oldY == after->y &&
               after->oldY + after->height <= dInfo->maxY) {
            height += after->height;
            after = after->next;
        }
        height = std::min(height, dInfo->maxY - newY);
        for (DLine *d = dl; d != after; d = d->next) {
            d->oldY = d->y;
        }
        for (DLine *d = after; d != nullptr; d = d->next) {
            if (d->oldY != -1 && d->oldY < newY + height && d->oldY + d->height > newY) {
                d->oldY = -1;
            }
        }
        // The window scrolls the pels inside the area it is given, so the
        // area spans the block's old and new places.
        const int left = dInfo->x - widget->padX;
        const int top = std::min(oldY, newY);
        const int span = height + std::abs(newY - oldY);
        Region damage = VekCreateRegion();
        if (VekScrollWindow(widget->window, dInfo->scrollGC, left, top, dInfo->maxX - left, span, 0,
                            newY - oldY, damage)) {
            MarkDamagedLines(widget, damage);
        }
        VekDestroyRegion(damage);
        dl = after;
    }
}

// Draws the border, the focus ring and the padding around the text area.
void DrawBorders(VekText *widget)
{
    VekWindow *window = widget->window;
    Drawable win = Vek_WindowId(window);
    const int W = Vek_Width(window), H = Vek_Height(window);
    const int h = widget->highlightWidth;
    Vek_Draw3DRectangle(window, win, widget->border, h, h, W - 2 * h, H - 2 * h,
                        widget->borderWidth, widget->relief);
    if (h > 0) {
        XColor *color = (widget->flags & VEK_TEXT_GOT_FOCUS) ? widget->highlightColorPtr
                                                              : widget->highlightBgColorPtr;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, win), h, win);
    }
    const int b = widget->borderWidth + h;
    if (widget->padY > 0) {
        Vek_Fill3DRectangle(window, win, widget->border, b, b, W - 2 * b, widget->padY, 0,
                            VEK_RELIEF_FLAT);
        Vek_Fill3DRectangle(window, win, widget->border, b, H - b - widget->padY, W - 2 * b,
                            widget->padY, 0, VEK_RELIEF_FLAT);
    }
    if (widget->padX > 0) {
        const int stripH = H - 2 * b - 2 * widget->padY;
        Vek_Fill3DRectangle(window, win, widget->border, b, b + widget->padY, widget->padX,
                            stripH, 0, VEK_RELIEF_FLAT);
        Vek_Fill3DRectangle(window, win, widget->border, W - b - widget->padX, b + widget->padY,
                            widget->padX, stripH, 0, VEK_RELIEF_FLAT);
    }
}

// Draws the band of rows top..top + rows - 1 of one display line into the
// pixmap (background, bevels, cursor, then the other chunks) and copies it
// to its place in the window.  Returns 0 when a chunk's drawing changed the
// line cache (the pass must end).
int DrawDLine(VekText *widget, DLine *dl, DLine *above, Pixmap pixmap, int top, int rows)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    VekWindow *window = widget->window;
    Display *display = widget->display;
    Vek_Fill3DRectangle(window, pixmap, widget->border, 0, 0, Vek_Width(window), rows, 0,
                        VEK_RELIEF_FLAT);
    PaintLineBackground(widget, dl, above, dl->next, pixmap, top);

    const int shift = dInfo->x - dInfo->curPixelOffset;
    const int y = dl->spaceAbove - top;
    const int height = dl->height - dl->spaceAbove - dl->spaceBelow;
    const int baseline = dl->baseline - dl->spaceAbove;
    const int screenY = dl->y + dl->spaceAbove;
    if (widget->state == vekTextNormalUid) {
        for (VekTextChunk *c = dl->chunks; c != nullptr; c = c->next) {
            if (c->displayProc == VekTextInsertDisplayProc) {
                c->displayProc(c, c->x + shift, y, height, baseline, display, pixmap, screenY);
            }
        }
    }
    for (VekTextChunk *c = dl->chunks; c != nullptr; c = c->next) {
        if (c->displayProc == VekTextInsertDisplayProc) {
            continue;
        }
        int x = c->x + shift;
        if (x + c->width <= 0 || x >= dInfo->maxX) {
            x = -c->width;
        }
        c->displayProc(c, x, y, height, baseline, display, pixmap, screenY);
        if (dInfo->dLinesInvalidated || widget->window == nullptr) {
            return 0;
        }
    }
    const int copyHeight = std::min({rows, dl->height - top, dInfo->maxY - dl->y - top});
    XCopyArea(display, pixmap, Vek_WindowId(window), dInfo->copyGC, dInfo->x, 0,
              static_cast<unsigned>(dInfo->maxX - dInfo->x), static_cast<unsigned>(copyHeight),
              dInfo->x, dl->y + top);
    return 1;
}

// A pixmap as wide as the window and *rowsPtr rows high, or when the
// display cannot make one that large, as many rows as it can: the rows
// halve until it can.  None when not even one row can be had.
Pixmap GetLinesPixmap(VekText *widget, int *rowsPtr)
{
    VekWindow *window = widget->window;
    for (int rows = *rowsPtr; rows > 0; rows /= 2) {
        Pixmap pixmap = Vek_GetPixmap(widget->display, Vek_WindowId(window), Vek_Width(window),
                                      rows, Vek_Depth(window));
        if (pixmap != None) {
            *rowsPtr = rows;
            return pixmap;
        }
    }
    return None;
}

// Draws every cached line that is not shown in place, through one pixmap
// as tall as the tallest of them; a line taller than the pixmap the
// display can make is drawn in bands of the rows it has.  A line that
// cannot have a pixmap at all stays to be drawn.  Returns 0 when the pass
// was cut short.
int DrawChangedLines(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    int pixHeight = 0;
    for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
        if (dl->oldY != dl->y) {
            pixHeight = std::max(pixHeight, dl->height);
        }
    }
    pixHeight = std::min(pixHeight, dInfo->maxY);
    if (pixHeight <= 0) {
        return 1;
    }
    int rows = pixHeight;
    Pixmap pixmap = GetLinesPixmap(widget, &rows);
    if (pixmap == None) {
        return 1;
    }
    DLine *above = nullptr;
    for (DLine *dl = dInfo->dLines; dl != nullptr && dl->y < dInfo->maxY;
         above = dl, dl = dl->next) {
        if (dl->oldY == dl->y) {
            continue;
        }
        if (vekTextDebug) {
            char buffer[VEK_TEXT_INDEX_SPACE];
            VekTextPrintIndex(&dl->index, buffer);
            TraceRedraw(widget, buffer);
            if (dInfo->dLinesInvalidated || widget->window == nullptr) {
                Vek_FreePixmap(widget->display, pixmap);
                return 0;
            }
        }
        const int shown = std::min(dl->height, dInfo->maxY - dl->y);
        for (int top = 0; top < shown; top += rows) {
            if (!DrawDLine(widget, dl, above, pixmap, top, rows)) {
                Vek_FreePixmap(widget->display, pixmap);
                return 0;
            }
        }
        dl->oldY = dl->y;
        dl->flags &= ~DLINE_NEW_LAYOUT;
    }
    Vek_FreePixmap(widget->display, pixmap);
    return 1;
}

// Clears the area between the last line and the lowest place that may
// still show old drawing.
void ClearBelowText(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    int bottom = dInfo->y;
    for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
        bottom = dl->y + dl->height;
    }
    dInfo->topOfEof = std::min(dInfo->topOfEof, dInfo->maxY);
    if (dInfo->topOfEof > bottom) {
        if (vekTextDebug) {
            TraceRedraw(widget, "eof");
        }
        if (widget->window == nullptr) {
            return;
        }
        const int left = dInfo->x - widget->padX;
        Vek_Fill3DRectangle(widget->window, Vek_WindowId(widget->window), widget->border, left,
                            bottom, dInfo->maxX - left, dInfo->topOfEof - bottom, 0,
                            VEK_RELIEF_FLAT);
    }
    dInfo->topOfEof = bottom;
}

// Runs the scroll commands when the view may have changed.  The widget is
// held while they run: a command may destroy it.
void ReportViews(VekText *widget)
{
    if (!(widget->flags & VEK_TEXT_UPDATE_SCROLLBARS)) {
        return;
    }
    widget->flags &= ~VEK_TEXT_UPDATE_SCROLLBARS;
    Kel_Preserve(widget);
    if (widget->yScrollCmd != nullptr) {
        ReportYView(widget->interp, widget, 1);
    }
    if (widget->window != nullptr && widget->xScrollCmd != nullptr) {
        ReportXView(widget->interp, widget, 1);
    }
    Kel_Release(widget);
}

// Brings the cache up to date and lists what was laid out (debugging).
// 0 when the scripts of the list's traces destroyed the widget, or changed
// the text again: its layout is left to a redisplay queued now.
int LayOut(VekText *widget)
{
    UpdateDisplayInfo(widget);
    if (!VekTextListRelayout(widget)) {
        return 1;
    }
    if (widget->window == nullptr) {
        return 0;
    }
    if (widget->dInfoPtr->flags & DINFO_OUT_OF_DATE) {
        Kel_DoWhenIdle(RedisplayText, widget);
        return 0;
    }
    return 1;
}

// The redisplay after the interpreter is held; 0 when the window went.
int Redisplay(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    Kel_DStringSetLength(&dInfo->relayoutTrace, 0);
    if (vekTextDebug) {
        Kel_SetVar(widget->interp, "vek_textRelayout", "", KEL_GLOBAL_ONLY);
    }
    if (widget->window == nullptr) {
        return 0;
    }
    if (!Vek_IsMapped(widget->window) || dInfo->maxX <= dInfo->x || dInfo->maxY <= dInfo->y) {
        if (!LayOut(widget)) {
            return 0;
        }
        dInfo->flags &= ~DINFO_REDRAW_PENDING;
        ClearBelowText(widget);
        ReportViews(widget);
        return 1;
    }
    if (vekTextDebug) {
        Kel_SetVar(widget->interp, "vek_textRedraw", "", KEL_GLOBAL_ONLY);
        if (widget->window == nullptr) {
            return 0;
        }
    }
    while (dInfo->flags & DINFO_REPICK_NEEDED) {
        Kel_Preserve(widget);
        dInfo->flags &= ~DINFO_REPICK_NEEDED;
        VekTextPickCurrent(widget, &widget->pickEvent);
        const bool gone = widget->window == nullptr;
        Kel_Release(widget);
        if (gone) {
            return 0;
        }
    }
    if (!LayOut(widget)) {
        return 0;
    }
    dInfo->dLinesInvalidated = 0;
    ScrollByCopy(widget);
    dInfo->flags &= ~DINFO_REDRAW_PENDING;
    if (dInfo->flags & DINFO_REDRAW_BORDERS) {
        if (vekTextDebug) {
            TraceRedraw(widget, "borders");
            if (widget->window == nullptr) {
                return 0;
            }
        }
        DrawBorders(widget);
        dInfo->flags &= ~DINFO_REDRAW_BORDERS;
    }
    if (!DrawChangedLines(widget)) {
        return 1;
    }
    ClearBelowText(widget);
    if (widget->window != nullptr) {
        ReportViews(widget);
    }
    return 1;
}

}  // namespace

// The idle procedure that brings the window up to date.  The widget is
// held: placing embedded windows runs bindings that may destroy it.
void RedisplayText(ClientData clientData)
{
    auto *widget = static_cast<VekText *>(clientData);
    if (widget->window == nullptr) {
        return;
    }
    Kel_Interp *interp = widget->interp;
    Kel_Preserve(interp);
    Kel_Preserve(widget);
    Redisplay(widget);
    Kel_Release(widget);
    Kel_Release(interp);
}

// Marks the cached lines under the region for drawing; an area reaching
// into the frame redraws the borders too.
void MarkDamagedLines(VekText *widget, Region region)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    XRectangle box;
    VekClipBox(region, &box);
    for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
        if (dl->oldY == -1) {
            continue;
        }
        if (VekRectInRegion(region, box.x, dl->y, box.width, static_cast<unsigned>(dl->height)) !=
            RectangleOut) {
            dl->oldY = -1;
        }
    }
    const int boxBottom = box.y + box.height;
    if (boxBottom > dInfo->topOfEof) {
        dInfo->topOfEof = boxBottom;
    }
    const int frame = widget->borderWidth + widget->highlightWidth;
    if (box.x < frame || box.y < frame || box.x + box.width > Vek_Width(widget->window) - frame ||
        boxBottom > Vek_Height(widget->window) - frame) {
        dInfo->flags |= DINFO_REDRAW_BORDERS;
    }
}

// A window area was exposed: the lines under it are drawn again.
void VekTextRedrawRegion(VekText *widget, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    Region region = VekCreateRegion();
    XRectangle rect;
    rect.x = static_cast<short>(x);
    rect.y = static_cast<short>(y);
    rect.width = static_cast<unsigned short>(std::min(width, 0xFFFF));
    rect.height = static_cast<unsigned short>(std::min(height, 0xFFFF));
    VekUnionRectWithRegion(&rect, region, region);
    MarkDamagedLines(widget, region);
    VekTextScheduleRedisplay(widget, 0);
    VekDestroyRegion(region);
}
