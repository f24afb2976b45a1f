// Where things are on the screen: the position nearest to a window point,
// the box of a character and the box of a display line, all read from the
// line cache brought up to date first.
#include "vekTextDisp.h"

#include <algorithm>

namespace {

// The shown display line holding index, or NULL when it is not in view.
DLine *ShownLine(VekText *widget, const VekTextIndex *index)
{
    VekTextUpdateIfNeeded(widget);
    DLine *dl = FindDLine(widget->dInfoPtr->dLines, index);
    if (dl == nullptr || dl->index.line != index->line || dl->index.offset > index->offset) {
        return nullptr;
    }
    return dl;
}

}  // namespace

// The position nearest to the window point x, y.
void VekTextPixelIndex(VekText *widget, int x, int y, VekTextIndex *indexPtr)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (dInfo == nullptr) {
        // A text without a display (made by C callers of the storage alone)
        // shows nothing: every point is nearest to its first character.
        VekTextMakeIndex(widget->tree, 0, 0, indexPtr);
        return;
    }
    VekTextUpdateIfNeeded(widget);
    if (y < dInfo->y) {
        x = dInfo->x;
        y = dInfo->y;
    }
    x = std::clamp(x, dInfo->x, dInfo->maxX - 1);
    DLine *dl = dInfo->dLines;
    if (dl == nullptr) {
        *indexPtr = widget->topIndex;
        return;
    }
    while (y >= dl->y + dl->height) {
        if (dl->next == nullptr) {
            x = dInfo->maxX - 1;
            break;
        }
        dl = dl->next;
    }
    *indexPtr = dl->index;
    const long long lx = static_cast<long long>(x) - dInfo->x + dInfo->curPixelOffset;
    VekTextChunk *chunk = dl->chunks;
    int advance = 0;
    for (;;) {
        if (lx < static_cast<long long>(chunk->x) + chunk->width) {
            if (chunk->numChars > 1 && chunk->measureProc != nullptr) {
                advance += chunk->measureProc(chunk, static_cast<int>(lx));
            }
            break;
        }
        advance += chunk->numChars;
        if (chunk->next == nullptr) {
            advance--;
            break;
        }
        chunk = chunk->next;
    }
    VekTextIndexForwChars(indexPtr, std::max(advance, 0), indexPtr);
}

// 0 and the box of the character at index in window coordinates, cut to
// the text area; -1 when nothing of it shows.
int VekTextCharBbox(VekText *widget, VekTextIndex *index, int *xPtr, int *yPtr, int *widthPtr,
                    int *heightPtr)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    DLine *dl = ShownLine(widget, index);
    if (dl == nullptr) {
        return -1;
    }
    int offset = index->offset - dl->index.offset;
    VekTextChunk *chunk = dl->chunks;
    while (chunk != nullptr && offset >= chunk->numChars) {
        offset -= chunk->numChars;
        chunk = chunk->next;
    }
    if (chunk == nullptr || chunk->bboxProc == nullptr) {
        return -1;
    }
    chunk->bboxProc(chunk, offset, dl->y + dl->spaceAbove,
                    dl->height - dl->spaceAbove - dl->spaceBelow, dl->baseline - dl->spaceAbove,
                    xPtr, yPtr, widthPtr, heightPtr);
    *xPtr += dInfo->x - dInfo->curPixelOffset;
    bool lastPosition = offset == chunk->numChars - 1;
    for (VekTextChunk *c = chunk->next; lastPosition && c != nullptr; c = c->next) {
        lastPosition = c->numChars == 0;
    }
    if (lastPosition) {
        *xPtr = std::min(*xPtr, dInfo->maxX);
        *widthPtr = dInfo->maxX - *xPtr;
    }
    if (*xPtr + *widthPtr <= dInfo->x) {
        return -1;
    }
    if (*xPtr + *widthPtr > dInfo->maxX) {
        *widthPtr = dInfo->maxX - *xPtr;
        if (*widthPtr <= 0) {
            return -1;
        }
    }
    if (*yPtr + *heightPtr > dInfo->maxY) {
        *heightPtr = dInfo->maxY - *yPtr;
        if (*heightPtr <= 0) {
            return -1;
        }
    }
    return 0;
}

// 0 and the box and baseline of the display line holding index; -1 when
// it is not in view.  The width is the line's, not cut to the view.
int VekTextDLineInfo(VekText *widget, VekTextIndex *index, int *xPtr, int *yPtr, int *widthPtr,
                     int *heightPtr, int *basePtr)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    DLine *dl = ShownLine(widget, index);
    if (dl == nullptr) {
        return -1;
    }
    const int firstX = dl->chunks->x;
    *xPtr = dInfo->x - dInfo->curPixelOffset + firstX;
    *widthPtr = dl->length - firstX;
    *yPtr = dl->y;
    *heightPtr = std::min(dl->height, dInfo->maxY - dl->y);
    *basePtr = dl->baseline;
    return 0;
}
