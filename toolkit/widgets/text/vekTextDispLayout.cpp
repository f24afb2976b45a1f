// Line layout: one display line built from an index, chunk by chunk, with
// wrapping at the line's break point, tab stops, margins, justification
// and the spacing of its first character's style.
#include "vekTextDisp.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Runs of characters up to this length are searched for tabs whole.
constexpr int kShortRun = 256;

// The layout state of one display line.
struct Layout {
    VekText *widget;
    DLine *line;
    VekTextChunk *lastChunk = nullptr;
    VekTextChunk *lastCharChunk = nullptr;
    VekTextChunk *breakChunk = nullptr; // where the line may break ...
    int breakOffset = 0;                // ... after this many of its characters
    VekTextIndex breakIndex{};          // the break chunk's start
    VekTextChunk *tabChunk = nullptr;   // the last tab of the line, text after it pending
    int tabNumber = -1;
    int tabSize = 0;
    int x = 0;
    int maxX = 0;
    int justify = VEK_JUSTIFY_LEFT;
    int rMargin = 0;
    Vek_Uid wrapMode = nullptr;
    VekTextTabArray *tabArray = nullptr;
};

// The segment holding the index, with zero-size segments at the index
// first, and the offset in it.  The walk starts at the line's finger when
// that lies before the index, and leaves it at the segment found, so the
// display lines of a long line are found one after the other without a
// walk from its start.
VekTextSegment *SegmentAt(const VekTextIndex &index, int *offsetPtr)
{
    int start;
    VekTextSegment *seg = VekTextWalkStart(index.line, index.offset, 0, &start);
    while (index.offset > start && index.offset - start >= seg->size) {
        start += seg->size;
        seg = seg->next;
    }
    VekTextSetFinger(index.line, seg, start);
    *offsetPtr = index.offset - start;
    return seg;
}

// The first character of the line sets the line's attributes.
void TakeLineAttributes(Layout &lay, const VekTextStyleValues *values, const VekTextIndex &index)
{
    lay.justify = static_cast<int>(values->justify);
    lay.rMargin = static_cast<int>(values->rMargin);
    lay.wrapMode = values->wrapMode;
    lay.tabArray = values->tabArrayPtr;
    lay.x = static_cast<int>(index.offset == 0 ? values->lMargin1 : values->lMargin2);
    if (lay.wrapMode == vekTextNoneUid) {
        lay.maxX = INT_MAX;
    } else {
        lay.maxX = VekTextAreaWidth(lay.widget) - lay.rMargin;
        if (lay.maxX < lay.x) {
            lay.maxX = lay.x;
        }
    }
}

// Positions a character chunk may take from offset: up to and including
// its first tab when tabs count (*gotTab then 1), else to the segment end.
// Only the characters that can reach the chunk are searched for a tab (the
// ones that fit before the limit, a forced first one, a final blank and the
// newline), so that each display line of a very long line costs what it
// shows.
int MaxCharsAt(const Layout &lay, VekTextSegment *seg, int offset, const VekTextChunk *chunk,
               int *gotTab)
{
    const int maxChars = seg->size - offset;
    *gotTab = 0;
    if (lay.justify != VEK_JUSTIFY_LEFT || seg->type != &vekTextCharType) {
        return maxChars;
    }
    const char *p = VekTextSegChars(seg) + offset;
    int reach = maxChars;
    if (reach > kShortRun) {
        int end;
        reach = VekMeasureChars(chunk->style->values->fontPtr, p, maxChars, lay.x,
                                lay.maxX - lay.tabSize, 0, VEK_MEASURE_IGNORE_TABS, &end);
        reach = std::min(maxChars, reach + 3);
    }
    const void *tab = memchr(p, '\t', static_cast<size_t>(reach));
    if (tab == nullptr) {
        return maxChars;
    }
    *gotTab = 1;
    return static_cast<int>(static_cast<const char *>(tab) - p) + 1;
}

