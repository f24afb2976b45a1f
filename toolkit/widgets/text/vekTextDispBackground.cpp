// The backgrounds of a display line: runs of chunks with equal background
// values filled at full line height, with bevels that follow only the
// outline of a raised or sunken region spanning adjacent display lines.
#include "vekTextDisp.h"

#include <algorithm>
#include <climits>

namespace {

// Equal background values: border, border width, relief and stipple.
bool SameBackground(const VekTextStyle *a, const VekTextStyle *b)
{
    const VekTextStyleValues *va = a->values, *vb = b->values;
    return va->border == vb->border && va->borderWidth == vb->borderWidth &&
           va->relief == vb->relief && va->bgStipple == vb->bgStipple;
}

// Draws in line coordinates: x shifted into the pixmap, and far ends cut
// to just outside it so that coordinates stay small; y moved up by the
// line's row at the pixmap's top (the line may be drawn in bands).
struct Painter {
    VekText *widget;
    Pixmap pixmap;
    int shift;
    int width;  // of the pixmap
    int topRow; // the line's row at the pixmap's top

    int Clip(long long x, int margin) const
    {
        return static_cast<int>(std::clamp<long long>(x + shift, -margin, width + margin));
    }

    // A bevel along the top (top 1) or bottom of [x1, x2) at y, bw high.
    void HBevel(const VekTextStyleValues *v, long long x1, long long x2, int y, int leftIn,
                int rightIn, int top) const
    {
        const int bw = static_cast<int>(v->borderWidth);
        const int a = Clip(x1, bw + 2), b = Clip(x2, bw + 2);
        if (b > a && v->border != nullptr) {
            Vek_3DHorizontalBevel(widget->window, pixmap, v->border, a, y - topRow, b - a, bw,
                                  leftIn, rightIn, top, static_cast<int>(v->relief));
        }
    }

    // A vertical bevel of bw x height at x (left 1: the left side's look).
    void VBevel(const VekTextStyleValues *v, long long x, int y, int height, int left) const
    {
        const int bw = static_cast<int>(v->borderWidth);
        if (v->border != nullptr) {
            Vek_3DVerticalBevel(widget->window, pixmap, v->border, Clip(x, bw + 2), y - topRow, bw,
                                height, left, static_cast<int>(v->relief));
        }
    }
};

// The right end of a chunk of this line: the last one reaches at least to
// the visible right end.
long long RunRight(const VekTextChunk *c, int rightEnd)
{
    long long right = static_cast<long long>(c->x) + c->width;
    if (c->next == nullptr && right < rightEnd) {
        right = rightEnd;
    }
    return right;
}

// A cursor over the chunks of a neighbouring line: the stretch before its
// first chunk (chunk NULL, no background), then its chunks, the last one
// reaching to infinity.  A missing line is one endless stretch.
struct Neighbour {
    VekTextChunk *first;
    VekTextChunk *chunk = nullptr;
    bool inStretch = true;

    explicit Neighbour(DLine *line) : first(line == nullptr ? nullptr : line->chunks) {}

    long long Right() const
    {
        if (inStretch) {
            return first == nullptr ? LLONG_MAX : first->x;
        }
        return chunk->next == nullptr ? LLONG_MAX : static_cast<long long>(chunk->x) + chunk->width;
    }

    VekTextChunk *Next() const { return inStretch ? first : chunk->next; }

    bool HasChunk() const { return !inStretch; }

    void Advance()
    {
        chunk = Next();
        inStretch = false;
    }

    // Placed on the element whose extent holds x.
    void Seek(long long x)
    {
        while (Next() != nullptr && Right() <= x) {
            Advance();
        }
    }

