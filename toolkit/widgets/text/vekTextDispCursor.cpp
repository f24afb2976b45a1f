// The insertion cursor: the "insert" mark lays out a chunk that takes no
// room and breaks no line, drawn over the boundary between two characters.
#include "vekTextDisp.h"

namespace {

// The cursor's chunk owns nothing.
void InsertUndisplayProc(VekText *, VekTextChunk *) {}

}  // namespace

// The layout procedure of marks: only the widget's "insert" mark makes a
// chunk (the insertion cursor); every other mark is not displayed.
int VekTextMarkLayoutProc(VekText *widget, VekTextIndex *, VekTextSegment *seg, int, int, int, int,
                          Vek_Uid, VekTextChunk *chunk)
{
    if (seg != widget->insertMarkPtr) {
        return -1;
    }
    chunk->displayProc = VekTextInsertDisplayProc;
    chunk->undisplayProc = InsertUndisplayProc;
    chunk->measureProc = nullptr;
    chunk->bboxProc = nullptr;
    chunk->numChars = 0;
    chunk->minAscent = 0;
    chunk->minDescent = 0;
    chunk->minHeight = 0;
    chunk->width = 0;
    chunk->breakIndex = -1;
    chunk->clientData = widget;
    return 1;
}

// Draws the cursor centred on x over the line's text height: raised in the
// insert background while the blink shows it; while hidden, wipes it out
// only where the selection's border is the cursor's (a cursor drawn over
// selected text would otherwise stay).
void VekTextInsertDisplayProc(VekTextChunk *chunk, int x, int y, int height, int, Display *,
                              Drawable drawable, int)
{
    auto *widget = static_cast<VekText *>(chunk->clientData);
    const int half = widget->insertWidth / 2;
    if (x + half <= 0) {
        return;
    }
    if (widget->flags & VEK_TEXT_INSERT_ON) {
        Vek_Fill3DRectangle(widget->window, drawable, widget->insertBorder, x - half, y,
                            widget->insertWidth, height, widget->insertBorderWidth,
                            VEK_RELIEF_RAISED);
    } else if (widget->selBorder == widget->insertBorder) {
        Vek_Fill3DRectangle(widget->window, drawable, widget->border, x - half, y,
                            widget->insertWidth, height, 0, VEK_RELIEF_FLAT);
    }
}
