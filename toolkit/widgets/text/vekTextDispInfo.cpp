// The display information of a text widget: the cache of display lines
// that fill the window from the top of the view, kept up to date at idle
// time.  Every change only throws away the lines it affects and schedules
// one redisplay.
#include "vekTextDisp.h"

#include <algorithm>

int vekTextDebug = 0;

namespace {

// Lists the printed index of a line laid out (debugging), for
// VekTextListRelayout.
void TraceIndex(VekText *widget, const VekTextIndex &index)
{
    char buffer[VEK_TEXT_INDEX_SPACE];
    VekTextPrintIndex(&index, buffer);
    Kel_DStringAppendElement(&widget->dInfoPtr->relayoutTrace, buffer);
}

// The cached line just before dl, or NULL when dl is the first.
DLine *LineBefore(VekTextDInfo *dInfo, DLine *dl)
{
    DLine *prev = nullptr;
    for (DLine *p = dInfo->dLines; p != dl; p = p->next) {
        prev = p;
    }
    return prev;
}

// Fills the window from above when the text ends inside it: display lines
// of the text lines before the first cached one, bottom up, while whole
// ones fit in the space left.
void FillFromAbove(VekText *widget, int spaceLeft)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    VekTextLine *line = dInfo->dLines->index.line;
    int stopOffset = dInfo->dLines->index.offset;
    if (stopOffset == 0) {
        line = VekBTreePreviousLine(line);
        stopOffset = -1;
    }
    while (line != nullptr && spaceLeft > 0) {
        std::vector<DLine *> lines = LayoutTextLine(widget, line, stopOffset);
        int taken = static_cast<int>(lines.size());
        while (taken > 0 && lines[taken - 1]->height <= spaceLeft) {
            DLine *dl = lines[--taken];
            spaceLeft -= dl->height;
            dl->next = dInfo->dLines;
            dInfo->dLines = dl;
            if (vekTextDebug) {
                TraceIndex(widget, dl->index);
            }
        }
        for (int i = 0; i < taken; i++) {
            lines[i]->next = nullptr;
            DiscardDLines(widget, lines[i], nullptr, 0);
        }
        if (taken > 0) {
            break;
        }
        line = VekBTreePreviousLine(line);
        stopOffset = -1;
    }
    widget->topIndex = dInfo->dLines->index;
    int y = dInfo->y;
    for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
        if (y > dInfo->maxY) {
            panic("Added too many new lines in UpdateDisplayInfo");
        }
        dl->y = y;
        y += dl->height;
    }
}

// Lines with a 3-D border are drawn differently as the window's top or
// bottom line: a change of role redraws them.
void UpdateRoles(VekTextDInfo *dInfo)
{
    DLine *first = dInfo->dLines;
    if (first == nullptr) {
        return;
    }
    DLine *last = first;
    for (DLine *dl = first; dl != nullptr; dl = dl->next) {
        last = dl;
        if (!(dl->flags & DLINE_HAS_3D_BORDER)) {
            continue;
        }
        const bool wasTop = dl->flags & DLINE_TOP_LINE, wasBottom = dl->flags & DLINE_BOTTOM_LINE;
        if ((dl == first) != wasTop || (dl->next == nullptr) != wasBottom) {
            dl->oldY = -1;
        }
    }
    for (DLine *dl = first; dl != nullptr; dl = dl->next) {
        dl->flags &= ~(DLINE_TOP_LINE | DLINE_BOTTOM_LINE);
    }
    last->flags |= DLINE_BOTTOM_LINE;
    first->flags |= DLINE_TOP_LINE;
}

// Horizontal scrolling: the char offset cut to what the longest line
// needs; a new pixel offset redraws every line.
void UpdateHorizontal(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    int maxLength = 0;
    for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
        maxLength = std::max(maxLength, dl->length);
    }
    dInfo->maxLength = maxLength;
    const int cw = widget->charWidth;
    const long long maxOffset =
        (static_cast<long long>(maxLength) - VekTextAreaWidth(widget) + cw - 1) / cw;
    if (dInfo->newCharOffset > maxOffset) {
        dInfo->newCharOffset = static_cast<int>(maxOffset);
    }
    if (dInfo->newCharOffset < 0) {
        dInfo->newCharOffset = 0;
    }
    const int pixelOffset = dInfo->newCharOffset * cw;
    if (pixelOffset != dInfo->curPixelOffset) {
        dInfo->curPixelOffset = pixelOffset;
        for (DLine *dl = dInfo->dLines; dl != nullptr; dl = dl->next) {
            dl->oldY = -1;
        }
    }
}

