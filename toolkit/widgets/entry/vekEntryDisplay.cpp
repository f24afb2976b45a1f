// Drawing of the entry at idle time: the background, the selection's
// raised block, the insertion cursor, the text in its two colours, the
// relief and the focus ring, all into a pixmap that is copied to the window
// in one piece, so a redraw never flickers (straight into the window when
// the window is too large for a pixmap).  The horizontal scroll command
// runs first when the view or the text changed.
#include "vekEntry.h"
#include "vekWidgetUtil.h"
#include "vekWindowBuffer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr int kMeasure = VEK_MEASURE_PARTIAL_OK | VEK_MEASURE_NEWLINES_PLAIN;

// Tells the scroll command the visible fractions; its errors go to the
// background error handler.  The interpreter is held while it runs.
void UpdateScrollbar(VekEntry *entryPtr)
{
    if (entryPtr->scrollCmd == nullptr) {
        return;
    }
    Kel_Interp *interp = entryPtr->interp;
    Kel_Preserve(interp);
    double first, last;
    VekEntryVisibleRange(entryPtr, &first, &last);
    char args[80];
    snprintf(args, sizeof args, " %g %g", first, last);
    if (Kel_VarEval(interp, entryPtr->scrollCmd, args, static_cast<char *>(nullptr)) != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (horizontal scrolling command executed by entry)");
        Kel_BackgroundError(interp);
    }
    Kel_SetResult(interp, nullptr, KEL_STATIC);
    Kel_Release(interp);
}

// Measures from index at x up to the limit, as the drawing does: the x
// reached.
int MeasureTo(const VekEntry *entryPtr, int index, int count, int x, int limit)
{
    int endX;
    VekMeasureChars(entryPtr->fontPtr, VekEntryDisplayText(entryPtr) + index, count, x, limit,
                    entryPtr->tabOrigin, kMeasure, &endX);
    return endX;
}

// Draws the characters first..last-1 (cut to end) at x with the GC.
void DrawRun(VekEntry *entryPtr, Drawable drawable, GC gc, int first, int last, int end, int x,
             int baseline)
{
    last = std::min(last, end);
    if (last > first) {
        VekDisplayChars(entryPtr->display, drawable, gc, entryPtr->fontPtr,
                        VekEntryDisplayText(entryPtr) + first, last - first, x, baseline,
                        entryPtr->tabOrigin, VEK_MEASURE_NEWLINES_PLAIN);
    }
}