// Cuts the line back to its break point: chunks after the break chunk go,
// and a break inside the chunk lays it out again up to the break.  Returns
// 1 when the line changed.
int CutAtBreak(Layout &lay)
{
    if (lay.breakChunk == nullptr) {
        lay.breakChunk = lay.lastCharChunk;
        lay.breakOffset = lay.lastCharChunk->numChars;
    }
    VekTextChunk *bc = lay.breakChunk;
    if (bc == lay.lastChunk && lay.breakOffset >= bc->numChars) {
        return 0;
    }
    for (VekTextChunk *c = bc->next; c != nullptr;) {
        VekTextChunk *next = c->next;
        if (c == lay.tabChunk) {
            lay.tabChunk = nullptr;
        }
        VekTextFreeChunk(lay.widget, c);
        c = next;
    }
    bc->next = nullptr;
    lay.lastChunk = bc;
    if (lay.breakOffset < bc->numChars) {
        if (bc->undisplayProc != nullptr) {
            bc->undisplayProc(lay.widget, bc);
        }
        int offset;
        VekTextSegment *seg = VekTextIndexToSeg(&lay.breakIndex, &offset);
        seg->type->layoutProc(lay.widget, &lay.breakIndex, seg, offset, lay.maxX, lay.breakOffset,
                              0, lay.wrapMode, bc);
    }
    return 1;
}

// Justification, height, baseline and spacing of the finished line.
void FinishLine(Layout &lay, int endsTextLine)
{
    DLine *dl = lay.line;
    if (lay.wrapMode == vekTextNoneUid) {
        lay.maxX = VekTextAreaWidth(lay.widget) - lay.rMargin;
    }
    int length = lay.lastChunk->x + lay.lastChunk->width;
    int shift = 0;
    if (lay.justify == VEK_JUSTIFY_RIGHT) {
        shift = lay.maxX - length;
    } else if (lay.justify == VEK_JUSTIFY_CENTER) {
        shift = (lay.maxX - length) / 2;
    }
    int ascent = 0, descent = 0, height = 0;
    for (VekTextChunk *c = dl->chunks; c != nullptr; c = c->next) {
        c->x += shift;
        dl->count += c->numChars;
        ascent = std::max(ascent, c->minAscent);
        descent = std::max(descent, c->minDescent);
        height = std::max(height, c->minHeight);
        const VekTextStyleValues *v = c->style->values;
        if (v->borderWidth > 0 && v->relief != VEK_RELIEF_FLAT) {
            dl->flags |= DLINE_HAS_3D_BORDER;
        }
    }
    if (height < ascent + descent) {
        dl->height = ascent + descent;
        dl->baseline = ascent;
    } else {
        dl->height = height;
        dl->baseline = ascent + (height - ascent - descent) / 2;
    }
    const VekTextStyleValues *first = dl->chunks->style->values;
    const int spacing2 = static_cast<int>(first->spacing2);
    dl->spaceAbove = dl->index.offset == 0 ? static_cast<int>(first->spacing1)
                                           : spacing2 - spacing2 / 2;
    dl->spaceBelow = endsTextLine ? static_cast<int>(first->spacing3) : spacing2 / 2;
    dl->height += dl->spaceAbove + dl->spaceBelow;
    dl->baseline += dl->spaceAbove;
    dl->length = lay.lastChunk->x + lay.lastChunk->width;
}

}  // namespace

// Frees one chunk: its undisplay procedure, its style and the record.
void VekTextFreeChunk(VekText *widget, VekTextChunk *chunk)
{
    if (chunk->undisplayProc != nullptr) {
        chunk->undisplayProc(widget, chunk);
    }
    ReleaseStyle(widget, chunk->style);
    Kel_Free(chunk);
}