// Frees the idle redisplay's pending call when the record goes.
void CancelRedisplay(VekText *widget)
{
    if (widget->dInfoPtr->flags & DINFO_REDRAW_PENDING) {
        Kel_CancelIdleCall(RedisplayText, widget);
    }
}

}  // namespace

// The display information of a new widget: no lines, out of date.
void VekTextCreateDInfo(VekText *widget)
{
    auto *dInfo = static_cast<VekTextDInfo *>(Kel_Alloc(sizeof(VekTextDInfo)));
    *dInfo = VekTextDInfo{};
    Kel_InitHashTable(&dInfo->styleTable, VEK_TEXT_STYLE_WORDS);
    Kel_DStringInit(&dInfo->relayoutTrace);
    XGCValues gcValues;
    gcValues.graphics_exposures = True;
    dInfo->scrollGC = Vek_GetGC(widget->window, GCGraphicsExposures, &gcValues);
    dInfo->xScrollFirst = dInfo->xScrollLast = -1.0;
    dInfo->yScrollFirst = dInfo->yScrollLast = -1.0;
    dInfo->maxX = dInfo->x + 1;
    dInfo->maxY = dInfo->y + 1;
    dInfo->flags = DINFO_OUT_OF_DATE;
    widget->dInfoPtr = dInfo;
}

// Frees the display information with every cached line and its GCs.
void VekTextFreeDInfo(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (dInfo == nullptr) {
        return;
    }
    DiscardDLines(widget, dInfo->dLines, nullptr, 1);
    Kel_DeleteHashTable(&dInfo->styleTable);
    if (dInfo->copyGC != nullptr) {
        Vek_FreeGC(widget->display, dInfo->copyGC);
    }
    Vek_FreeGC(widget->display, dInfo->scrollGC);
    CancelRedisplay(widget);
    Kel_DStringFree(&dInfo->relayoutTrace);
    Kel_Free(dInfo);
    widget->dInfoPtr = nullptr;
}

// Sets the bits and queues the idle redisplay unless one is queued.
void VekTextScheduleRedisplay(VekText *widget, int flags)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (!(dInfo->flags & DINFO_REDRAW_PENDING)) {
        Kel_DoWhenIdle(RedisplayText, widget);
    }
    dInfo->flags |= flags | DINFO_REDRAW_PENDING;
}

int VekTextListRelayout(VekText *widget)
{
    Kel_DString *listed = &widget->dInfoPtr->relayoutTrace;
    int count = 0;
    char **indices = nullptr;
    const bool wanted = listed->length > 0 && vekTextDebug &&
                        Kel_SplitList(nullptr, listed->text, &count, &indices) == KEL_OK;
    Kel_DStringSetLength(listed, 0);
    if (!wanted) {
        return 0;
    }
    for (int i = 0; i < count && widget->window != nullptr; i++) {
        Kel_SetVar(widget->interp, "vek_textRelayout", indices[i],
                   KEL_GLOBAL_ONLY | KEL_APPEND_VALUE | KEL_LIST_ELEMENT);
    }
    Kel_Free(reinterpret_cast<char *>(indices));
    return 1;
}

// Brings the cache up to date when it is out of date.
void VekTextUpdateIfNeeded(VekText *widget)
{
    if (widget->dInfoPtr->flags & DINFO_OUT_OF_DATE) {
        UpdateDisplayInfo(widget);
    }
}

// Frees the cached lines from first up to (not including) stop, cutting
// them out of the cache first when unlink is set.
void DiscardDLines(VekText *widget, DLine *first, DLine *stop, int unlink)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (unlink && first != nullptr && first != stop) {
        DLine *prev = LineBefore(dInfo, first);
        if (prev == nullptr) {
            dInfo->dLines = stop;
        } else {
            prev->next = stop;
        }
    }
    while (first != stop && first != nullptr) {
        DLine *next = first->next;
        for (VekTextChunk *c = first->chunks; c != nullptr;) {
            VekTextChunk *cn = c->next;
            VekTextFreeChunk(widget, c);
            c = cn;
        }
        Kel_Free(first);
        first = next;
    }
    dInfo->dLinesInvalidated = 1;
}