// Everything but the scroll command; the window is mapped.
void Draw(VekEntry *entryPtr)
{
    VekWindow *window = entryPtr->window;
    const XFontStruct *font = entryPtr->fontPtr;
    const int W = Vek_Width(window), H = Vek_Height(window);
    const int xBound = W - entryPtr->inset;
    const int baseline = (H + font->ascent - font->descent) / 2;
    const int left = entryPtr->leftIndex;
    const int selFirst = entryPtr->selectFirst, selLast = entryPtr->selectLast;
    const int sbw = entryPtr->selBorderWidth;

    VekWindowBuffer buffer(window, W, H);
    const Drawable drawable = buffer.drawable();
    Vek_Fill3DRectangle(window, drawable, entryPtr->normalBorder, 0, 0, W, H, 0, VEK_RELIEF_FLAT);

    // The characters after the last one that starts inside the window are
    // never seen: drawing stops there.
    int visibleX;
    const int end = left + VekMeasureChars(entryPtr->fontPtr, VekEntryDisplayText(entryPtr) + left,
                                           entryPtr->numChars - left, entryPtr->leftX, W,
                                           entryPtr->tabOrigin, kMeasure, &visibleX);

    int selX = entryPtr->leftX, selEndX = xBound, selStart = left;
    if (left < selLast) {
        if (left < selFirst) {
            selX = MeasureTo(entryPtr, left, selFirst - left, entryPtr->leftX, xBound);
            selStart = selFirst;
        }
        if (selX - sbw < xBound) {
            selEndX = MeasureTo(entryPtr, selStart, selLast - selStart, selX, xBound);
            Vek_Fill3DRectangle(window, drawable, entryPtr->selBorder, selX - sbw,
                                baseline - font->ascent - sbw, selEndX - selX + 2 * sbw,
                                font->ascent + font->descent + 2 * sbw, sbw, VEK_RELIEF_RAISED);
        }
    }

    if (left <= entryPtr->insertPos && entryPtr->state == vekNormalUid &&
        (entryPtr->flags & VEK_ENTRY_GOT_FOCUS)) {
        const int limit = static_cast<int>(
            std::min<long long>(static_cast<long long>(xBound) + entryPtr->insertWidth, INT_MAX));
        const int cursorX = MeasureTo(entryPtr, left, entryPtr->insertPos - left,
                                      entryPtr->leftX, limit) -
                            entryPtr->insertWidth / 2;
        if (cursorX < xBound) {
            const int y = baseline - font->ascent, h = font->ascent + font->descent;
            if (entryPtr->flags & VEK_ENTRY_CURSOR_ON) {
                Vek_Fill3DRectangle(window, drawable, entryPtr->insertBorder, cursorX, y,
                                    entryPtr->insertWidth, h, entryPtr->insertBorderWidth,
                                    VEK_RELIEF_RAISED);
            } else if (entryPtr->insertBorder == entryPtr->selBorder) {
                Vek_Fill3DRectangle(window, drawable, entryPtr->normalBorder, cursorX, y,
                                    entryPtr->insertWidth, h, 0, VEK_RELIEF_FLAT);
            }
        }
    }

    if (left >= selLast) {
        DrawRun(entryPtr, drawable, entryPtr->textGC, left, entryPtr->numChars, end,
                entryPtr->leftX, baseline);
    } else {
        DrawRun(entryPtr, drawable, entryPtr->textGC, left, selFirst, end, entryPtr->leftX,
                baseline);
        if (selX < xBound) {
            DrawRun(entryPtr, drawable, entryPtr->selTextGC, selStart, selLast, end, selX,
                    baseline);
        }
        if (selEndX < xBound) {
            DrawRun(entryPtr, drawable, entryPtr->textGC, selLast, entryPtr->numChars, end,
                    selEndX, baseline);
        }
    }

    const int hw = entryPtr->highlightWidth;
    if (entryPtr->relief != VEK_RELIEF_FLAT) {
        Vek_Draw3DRectangle(window, drawable, entryPtr->normalBorder, hw, hw, W - 2 * hw,
                            H - 2 * hw, entryPtr->borderWidth, entryPtr->relief);
    }
    if (hw != 0) {
        XColor *color = (entryPtr->flags & VEK_ENTRY_GOT_FOCUS) ? entryPtr->highlightColorPtr
                                                                 : entryPtr->highlightBgColorPtr;
        Vek_DrawFocusHighlight(window, Vek_GCForColor(color, drawable), hw, drawable);
    }
    buffer.Show(entryPtr->textGC);
}

}  // namespace

extern "C" {

void VekEntryEventuallyRedraw(VekEntry *entryPtr)
{
    if (entryPtr->window != nullptr && Vek_IsMapped(entryPtr->window) &&
        !(entryPtr->flags & VEK_ENTRY_REDRAW_PENDING)) {
        entryPtr->flags |= VEK_ENTRY_REDRAW_PENDING;
        Kel_DoWhenIdle(VekEntryDisplay, entryPtr);
    }
}

// The record is held while the scroll command runs: the command may
// destroy the widget, which is then not drawn.
void VekEntryDisplay(ClientData clientData)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    entryPtr->flags &= ~VEK_ENTRY_REDRAW_PENDING;
    if (entryPtr->window == nullptr || !Vek_IsMapped(entryPtr->window)) {
        return;
    }
    Kel_Preserve(entryPtr);
    if (entryPtr->flags & VEK_ENTRY_UPDATE_SCROLLBAR) {
        entryPtr->flags &= ~VEK_ENTRY_UPDATE_SCROLLBAR;
        UpdateScrollbar(entryPtr);
    }
    if (entryPtr->window != nullptr && Vek_IsMapped(entryPtr->window)) {
        Draw(entryPtr);
    }
    Kel_Release(entryPtr);
}

}  // extern "C"