// A new display line starting exactly at index (the start of a display
// line): as many chunks as fit, cut back to the last break point.
DLine *LayoutDLine(VekText *widget, const VekTextIndex *index)
{
    auto *dl = static_cast<DLine *>(Kel_Alloc(sizeof(DLine)));
    *dl = DLine{};
    dl->index = *index;
    dl->oldY = -1;
    dl->flags = DLINE_NEW_LAYOUT;

    Layout lay;
    lay.widget = widget;
    lay.line = dl;
    VekTextIndex cur = *index;
    int offset;
    VekTextSegment *seg = SegmentAt(cur, &offset);
    VekTextChunk *spare = nullptr; // a record left by a segment that made no chunk
    int noCharsYet = 1;

    while (seg != nullptr) {
        if (seg->type->layoutProc == nullptr) {
            seg = seg->next;
            offset = 0;
            continue;
        }
        VekTextChunk *chunk = spare;
        spare = nullptr;
        if (chunk == nullptr) {
            chunk = static_cast<VekTextChunk *>(Kel_Alloc(sizeof(VekTextChunk)));
        }
        *chunk = VekTextChunk{};
        chunk->style = AcquireStyle(widget, &cur);
        if (noCharsYet) {
            TakeLineAttributes(lay, chunk->style->values, cur);
        }
        int gotTab;
        const int maxChars = MaxCharsAt(lay, seg, offset, chunk, &gotTab);
        chunk->x = lay.x;
        int code = seg->type->layoutProc(widget, &cur, seg, offset, lay.maxX - lay.tabSize, maxChars,
                                         noCharsYet, lay.wrapMode, chunk);
        if (code <= 0) {
            ReleaseStyle(widget, chunk->style);
            if (code < 0) {
                spare = chunk;
                seg = seg->next;
                offset = 0;
                continue;
            }
            Kel_Free(chunk);
            break;
        }
        if (chunk->numChars > 0) {
            noCharsYet = 0;
            lay.lastCharChunk = chunk;
        }
        if (lay.lastChunk == nullptr) {
            dl->chunks = chunk;
        } else {
            lay.lastChunk->next = chunk;
        }
        lay.lastChunk = chunk;
        lay.x += chunk->width;
        if (chunk->breakIndex > 0) {
            lay.breakChunk = chunk;
            lay.breakOffset = chunk->breakIndex;
            lay.breakIndex = cur;
        }
        if (chunk->numChars != maxChars) {
            break;
        }
        if (gotTab) {
            if (lay.tabChunk != nullptr) {
                PlaceAfterTab(widget, lay.tabArray, lay.tabNumber, lay.tabChunk);
            }
            lay.x = chunk->x + chunk->width;
            lay.tabNumber++;
            lay.tabChunk = chunk;
            lay.tabSize = EstimateTabWidth(widget, lay.tabArray, lay.tabNumber, lay.x, lay.maxX);
            if (lay.tabSize >= lay.maxX - lay.x) {
                break;
            }
        }
        cur.offset += chunk->numChars;
        offset += chunk->numChars;
        if (offset >= seg->size) {
            offset = 0;
            seg = seg->next;
        }
    }
    if (spare != nullptr) {
        Kel_Free(spare);
    }
    if (noCharsYet) {
        panic("LayoutDLine couldn't place any characters on a line");
    }
    int endsTextLine = seg == nullptr;
    if (CutAtBreak(lay)) {
        endsTextLine = 0;
    }
    if (lay.tabChunk != nullptr) {
        PlaceAfterTab(widget, lay.tabArray, lay.tabNumber, lay.tabChunk);
    }
    FinishLine(lay, endsTextLine);
    return dl;
}

// The display lines of a text line from its start up to (not including)
// the one starting at stopOffset or later; all of them when stopOffset is
// negative.  At least one line.
std::vector<DLine *> LayoutTextLine(VekText *widget, VekTextLine *line, int stopOffset)
{
    std::vector<DLine *> lines;
    VekTextIndex index{widget->tree, line, 0};
    do {
        DLine *dl = LayoutDLine(widget, &index);
        lines.push_back(dl);
        VekTextIndexForwChars(&index, dl->count, &index);
    } while (index.line == line && (stopOffset < 0 || index.offset < stopOffset));
    return lines;
}

// Frees display lines that were laid out only to be measured.
void FreeMeasuredLines(VekText *widget, std::vector<DLine *> &lines)
{
    for (DLine *dl : lines) {
        dl->next = nullptr;
        DiscardDLines(widget, dl, nullptr, 0);
    }
    lines.clear();
}