// The cached line holding index; else the first cached line after it (the
// first line when index lies before the view); NULL when it lies after
// the last cached line.
DLine *FindDLine(DLine *first, const VekTextIndex *index)
{
    if (first == nullptr || VekTextIndexCmp(index, &first->index) < 0) {
        return first;
    }
    DLine *dl = first;
    while (dl->next != nullptr && VekTextIndexCmp(&dl->next->index, index) <= 0) {
        dl = dl->next;
    }
    if (dl->index.line == index->line && index->offset < dl->index.offset + dl->count) {
        return dl;
    }
    return dl->next;
}

// Rebuilds the cache from the top index down to the bottom of the text
// area, reusing lines that still start where they must.
void UpdateDisplayInfo(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (!(dInfo->flags & DINFO_OUT_OF_DATE)) {
        return;
    }
    dInfo->flags &= ~DINFO_OUT_OF_DATE;

    VekTextIndex index = widget->topIndex;
    DLine *found = FindDLine(dInfo->dLines, &index);
    if (found != nullptr && found != dInfo->dLines) {
        DiscardDLines(widget, dInfo->dLines, found, 1);
    }

    int y = dInfo->y;
    DLine *prev = nullptr;
    DLine *dl = dInfo->dLines;
    VekTextLine *lastLine = VekBTreeFindLine(widget->tree, VekBTreeNumLines(widget->tree));
    while (index.line != lastLine) {
        for (;;) {
            if (dl != nullptr && dl->index.line == index.line &&
                dl->index.offset < index.offset) {
                DLine *next = dl->next;
                DiscardDLines(widget, dl, next, 1);
                dl = next;
                continue;
            }
            if (dl != nullptr && dl->index.line == index.line &&
                dl->index.offset == index.offset) {
                if ((dl->flags & DLINE_HAS_3D_BORDER) && prev != nullptr &&
                    (prev->flags & DLINE_NEW_LAYOUT)) {
                    dl->oldY = -1;
                }
                break;
            }
            DLine *fresh = LayoutDLine(widget, &index);
            fresh->next = dl;
            if (prev == nullptr) {
                dInfo->dLines = fresh;
            } else {
                prev->next = fresh;
                if (prev->flags & DLINE_HAS_3D_BORDER) {
                    prev->oldY = -1;
                }
            }
            if (vekTextDebug) {
                TraceIndex(widget, index);
            }
            dl = fresh;
            break;
        }
        dl->y = y;
        y += dl->height;
        VekTextIndexForwChars(&index, dl->count, &index);
        if (index.line != dl->index.line) {
            while (dl->next != nullptr && dl->next->index.line == dl->index.line) {
                DiscardDLines(widget, dl->next, dl->next->next, 1);
            }
        }
        prev = dl;
        dl = dl->next;
        if (y >= dInfo->maxY) {
            break;
        }
    }
    if (prev == nullptr) {
        DiscardDLines(widget, dInfo->dLines, nullptr, 1);
    } else if (prev->next != nullptr) {
        DiscardDLines(widget, prev->next, nullptr, 1);
    }

    if (y < dInfo->maxY && dInfo->dLines != nullptr) {
        FillFromAbove(widget, dInfo->maxY - y);
    }
    UpdateRoles(dInfo);
    widget->flags |= VEK_TEXT_UPDATE_SCROLLBARS;
    UpdateHorizontal(widget);
}

// The characters from index1's text line to index2's changed: their cached
// lines go, and the redisplay lays them out again.  A tree without display
// information (a bare model) has nothing to redraw.
void VekTextChanged(VekText *widget, VekTextIndex *index1, VekTextIndex *index2)
{
    if (widget->dInfoPtr == nullptr) {
        return;
    }
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE | DINFO_REPICK_NEEDED);
    VekTextDInfo *dInfo = widget->dInfoPtr;
    VekTextIndex start{widget->tree, index1->line, 0};
    DLine *first = FindDLine(dInfo->dLines, &start);
    if (first == nullptr) {
        return;
    }
    DLine *last = nullptr;
    VekTextLine *after = VekBTreeNextLine(index2->line);
    if (after != nullptr) {
        VekTextIndex next{widget->tree, after, 0};
        last = FindDLine(dInfo->dLines, &next);
    }
    DiscardDLines(widget, first, last, 1);
}

