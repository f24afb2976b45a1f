// Character chunks: the layout procedure of character segments and the
// procedures that draw, measure and box their chunks.  Every measurement
// gives tabs no width: the room of a tab comes from the tab stops.
#include "vekTextDisp.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kMeasure = VEK_MEASURE_IGNORE_TABS;

void CharUndisplayProc(VekText *widget, VekTextChunk *chunk);
int CharMeasureProc(VekTextChunk *chunk, int x);
void CharBboxProc(VekTextChunk *chunk, int offset, int y, int lineHeight, int baseline, int *xPtr,
                  int *yPtr, int *widthPtr, int *heightPtr);

VekTextCharInfo *InfoOf(VekTextChunk *chunk)
{
    return static_cast<VekTextCharInfo *>(chunk->clientData);
}

XFontStruct *FontOf(VekTextChunk *chunk)
{
    return chunk->style->values->fontPtr;
}

// Where the break may fall in a chunk of count characters under the wrap
// mode: after the last white space for "word" (or before a following
// embedded window), anywhere otherwise; -1 not in this chunk.
int BreakOffset(VekTextSegment *seg, int offset, const char *p, int count, Vek_Uid wrapMode)
{
    if (wrapMode != vekTextWordUid) {
        return count;
    }
    int result = -1;
    for (int i = count - 1; i >= 0; i--) {
        if (isspace(static_cast<unsigned char>(p[i]))) {
            result = i + 1;
            break;
        }
    }
    if (offset + count == seg->size) {
        VekTextSegment *next = seg->next;
        while (next != nullptr && next->size == 0) {
            next = next->next;
        }
        if (next != nullptr && next->type != &vekTextCharType) {
            result = count;
        }
    }
    return result;
}

// Frees the chunk's copy of its characters.
void CharUndisplayProc(VekText *, VekTextChunk *chunk)
{
    Kel_Free(chunk->clientData);
    chunk->clientData = nullptr;
}

// How many characters lie left of x; the last character covers all right
// of it.
int CharMeasureProc(VekTextChunk *chunk, int x)
{
    int end;
    return VekMeasureChars(FontOf(chunk), VekTextCharInfoChars(InfoOf(chunk)),
                           chunk->numChars - 1, chunk->x, x, 0, kMeasure, &end);
}

// The box of character offset of the chunk; the newline's position (and a
// final tab) reaches to the chunk's right edge.
void CharBboxProc(VekTextChunk *chunk, int offset, int y, int, int baseline, int *xPtr,
                  int *yPtr, int *widthPtr, int *heightPtr)
{
    VekTextCharInfo *ci = InfoOf(chunk);
    const char *chars = VekTextCharInfoChars(ci);
    XFontStruct *font = FontOf(chunk);
    VekMeasureChars(font, chars, offset, chunk->x, INT_MAX, 0, kMeasure, xPtr);
    const int right = chunk->x + chunk->width;
    if (offset >= ci->numChars || (chars[offset] == '\t' && offset == ci->numChars - 1)) {
        *widthPtr = right - *xPtr;
    } else {
        int end;
        VekMeasureChars(font, chars + offset, 1, *xPtr, INT_MAX, 0, kMeasure, &end);
        *widthPtr = std::min(end, right) - *xPtr;
    }
    if (*widthPtr < 0) {
        *widthPtr = 0;
    }
    *yPtr = y + baseline - chunk->minAscent;
    *heightPtr = chunk->minAscent + chunk->minDescent;
}

}  // namespace

// Draws the chunk's characters from x (negative: the characters ending
// left of the drawable are skipped), with underline and overstrike.
void CharDisplayProc(VekTextChunk *chunk, int x, int y, int, int baseline, Display *display,
                     Drawable drawable, int)
{
    if (x + chunk->width <= 0) {
        return;
    }
    VekTextCharInfo *ci = InfoOf(chunk);
    const char *chars = VekTextCharInfoChars(ci);
    const VekTextStyleValues *v = chunk->style->values;
    XFontStruct *font = v->fontPtr;
    int first = 0, firstX = x;
    if (x < 0) {
        first = VekMeasureChars(font, chars, ci->numChars, x, 0, 0, kMeasure, &firstX);
    }
    const int count = ci->numChars - first;
    if (count <= 0) {
        return;
    }
    const int tabOrigin = x - chunk->x;
    const int by = y + baseline - static_cast<int>(v->offset);
    GC gc = chunk->style->fgGC;
    VekDisplayChars(display, drawable, gc, font, chars + first, count, firstX, by, tabOrigin,
                    kMeasure);
    if (v->underline) {
        VekUnderlineChars(display, drawable, gc, font, chars + first, firstX, by, tabOrigin,
                          kMeasure, 0, count - 1);
    }
    if (v->overstrike) {
        VekUnderlineChars(display, drawable, gc, font, chars + first, firstX,
                          by - font->descent - (3 * font->ascent) / 10, tabOrigin, kMeasure, 0,
                          count - 1);
    }
}

// The layout procedure of character segments: as many characters from
// offset as fit up to maxX (at least one on an empty line), a space or tab
// that does not fit and the newline taken too.
int VekTextCharLayoutProc(VekText *, VekTextIndex *, VekTextSegment *seg, int offset, int maxX,
                          int maxChars, int noCharsYet, Vek_Uid wrapMode, VekTextChunk *chunk)
{
    const char *p = VekTextSegChars(seg) + offset;
    XFontStruct *font = FontOf(chunk);
    int nextX;
    int count = VekMeasureChars(font, p, maxChars, chunk->x, maxX, 0, kMeasure, &nextX);
    if (count < maxChars) {
        if (count == 0 && noCharsYet) {
            count = 1;
            VekMeasureChars(font, p, 1, chunk->x, INT_MAX, 0, kMeasure, &nextX);
        }
        if (count < maxChars && nextX < maxX && (p[count] == ' ' || p[count] == '\t')) {
            count++;
            nextX = maxX;
        }
        if (count < maxChars && p[count] == '\n') {
            count++;
        }
        if (count == 0) {
            return 0;
        }
    }

    chunk->displayProc = CharDisplayProc;
    chunk->undisplayProc = CharUndisplayProc;
    chunk->measureProc = CharMeasureProc;
    chunk->bboxProc = CharBboxProc;
    chunk->numChars = count;
    const int offsetUp = static_cast<int>(chunk->style->values->offset);
    chunk->minAscent = font->ascent + offsetUp;
    chunk->minDescent = font->descent - offsetUp;
    chunk->minHeight = 0;
    chunk->width = nextX - chunk->x;
    chunk->breakIndex = BreakOffset(seg, offset, p, count, wrapMode);

    auto *ci = static_cast<VekTextCharInfo *>(
        Kel_Alloc(offsetof(VekTextCharInfo, chars) + static_cast<size_t>(count) + 1));
    char *chars = VekTextCharInfoChars(ci);
    memcpy(chars, p, static_cast<size_t>(count));
    chars[count] = '\0';
    ci->numChars = count;
    if (p[count - 1] == '\n' || p[count - 1] == '\r') {
        ci->numChars--;
    }
    chunk->clientData = ci;
    return 1;
}