    bool Matches(const VekTextChunk *c, const VekTextStyle *style) const
    {
        return c != nullptr && SameBackground(c->style, style);
    }
};

// The bevels along the top (top 1) or bottom edge of the line against its
// neighbour there: only where the region of equal background ends.
void PaintEdges(const Painter &paint, DLine *dl, DLine *neighbourLine, int top, int rightEnd)
{
    const int edgeY = top ? 0 : dl->height;
    VekTextChunk *cur = dl->chunks;
    long long leftX = cur->x;
    long long rightX = RunRight(cur, rightEnd);
    int leftIn = top ? 1 : 0;
    Neighbour nb(neighbourLine);
    nb.Seek(leftX);
    while (leftX < rightEnd) {
        const VekTextStyleValues *v = cur->style->values;
        const int bw = static_cast<int>(v->borderWidth);
        const bool flat = v->relief == VEK_RELIEF_FLAT;
        const bool matchLeft = nb.HasChunk() && nb.Matches(nb.chunk, cur->style);
        const long long rightX2 = nb.Right();
        if (rightX <= rightX2) {
            if (cur->next != nullptr && SameBackground(cur->next->style, cur->style)) {
                cur = cur->next;
                rightX = RunRight(cur, rightEnd);
                continue;
            }
            if (!matchLeft && !flat) {
                paint.HBevel(v, leftX, rightX, edgeY - (top ? 0 : bw), leftIn, top ? 1 : 0, top);
            }
            leftX = rightX;
            leftIn = top ? 1 : 0;
            if (rightX == rightX2 && nb.Next() != nullptr) {
                nb.Advance();
            } else {
                cur = cur->next;
                if (cur == nullptr) {
                    break;
                }
                rightX = RunRight(cur, rightEnd);
            }
        } else {
            const bool matchRight = nb.Matches(nb.Next(), cur->style);
            const int bevelY = top ? 0 : dl->height - bw;
            if (matchLeft && !matchRight) {
                if (!flat) {
                    paint.VBevel(v, rightX2 - bw, bevelY, bw, 0);
                }
                leftX = rightX2 - bw;
                leftIn = top ? 0 : 1;
            } else if (matchRight && !matchLeft && !flat) {
                paint.VBevel(v, rightX2, bevelY, bw, 1);
                paint.HBevel(v, leftX, rightX2 + bw, bevelY, leftIn, top ? 0 : 1, top);
            }
            nb.Advance();
        }
    }
}

}  // namespace

// Fills the line's background runs and draws their bevels: sides at full
// height, top and bottom edges only where the neighbouring line's chunks
// do not continue the same background.  The pixmap holds the line from
// its row topRow down.
void PaintLineBackground(VekText *widget, DLine *dl, DLine *above, DLine *below, Pixmap pixmap,
                         int topRow)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (dl->chunks == nullptr) {
        return;
    }
    Painter paint{widget, pixmap, dInfo->x - dInfo->curPixelOffset, Vek_Width(widget->window),
                  topRow};
    const int rightEnd = dInfo->curPixelOffset + VekTextAreaWidth(widget);

    for (VekTextChunk *c = dl->chunks; c != nullptr;) {
        VekTextChunk *last = c;
        while (last->next != nullptr && SameBackground(last->next->style, c->style)) {
            last = last->next;
        }
        const VekTextStyle *style = c->style;
        const VekTextStyleValues *v = style->values;
        const int bw = static_cast<int>(v->borderWidth);
        const long long leftX = c->x, rightX = RunRight(last, rightEnd);
        if (style->bgGC != nullptr) {
            const int a = paint.Clip(leftX, bw + 2), b = paint.Clip(rightX, bw + 2);
            if (b > a) {
                XFillRectangle(widget->display, pixmap, style->bgGC, a, -topRow,
                               static_cast<unsigned>(b - a), static_cast<unsigned>(dl->height));
            }
            if (v->relief != VEK_RELIEF_FLAT) {
                paint.VBevel(v, leftX, 0, dl->height, 1);
                paint.VBevel(v, rightX - bw, 0, dl->height, 0);
            }
        }
        c = last->next;
    }
    PaintEdges(paint, dl, above, 1, rightEnd);
    PaintEdges(paint, dl, below, 0, rightEnd);
}