// The look of the tag's characters changes between the indices (NULL:
// from the first cached line, to the end of the text): the cached lines
// of the ranges with (withTag 1) or without (0) the tag go.
void VekTextRedrawTag(VekText *widget, VekTextIndex *index1, VekTextIndex *index2, VekTextTag *tag,
                      int withTag)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (dInfo == nullptr || dInfo->dLines == nullptr) {
        return;
    }
    VekTextIndex from, to;
    if (index1 == nullptr || VekTextIndexCmp(index1, &dInfo->dLines->index) < 0) {
        from = dInfo->dLines->index;
    } else {
        from = *index1;
    }
    if (index2 == nullptr) {
        VekTextMakeIndex(widget->tree, VekBTreeNumLines(widget->tree), 0, &to);
    } else {
        to = *index2;
    }
    VekTextSearch search;
    VekBTreeStartSearch(&from, &to, tag, &search);
    VekTextIndex rangeStart = from;
    if ((VekBTreeCharTagged(&from, tag) != 0) != (withTag != 0)) {
        if (!VekBTreeNextTag(&search)) {
            return;
        }
        rangeStart = search.current;
    }
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE | DINFO_REPICK_NEEDED);
    for (;;) {
        VekTextIndex before = rangeStart;
        if (before.offset > 0) {
            VekTextIndexBackChars(&rangeStart, 1, &before);
        }
        DLine *first = FindDLine(dInfo->dLines, &before);
        if (first == nullptr) {
            return;
        }
        const bool more = VekBTreeNextTag(&search) != 0;
        VekTextIndex rangeEnd = more ? search.current : to;
        DLine *endLine = FindDLine(first, &rangeEnd);
        if (endLine != nullptr && endLine->index.line == rangeEnd.line &&
            endLine->index.offset < rangeEnd.offset &&
            rangeEnd.offset < endLine->index.offset + endLine->count) {
            endLine = endLine->next;
        }
        DiscardDLines(widget, first, endLine, 1);
        if (!more || !VekBTreeNextTag(&search)) {
            return;
        }
        rangeStart = search.current;
    }
}

// The cursor under the pointer must be picked again.
void VekTextEventuallyRepick(VekText *widget)
{
    VekTextScheduleRedisplay(widget, DINFO_REPICK_NEEDED);
}

// The window's size or the widget's geometry changed: every line is laid
// out again against the new text area, and the view is reported again.
void VekTextRelayoutWindow(VekText *widget)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE | DINFO_REDRAW_BORDERS |
                                         DINFO_REPICK_NEEDED);
    XGCValues gcValues;
    gcValues.graphics_exposures = False;
    GC copyGC = Vek_GetGC(widget->window, GCGraphicsExposures, &gcValues);
    if (dInfo->copyGC != nullptr) {
        Vek_FreeGC(widget->display, dInfo->copyGC);
    }
    dInfo->copyGC = copyGC;
    DiscardDLines(widget, dInfo->dLines, nullptr, 1);

    if (widget->highlightWidth < 0) {
        widget->highlightWidth = 0;
    }
    const int frame = widget->highlightWidth + widget->borderWidth;
    dInfo->x = frame + widget->padX;
    dInfo->y = frame + widget->padY;
    dInfo->maxX = Vek_Width(widget->window) - frame - widget->padX;
    dInfo->maxY = Vek_Height(widget->window) - frame - widget->padY;
    if (dInfo->maxX <= dInfo->x) {
        dInfo->maxX = dInfo->x + 1;
    }
    if (dInfo->maxY <= dInfo->y) {
        dInfo->maxY = dInfo->y + 1;
    }
    dInfo->topOfEof = dInfo->maxY;
    if (widget->topIndex.offset != 0) {
        BackUpByPixels(widget, &widget->topIndex, 0, &widget->topIndex);
    }
    dInfo->xScrollFirst = dInfo->xScrollLast = -1.0;
    dInfo->yScrollFirst = dInfo->yScrollLast = -1.0;
}
