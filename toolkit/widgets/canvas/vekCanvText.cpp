// The "text" item: a string in one font at an anchor point, broken into
// lines at newlines and, with a wrap width, at whitespace, each line
// justified within the block.  It is the canvas's editable item: it
// parses indices, takes insertions and deletions, and draws the canvas's
// selection highlight and insertion cursor.
#include "vekCanvGeom.h"
#include "vekCanvItemBox.h"
#include "vekCanvas.h"
#include "vekWidgetUtil.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One displayed line.
struct TextItemLine {
    // Not owned: whoever replaces the text must run TextItemLayout before the lines are read
    // again.
    const char *firstChar; // into the item's text
    int numChars;
    // For "hello" and a newline numChars is 5 and totalChars 6. The difference lets
    // TextItemDisplay see that a selection covers the line break.
    int totalChars; // numChars and the whitespace consumed after the line
    int x, y;       // left end and baseline
    // The line's area, with the edges counted as inside by the hit tests; y2 is the last pixel
    // row, not one past it.
    int x1, y1, x2, y2;
};

// Configuring, moving, scaling and editing change the fields here and then run TextItemLayout,
// which rebuilds linePtr, rightEdge and the header's box from them. Drawing, hit tests, index
// lookup and PostScript output only read that layout. The text is null with numChars 0, or holds
// numChars bytes and a terminating zero. insertPos runs from 0 to numChars, both included.
struct TextItem {
    // Must stay the first member, since AsTextItem casts a Vek_Item pointer straight to a
    // TextItem.
    Vek_Item header;
    // Belongs to the canvas, not to the item, so the selection's fields may be adjusted only while
    // selItem is this item.
    Vek_CanvasTextInfo *textInfoPtr; // the canvas's selection, cursor and focus
    char *text;
    int numChars;
    double x, y; // the anchor point
    int anchor;
    int width; // wrap width; 0 or less: no wrapping
    int justify;
    // A highlight that runs over a line break ends here, so that such highlights line up on the
    // right.
    int rightEdge; // x of the right end of the widest line
    XFontStruct *fontPtr;
    XColor *color;
    Pixmap stipple;
    GC gc; // None unless both colour and font exist
    TextItemLine *linePtr;
    int numLines;
    int insertPos;
    GC cursorOffGC; // a blinked-off cursor over the selection's colour
    GC selTextGC;   // text in the selection's foreground
};

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// The row stores the field's offset, so fields after the header can be reordered freely, but a
// field's type has to fit the row's type.
#define TEXT_ROW(type, argv, def, field, flags)                                            \
    {type, VekConfigText(argv), nullptr, nullptr, def, int(offsetof(TextItem, field)), flags, \
     nullptr}

// For the rows with VEK_CONFIG_DONT_SET_DEFAULT the starting value is stored by TextItemCreate:
// centre anchor, left justification, width 0. Change a default in both places.
Vek_ConfigSpec configSpecs[] = {
    TEXT_ROW(VEK_CONFIG_ANCHOR, "-anchor", VekConfigText("center"), anchor,
             VEK_CONFIG_DONT_SET_DEFAULT),
    TEXT_ROW(VEK_CONFIG_COLOR, "-fill", VekConfigText("black"), color, 0),
    TEXT_ROW(VEK_CONFIG_FONT, "-font",
             VekConfigText("-Adobe-Helvetica-Bold-R-Normal--*-120-*-*-*-*-*-*"), fontPtr, 0),
    TEXT_ROW(VEK_CONFIG_JUSTIFY, "-justify", VekConfigText("left"), justify,
             VEK_CONFIG_DONT_SET_DEFAULT),
    TEXT_ROW(VEK_CONFIG_BITMAP, "-stipple", nullptr, stipple, VEK_CONFIG_NULL_OK),
    {VEK_CONFIG_CUSTOM, VekConfigText("-tags"), nullptr, nullptr, nullptr, 0, VEK_CONFIG_NULL_OK,
     &tagsOption},
    TEXT_ROW(VEK_CONFIG_STRING, "-text", VekConfigText(""), text, 0),
    TEXT_ROW(VEK_CONFIG_PIXELS, "-width", VekConfigText("0"), width, VEK_CONFIG_DONT_SET_DEFAULT),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

TextItem *AsTextItem(Vek_Item *item)
{
    return reinterpret_cast<TextItem *>(item);
}

// Needs a font. Callers check fontPtr first, or gc, which exists only together with a font.
int LineHeight(const TextItem *item)
{
    return item->fontPtr->ascent + item->fontPtr->descent;
}

// Replaces a GC, releasing the old one after the new one was obtained.
void ReplaceGC(Display *display, GC *slot, GC gc)
{
    if (*slot != None) {
        Vek_FreeGC(display, *slot);
    }
    *slot = gc;
}

// Breaks the text into lines and places them and the item's box.  Every
// line of the text is laid out, however many there are.
void TextItemLayout(Vek_Canvas, TextItem *item)
{
    // The old lines may point into text that is already freed, so they are dropped without being
    // read.
    Kel_Free(item->linePtr);
    item->linePtr = nullptr;
    item->numLines = 0;
    Vek_Item &box = item->header;
    // Without a font nothing can be measured: the box shrinks to the anchor point and numLines
    // stays 0, so the loops over the lines do nothing.
    if (item->fontPtr == nullptr) {
        box.x1 = box.x2 = VekCanvasTruncate(item->x);
        box.y1 = box.y2 = VekCanvasTruncate(item->y);
        return;
    }
    const char *text = item->text != nullptr ? item->text : "";
    // With no wrap width the limit is ten million pixels, far wider than a displayed line.
    const int maxLength = item->width > 0 ? item->width : 10000000;

    // First the lines' characters and widths.
    int capacity = 8, count = 0, widest = 0;
    auto *lines = static_cast<TextItemLine *>(Kel_Alloc(sizeof(TextItemLine) * size_t(capacity)));
    const char *p = text;
    const char *end = text + item->numChars;
    // Each pass adds a line before it looks for the end, so empty text still gets one line of 0
    // characters, on which the insertion cursor can be drawn.
    for (;;) {
        int lineWidth;
        const int n = VekMeasureChars(item->fontPtr, p, int(end - p), 0, maxLength, 0,
                                      VEK_MEASURE_WHOLE_WORDS | VEK_MEASURE_AT_LEAST_ONE,
                                      &lineWidth);
        if (count == capacity) {
            // Growing comes before the reference to the new line is taken, because Kel_Realloc may
            // move the array.
            capacity *= 2;
            lines = static_cast<TextItemLine *>(
                Kel_Realloc(lines, sizeof(TextItemLine) * size_t(capacity)));
        }
        TextItemLine &line = lines[count++];
        line.firstChar = p;
        line.numChars = n;
        line.totalChars = n;
        line.x2 = lineWidth; // the width, until the line is placed
        if (lineWidth > widest) {
            widest = lineWidth;
        }
        p += n;
        // At most one whitespace character is consumed per line, so of two newlines in a row the
        // second gives an empty line of its own. Consuming it also moves p on when n is 0.
        if (p < end && isspace((unsigned char)*p)) {
            p++;
            line.totalChars++;
        } else if (n == 0) {
            break; // nothing more can be measured
        }
        if (p >= end) {
            break;
        }
    }

    // Then their places.
    const int lineHeight = LineHeight(item);
    const long long blockHeight = (long long)lineHeight * count;
    int leftX = VekCanvasTruncate(item->x + 0.5), topY = VekCanvasTruncate(item->y + 0.5);
    // The anchor point says which part of the block it holds. With a centre anchor at (100, 50),
    // two lines of height 14 and a widest line of 60, topY is 50 - 14 = 36, leftX is 100 - 30 = 70
    // and rightEdge becomes 130.
    switch (item->anchor) {
    case VEK_ANCHOR_E: case VEK_ANCHOR_W: case VEK_ANCHOR_CENTER:
        topY = int(topY - blockHeight / 2);
        break;
    case VEK_ANCHOR_S: case VEK_ANCHOR_SE: case VEK_ANCHOR_SW:
        topY = int(topY - blockHeight);
        break;
    default:
        break;
    }
    switch (item->anchor) {
    case VEK_ANCHOR_N: case VEK_ANCHOR_S: case VEK_ANCHOR_CENTER:
        leftX -= widest / 2;
        break;
    case VEK_ANCHOR_NE: case VEK_ANCHOR_E: case VEK_ANCHOR_SE:
        leftX -= widest;
        break;
    default:
        break;
    }
    item->rightEdge = leftX + widest;
    box.x1 = box.x2 = leftX;
    box.y1 = topY;
    box.y2 = int(topY + blockHeight);
    int y = topY;
    for (int i = 0; i < count; i++, y += lineHeight) {
        TextItemLine &line = lines[i];
        // Taken before x2 is overwritten with the line's right end further down.
        const int lineWidth = line.x2;
        // Lines are placed within the widest one. With leftX 70 and widest 60, a line of width 40
        // starts at 90 for right, at 80 for centre and at 70 for left.
        switch (item->justify) {
        case VEK_JUSTIFY_RIGHT: line.x = leftX + widest - lineWidth; break;
        case VEK_JUSTIFY_CENTER: line.x = leftX + widest / 2 - lineWidth / 2; break;
        default: line.x = leftX; break;
        }
        line.y = y + item->fontPtr->ascent;
        // The font's smallest left bearing can be negative, as glyphs may reach left of their
        // origin; the area has to include that ink.
        line.x1 = line.x + item->fontPtr->min_bounds.lbearing;
        line.y1 = y;
        line.x2 = line.x + lineWidth;
        // With ascent 11, descent 3 and a top of 36, the baseline is 47 and y2 is 49; the next
        // line starts at 50.
        line.y2 = line.y + item->fontPtr->descent - 1;
        if (line.x1 < box.x1) {
            box.x1 = line.x1;
        }
        if (box.x2 <= line.x2) {
            box.x2 = line.x2 + 1;
        }
    }
    item->linePtr = lines;
    item->numLines = count;
    // Room for the insertion cursor and the selection's border.
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    // The cursor is drawn centred on a character boundary, so half its width, rounded up, can
    // stick out; the highlight sticks out by its border width. The larger of the two widens the
    // box on both sides.
    int extra = (info->insertWidth + 1) / 2;
    if (info->selBorderWidth > extra) {
        extra = info->selBorderWidth;
    }
    box.x1 -= extra;
    box.x2 += extra;
}

int TextItemConfigure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                      char **argv, int flags)
{
    TextItem *item = AsTextItem(itemPtr);
    VekWindow *window = Vek_CanvasVekwin(canvas);
    Display *display = canvas->display;
    // The new option values go straight into the item's fields, so what is derived from them is
    // rebuilt below: the text's length, the GCs, the selection and cursor limits and the layout.
    if (Vek_ConfigureWidget(interp, window, configSpecs, argc, argv,
                            reinterpret_cast<char *>(item), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    item->numChars = item->text != nullptr ? int(strlen(item->text)) : 0;

    // Both stay None without a colour or a font, and TextItemDisplay then draws nothing.
    GC gc = None, selGC = None;
    if (item->color != nullptr && item->fontPtr != nullptr) {
        XGCValues values;
        unsigned long mask = GCForeground | GCFont;
        values.foreground = item->color->pixel;
        values.font = item->fontPtr->fid;
        if (item->stipple != None) {
            values.stipple = item->stipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        gc = Vek_GetGC(window, mask, &values);
        // Without a selection foreground, values keeps the item's own colour, and selected text is
        // drawn like the rest.
        if (info->selForeground != nullptr) {
            values.foreground = info->selForeground->pixel;
        }
        selGC = Vek_GetGC(window, mask, &values);
    }
    ReplaceGC(display, &item->gc, gc);
    ReplaceGC(display, &item->selTextGC, selGC);

    // With the selection and the cursor in one colour, a cursor blinked
    // off is drawn in black (white over black) so that it stays visible.
    GC cursorOffGC = None;
    if (info->selBorder != nullptr && info->insertBorder != nullptr &&
        Vek_3DBorderColor(info->selBorder)->pixel ==
            Vek_3DBorderColor(info->insertBorder)->pixel) {
        Screen *screen = Vek_Screen(window);
        XGCValues values;
        values.foreground = Vek_3DBorderColor(info->insertBorder)->pixel == BlackPixelOfScreen(screen)
                                ? WhitePixelOfScreen(screen)
                                : BlackPixelOfScreen(screen);
        cursorOffGC = Vek_GetGC(window, GCForeground, &values);
    }
    ReplaceGC(display, &item->cursorOffGC, cursorOffGC);

    // The selection and the cursor stay within the new text.
    if (info->selItem == itemPtr) {
        // A selection of 4 to 9 becomes 4 to 5 when the new text has 6 characters; with 4
        // characters or fewer nothing of it is left and the item gives it up.
        if (info->selectFirst >= item->numChars) {
            info->selItem = nullptr;
        } else {
            if (info->selectLast >= item->numChars) {
                info->selectLast = item->numChars - 1;
            }
            if (info->anchorItem == itemPtr && info->selectAnchor >= item->numChars) {
                info->selectAnchor = item->numChars - 1;
            }
        }
    }
    // Unlike the selection's indices, the cursor may equal numChars, the place after the last
    // character.
    if (item->insertPos >= item->numChars) {
        item->insertPos = item->numChars;
    }
    // Comes last because it reads the new length, font, wrap width, anchor and justification.
    TextItemLayout(canvas, item);
    return KEL_OK;
}

void TextItemDelete(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display)
{
    TextItem *item = AsTextItem(itemPtr);
    // TextItemCreate passes no display when it cleans up after a failed configuration.
    if (display == nullptr) {
        display = canvas->display;
    }
    Vek_FreeOptions(configSpecs, reinterpret_cast<char *>(item), display, 0);
    // The option values were released above; the fields are cleared so that no stale pointer or
    // handle stays in the item.
    item->text = nullptr;
    item->fontPtr = nullptr;
    item->color = nullptr;
    item->stipple = None;
    ReplaceGC(display, &item->gc, None);
    ReplaceGC(display, &item->cursorOffGC, None);
    ReplaceGC(display, &item->selTextGC, None);
    Kel_Free(item->linePtr);
    item->linePtr = nullptr;
    item->numLines = 0;
}

// Each field gets its value before the first call that can fail. TextItemConfigure and
// TextItemDelete release whatever GCs and lines they find, and with leftover bytes in those fields
// they would release things that were never obtained. textInfoPtr must be set too, since
// configuring reads it.
int TextItemCreate(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                   char **argv)
{
    TextItem *item = AsTextItem(itemPtr);
    item->textInfoPtr = Vek_CanvasGetTextInfo(canvas);
    item->text = nullptr;
    item->numChars = 0;
    item->x = item->y = 0;
    item->anchor = VEK_ANCHOR_CENTER;
    item->width = 0;
    item->justify = VEK_JUSTIFY_LEFT;
    item->rightEdge = 0;
    item->fontPtr = nullptr;
    item->color = nullptr;
    item->stipple = None;
    item->gc = None;
    item->linePtr = nullptr;
    item->numLines = 0;
    item->insertPos = 0;
    item->cursorOffGC = None;
    item->selTextGC = None;
    if (VekCanvasCreatePoint(interp, canvas, itemPtr, argc, argv, &item->x, &item->y) != KEL_OK) {
        return KEL_ERROR;
    }
    // The first two words were the anchor point; the rest are options.
    if (TextItemConfigure(interp, canvas, itemPtr, argc - 2, argv + 2, 0) != KEL_OK) {
        TextItemDelete(canvas, itemPtr, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Reads or sets the anchor point; a failed set keeps the old point.
int TextItemCoords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int argc,
                   char **argv)
{
    TextItem *item = AsTextItem(itemPtr);
    int code = VekCanvasPointCoords(interp, canvas, argc, argv, &item->x, &item->y);
    // Only a set with two words moves the anchor; a query leaves the lines as they are.
    if (code == KEL_OK && argc == 2) {
        TextItemLayout(canvas, item);
    }
    return code;
}

// The x just after count characters of a line, starting at the line's x.
int MeasureFrom(const TextItem *item, const char *chars, int count, int startX, int tabOrigin)
{
    // startX and tabOrigin are separate so that a piece from the middle of a line can be measured
    // with its tabs still counted from the line's left end. With a count of 0 the answer is startX
    // itself.
    int x = startX;
    if (count > 0) {
        VekMeasureChars(item->fontPtr, chars, count, startX, 1000000, tabOrigin,
                        VEK_MEASURE_PARTIAL_OK, &x);
    }
    return x;
}

// Draws the lines with the selection's highlight and the insertion cursor.
void TextItemDisplay(Vek_Canvas canvas, Vek_Item *itemPtr, Display *display, Drawable drawable,
                     int, int, int, int)
{
    TextItem *item = AsTextItem(itemPtr);
    // No GC means no colour or no font, so this test also keeps LineHeight below from reading a
    // null font.
    if (item->gc == None) {
        return;
    }
    VekWindow *window = Vek_CanvasVekwin(canvas);
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    if (item->stipple != None) {
        Vek_CanvasSetStippleOrigin(canvas, item->gc);
    }
    const bool focused = info->focusItem == itemPtr && info->gotFocus;
    const int lineHeight = LineHeight(item);
    // Within a line the order is highlight, cursor, text, so that the characters are painted over
    // both.
    for (int i = 0; i < item->numLines; i++) {
        const TextItemLine &line = item->linePtr[i];
        // The selection and the cursor count from the start of the text; subtracting linePos turns
        // them into positions on this line.
        const int linePos = int(line.firstChar - item->text);
        int beforeSelect = line.numChars, selChars = 0;
        int selStartX = line.x, selEndX = line.x;
        short dx, dy;
        // Compares with totalChars rather than numChars, so a selection of nothing but the
        // consumed newline still marks this line.
        if (info->selItem == itemPtr && info->selectLast >= linePos &&
            info->selectFirst < linePos + line.totalChars) {
            beforeSelect = info->selectFirst - linePos;
            if (beforeSelect < 0) {
                beforeSelect = 0;
            }
            if (beforeSelect > line.numChars) {
                beforeSelect = line.numChars;
            }
            selStartX = MeasureFrom(item, line.firstChar, beforeSelect, line.x, line.x);
            // For "hello" and a newline at linePos 0, a selection of 2 to 5 gives selChars 4,
            // which reaches totalChars - 2, so the break is selected: 3 characters are drawn as
            // selected and the highlight runs to rightEdge. A selection of 2 to 4 gives 3, and the
            // highlight ends after the last letter.
            selChars = info->selectLast + 1 - (linePos + beforeSelect);
            if (selChars >= line.totalChars - beforeSelect) {
                selChars = line.numChars - beforeSelect;
                // The last line has no following line to run on to, so its highlight ends with its
                // characters.
                selEndX = i < item->numLines - 1
                              ? item->rightEdge
                              : MeasureFrom(item, line.firstChar + beforeSelect, selChars,
                                            selStartX, line.x);
            } else {
                selEndX = MeasureFrom(item, line.firstChar + beforeSelect, selChars, selStartX,
                                      line.x);
            }
            Vek_CanvasDrawableCoords(canvas, selStartX - info->selBorderWidth, line.y1, &dx,
                                     &dy);
            Vek_Fill3DRectangle(window, drawable, info->selBorder, dx, dy,
                                selEndX - selStartX + 2 * info->selBorderWidth, lineHeight,
                                info->selBorderWidth, VEK_RELIEF_RAISED);
        }
        const int cursorIndex = item->insertPos - linePos;
        // The upper bound is included so that the cursor can stand after the line's last
        // character.
        if (focused && cursorIndex >= 0 && cursorIndex <= line.numChars) {
            const int cursorX = MeasureFrom(item, line.firstChar, cursorIndex, line.x, line.x);
            // Half the width is taken off to centre the cursor on the boundary between two
            // characters.
            Vek_CanvasDrawableCoords(canvas, cursorX - info->insertWidth / 2, line.y1, &dx, &dy);
            if (info->cursorOn) {
                Vek_Fill3DRectangle(window, drawable, info->insertBorder, dx, dy,
                                    info->insertWidth, lineHeight, info->insertBorderWidth,
                                    VEK_RELIEF_RAISED);
            } else if (item->cursorOffGC != None && info->insertWidth > 0) {
                // The GC exists only when the selection and the cursor share a colour; in other
                // cases a blinked-off cursor is simply not drawn.
                XFillRectangle(display, drawable, item->cursorOffGC, dx, dy,
                               unsigned(info->insertWidth), unsigned(lineHeight));
            }
        }
        // The text: before the selection, the selection, after it.
        short tabOrigin, baseline;
        // These two serve all three pieces: they share one baseline, and their tabs count from the
        // line's start, just as MeasureFrom measured them.
        Vek_CanvasDrawableCoords(canvas, line.x, line.y, &tabOrigin, &baseline);
        if (beforeSelect > 0) {
            VekDisplayChars(display, drawable, item->gc, item->fontPtr, line.firstChar,
                            beforeSelect, tabOrigin, baseline, tabOrigin, 0);
        }
        if (selChars > 0) {
            Vek_CanvasDrawableCoords(canvas, selStartX, line.y, &dx, &dy);
            VekDisplayChars(display, drawable, item->selTextGC, item->fontPtr,
                            line.firstChar + beforeSelect, selChars, dx, baseline, tabOrigin, 0);
        }
        // When selEndX was set to rightEdge this is 0, so no text is ever placed at the far end of
        // such a highlight.
        const int rest = line.numChars - beforeSelect - selChars;
        if (rest > 0) {
            Vek_CanvasDrawableCoords(canvas, selEndX, line.y, &dx, &dy);
            VekDisplayChars(display, drawable, item->gc, item->fontPtr,
                            line.firstChar + beforeSelect + selChars, rest, dx, baseline,
                            tabOrigin, 0);
        }
    }
    // Undoes the origin set before drawing, so that it does not stay in the GC.
    if (item->stipple != None) {
        XSetTSOrigin(display, item->gc, 0, 0);
    }
}

// The distance from a point to the nearest line's area; 0 inside one.
double TextItemToPoint(Vek_Canvas, Vek_Item *itemPtr, double *pointPtr)
{
    TextItem *item = AsTextItem(itemPtr);
    const double px = pointPtr[0], py = pointPtr[1];
    double best = -1.0;
    for (int i = 0; i < item->numLines; i++) {
        const TextItemLine &line = item->linePtr[i];
        if (px >= line.x1 && px <= line.x2 && py >= line.y1 && py <= line.y2) {
            return 0.0;
        }
        // Each axis counts only the part outside the area. For an area of 10 to 50 by 0 to 13, the
        // point (53, 17) has dx 3 and dy 4, a distance of 5.
        const double dx = px < line.x1 ? line.x1 - px : px > line.x2 ? px - line.x2 : 0.0;
        const double dy = py < line.y1 ? line.y1 - py : py > line.y2 ? py - line.y2 : 0.0;
        const double d = std::hypot(dx, dy);
        if (best < 0 || d < best) {
            best = d;
        }
    }
    return best;
}

// The lines' relation to a rectangle: -1 all outside, 1 all inside, else 0.
int TextItemToArea(Vek_Canvas, Vek_Item *itemPtr, double *rectPtr)
{
    TextItem *item = AsTextItem(itemPtr);
    int result = 0;
    for (int i = 0; i < item->numLines; i++) {
        const TextItemLine &line = item->linePtr[i];
        if (rectPtr[2] < line.x1 || rectPtr[0] > line.x2 || rectPtr[3] < line.y1 ||
            rectPtr[1] > line.y2) {
            // An earlier line was inside and this one is outside, so the item as a whole is
            // neither, and the remaining lines cannot change that.
            if (result == 1) {
                return 0;
            }
            result = -1;
            continue;
        }
        // The line touches the rectangle but sticks out of it, which settles the answer as 0
        // whatever the other lines do.
        if (line.x1 < rectPtr[0] || line.x2 > rectPtr[2] || line.y1 < rectPtr[1] ||
            line.y2 > rectPtr[3]) {
            return 0;
        }
        if (result == -1) {
            return 0;
        }
        result = 1;
    }
    return result;
}

// The anchor point moves; the font keeps its size.
void TextItemScale(Vek_Canvas canvas, Vek_Item *itemPtr, double originX, double originY,
                   double scaleX, double scaleY)
{
    TextItem *item = AsTextItem(itemPtr);
    // With originX 10 and scaleX 2, an x of 15 becomes 20. The wrap width is not scaled either, so
    // the line breaks stay the same.
    item->x = originX + scaleX * (item->x - originX);
    item->y = originY + scaleY * (item->y - originY);
    TextItemLayout(canvas, item);
}

void TextItemMove(Vek_Canvas canvas, Vek_Item *itemPtr, double dx, double dy)
{
    TextItem *item = AsTextItem(itemPtr);
    // The move is added to the unrounded anchor and the lines are placed again from it, so
    // fractions of a pixel add up over many small moves instead of being lost.
    item->x += dx;
    item->y += dy;
    TextItemLayout(canvas, item);
}

// True when word is a prefix of name at least minLength characters long.
bool Abbrev(const char *word, const char *name, size_t minLength)
{
    // A word longer than name fails as well, because the comparison then meets name's terminating
    // zero.
    const size_t length = strlen(word);
    return length >= minLength && strncmp(word, name, length) == 0;
}

// The rounded value of a number, halves away from zero; false when the
// text is not a number ending where it must.
bool ParseRounded(const char *text, char terminator, const char **endPtr, int *value)
{
    char *end;
    double d = strtod(text, &end);
    // Infinity, NaN and magnitudes above 1e9 are turned away too, which keeps the conversion to
    // int in range. Of the values that pass, 3.6 gives 4 and -2.5 gives -3.
    if (end == text || *end != terminator || !std::isfinite(d) || std::fabs(d) > 1e9) {
        return false;
    }
    *value = int(d >= 0 ? d + 0.5 : d - 0.5);
    *endPtr = end;
    return true;
}

int TextItemGetIndex(Kel_Interp *interp, Vek_Canvas, Vek_Item *itemPtr, char *string,
                     int *indexPtr)
{
    TextItem *item = AsTextItem(itemPtr);
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    bool good = false;
    // The first character picks the form of index. A word that fits its form in no way leaves good
    // false and ends in the common message at the bottom.
    switch (string[0]) {
    case 'e':
        if (Abbrev(string, "end", 1)) {
            *indexPtr = item->numChars;
            good = true;
        }
        break;
    case 'i':
        if (Abbrev(string, "insert", 1)) {
            *indexPtr = item->insertPos;
            good = true;
        }
        break;
    case 's':
        // Tested before the spelling, so with the selection elsewhere a word starting with s gets
        // this message even when it is no valid index.
        if (info->selItem != itemPtr) {
            Kel_SetResult(interp, "selection isn't in item", KEL_STATIC);
            return KEL_ERROR;
        }
        // Five characters are the fewest that tell sel.first from sel.last.
        if (Abbrev(string, "sel.first", 5)) {
            *indexPtr = info->selectFirst;
            good = true;
        } else if (Abbrev(string, "sel.last", 5)) {
            *indexPtr = info->selectLast;
            good = true;
        }
        break;
    case '@': {
        const char *end;
        int x, y;
        // The comma has to end the first number and the string the second: @12.4,30 gives x 12 and
        // y 30.
        if (!ParseRounded(string + 1, ',', &end, &x) || !ParseRounded(end + 1, '\0', &end, &y)) {
            break;
        }
        good = true;
        // A point above the first line means the start of the text, wherever x lies.
        if (item->numChars == 0 || item->numLines == 0 || y < item->linePtr[0].y1) {
            *indexPtr = 0;
            break;
        }
        *indexPtr = item->numChars;
        for (int i = 0; i < item->numLines; i++) {
            const TextItemLine &line = item->linePtr[i];
            // Takes the first line whose bottom is at or below y. When y is below the last line no
            // line matches, and the index stays at numChars.
            if (line.y2 >= y) {
                int dummy;
                *indexPtr = int(line.firstChar - item->text) +
                            VekMeasureChars(item->fontPtr, line.firstChar, line.numChars,
                                            line.x, x, line.x, 0, &dummy);
                break;
            }
        }
        break;
    }
    default: {
        int value;
        // Numbers outside the text are moved to its ends rather than refused: with 5 characters, 9
        // gives 5 and -3 gives 0.
        if (Kel_GetInt(interp, string, &value) == KEL_OK) {
            *indexPtr = value < 0 ? 0 : value > item->numChars ? item->numChars : value;
            good = true;
        }
        break;
    }
    }
    if (!good) {
        // Drops the message that Kel_GetInt may have left, so that each bad index reads alike.
        Kel_ResetResult(interp);
        KelAppendMessage(interp, "bad index \"", string, "\"", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

void TextItemSetCursor(Vek_Canvas, Vek_Item *itemPtr, int index)
{
    TextItem *item = AsTextItem(itemPtr);
    // No new layout is needed, since the cursor's position has no effect on where the lines lie.
    item->insertPos = index < 0 ? 0 : index > item->numChars ? item->numChars : index;
}

// Copies up to maxBytes bytes of the selected text from offset on.
int TextItemGetSelection(Vek_Canvas, Vek_Item *itemPtr, int offset, char *buffer, int maxBytes)
{
    TextItem *item = AsTextItem(itemPtr);
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    const int start = info->selectFirst + offset;
    // With a selection of 2 to 6 and an offset of 3, start is 5 and 2 characters are left, so a
    // long selection can be fetched in several calls.
    int count = info->selectLast + 1 - info->selectFirst - offset;
    // selectLast can equal numChars, one past the last character, and there is no byte to copy for
    // that place.
    if (info->selectLast == item->numChars) {
        count--;
    }
    if (count > maxBytes) {
        count = maxBytes;
    }
    // Keeps the copy within the text. An offset past the end makes the count 0 or negative, and
    // the function returns 0 without touching the buffer.
    if (start < 0 || count > item->numChars - start) {
        count = start < 0 ? 0 : item->numChars - start;
    }
    if (count <= 0) {
        return 0;
    }
    memcpy(buffer, item->text + start, size_t(count));
    // The zero comes after the counted bytes, so the buffer needs room for maxBytes + 1.
    buffer[count] = '\0';
    return count;
}

// Replaces the text with a new one of the given bytes.
void SetText(TextItem *item, const std::string &text)
{
    // The old text is freed before the new one is copied, so callers build the new text in a
    // std::string of its own first. Until they run TextItemLayout, the lines still point into the
    // freed block.
    Kel_Free(item->text);
    item->text = static_cast<char *>(Kel_Alloc(text.size() + 1));
    memcpy(item->text, text.c_str(), text.size() + 1);
    item->numChars = int(text.size());
}

void TextItemInsert(Vek_Canvas canvas, Vek_Item *itemPtr, int beforeThis, char *string)
{
    TextItem *item = AsTextItem(itemPtr);
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    const size_t inserted = strlen(string);
    if (inserted == 0) {
        return;
    }
    const int length = inserted > size_t(INT_MAX / 2) ? INT_MAX / 2 : int(inserted);
    if (beforeThis < 0) {
        beforeThis = 0;
    }
    if (beforeThis > item->numChars) {
        beforeThis = item->numChars;
    }
    std::string text(item->text != nullptr ? item->text : "", size_t(item->numChars));
    text.insert(size_t(beforeThis), string, size_t(length));
    SetText(item, text);
    if (info->selItem == itemPtr) {
        // Indices at or after the insertion point move along. Two characters inserted at 3 turn a
        // selection of 3 to 5 into 5 to 7, leaving the new text out; inserted at 4, they give 3 to
        // 7 and the new text becomes part of the selection.
        if (info->selectFirst >= beforeThis) {
            info->selectFirst += length;
        }
        if (info->selectLast >= beforeThis) {
            info->selectLast += length;
        }
        if (info->anchorItem == itemPtr && info->selectAnchor >= beforeThis) {
            info->selectAnchor += length;
        }
    }
    // A cursor exactly at the insertion point moves too, so text inserted repeatedly at the cursor
    // comes out in order.
    if (item->insertPos >= beforeThis) {
        item->insertPos += length;
    }
    TextItemLayout(canvas, item);
}

void TextItemDeleteChars(Vek_Canvas canvas, Vek_Item *itemPtr, int first, int last)
{
    TextItem *item = AsTextItem(itemPtr);
    Vek_CanvasTextInfo *info = item->textInfoPtr;
    if (first < 0) {
        first = 0;
    }
    if (last >= item->numChars) {
        last = item->numChars - 1;
    }
    // An item without text has last -1 by now and leaves here, so item->text is not null below.
    if (first > last) {
        return;
    }
    const int count = last + 1 - first;
    std::string text(item->text, size_t(item->numChars));
    text.erase(size_t(first), size_t(count));
    SetText(item, text);
    if (info->selItem == itemPtr) {
        // Deleting 2 to 4 takes 3 characters out. A selection of 3 to 6 becomes 2 to 3, which are
        // the characters formerly at 5 and 6; the start would have fallen to 0 and is held at
        // first.
        if (info->selectFirst > first) {
            info->selectFirst -= count;
            if (info->selectFirst < first) {
                info->selectFirst = first;
            }
        }
        if (info->selectLast >= first) {
            info->selectLast -= count;
            // A selection that ended inside the deleted range now ends just before it, at first -
            // 1.
            if (info->selectLast < first - 1) {
                info->selectLast = first - 1;
            }
        }
        // The ends cross when the whole selection was deleted: with 2 to 4 gone, a selection of 3
        // to 3 becomes 2 to 1, and the item gives it up.
        if (info->selectFirst > info->selectLast) {
            info->selItem = nullptr;
        }
        if (info->anchorItem == itemPtr && info->selectAnchor > first) {
            info->selectAnchor -= count;
            if (info->selectAnchor < first) {
                info->selectAnchor = first;
            }
        }
    }
    // A cursor behind the deleted range moves back by count; one that stood inside it lands on
    // first.
    if (item->insertPos > first) {
        item->insertPos -= count;
        if (item->insertPos < first) {
            item->insertPos = first;
        }
    }
    TextItemLayout(canvas, item);
}

// One line as a PostScript string: parentheses, backslashes and bytes
// outside printable ASCII as octal escapes.
std::string PsString(const char *chars, int count)
{
    std::string out = "(";
    for (int i = 0; i < count; i++) {
        const unsigned char c = (unsigned char)chars[i];
        if (c == '(' || c == ')' || c == '\\' || c < 0x20 || c > 0x7e) {
            char escape[8];
            // Three digits are always written, so a digit that follows in the text cannot be read
            // as part of the escape: "(1" becomes \0501.
            snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    out += ")";
    return out;
}

int TextItemToPostscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *itemPtr, int)
{
    TextItem *item = AsTextItem(itemPtr);
    // Matches the display: without a colour or a font there is nothing to draw, which is no error.
    if (item->color == nullptr || item->fontPtr == nullptr) {
        return KEL_OK;
    }
    if (Vek_CanvasPsFont(interp, canvas, item->fontPtr) != KEL_OK ||
        Vek_CanvasPsColor(interp, canvas, item->color) != KEL_OK) {
        return KEL_ERROR;
    }
    char buffer[200];
    // The screen font's ascent, where the prolog puts each line's baseline
    // below its top: the printed font's would place it elsewhere.
    snprintf(buffer, sizeof buffer, "/VekTextAscent %d def\n", item->fontPtr->ascent);
    VekCanvasPsText(interp, canvas, buffer);
    // Written only for stippled text; the last operand of DrawText below says whether it applies.
    if (item->stipple != None) {
        VekCanvasPsText(interp, canvas, "/StippleText {\n    ");
        Vek_CanvasPsStipple(interp, canvas, item->stipple);
        VekCanvasPsText(interp, canvas, "} bind def\n");
    }
    snprintf(buffer, sizeof buffer, "%.15g %.15g [\n", item->x, Vek_CanvasPsY(canvas, item->y));
    // Collected in a string, because the number and length of the lines have no limit that would
    // fit the buffer.
    std::string out = buffer;
    // Each line with its width on the screen, which the prolog spreads it
    // to: the printed fonts are not the screen's, and their widths differ.
    for (int i = 0; i < item->numLines; i++) {
        const TextItemLine &line = item->linePtr[i];
        out += "    ";
        out += PsString(line.firstChar, line.numChars);
        out += ' ';
        // The layout set x2 to x plus the measured width, so the difference is that width again,
        // without the left bearing that x1 includes.
        out += std::to_string(line.x2 - line.x);
        out += '\n';
    }
    VekCanvasPsText(interp, canvas, out.c_str());
    // Both tables are indexed by the anchor's numeric value, so their order has to follow that of
    // the VEK_ANCHOR constants. They hold nine entries each, which is why a value outside 0 to 8
    // is replaced by the centre below.
    static const char *const xOffsets[] = {"-0.5", "-1", "-1", "-1", "-0.5",
                                           "0",    "0",  "0",  "-0.5"};
    static const char *const yOffsets[] = {"0", "0", "0.5", "1", "1", "1", "0.5", "0", "0.5"};
    const int anchor = item->anchor >= 0 && item->anchor <= 8 ? item->anchor : VEK_ANCHOR_CENTER;
    const char *justify = item->justify == VEK_JUSTIFY_CENTER  ? "0.5"
                          : item->justify == VEK_JUSTIFY_RIGHT ? "1"
                                                               : "0";
    snprintf(buffer, sizeof buffer, "] %d %s %s %s %s DrawText\n", LineHeight(item),
             xOffsets[anchor], yOffsets[anchor], justify,
             item->stipple != None ? "true" : "false");
    VekCanvasPsText(interp, canvas, buffer);
    return KEL_OK;
}

}  // namespace

// Tells whether the text could grow by more bytes and still have a length that KelLengthFits
// accepts. The item must be a text item, since the cast does not check its type.
bool VekCanvasTextItemRoom(Vek_Item *itemPtr, size_t more)
{
    return KelLengthFits(static_cast<size_t>(AsTextItem(itemPtr)->numChars) + more);
}

// The entries are matched by position, so their order must follow the members of Vek_ItemType. The
// size is that of the whole TextItem, not of its header, because TextItemCreate fills all of it in
// through the item pointer it is given.
Vek_ItemType vekTextType = {
    "text",
    int(sizeof(TextItem)),
    TextItemCreate,
    configSpecs,
    TextItemConfigure,
    TextItemCoords,
    TextItemDelete,
    TextItemDisplay,
    0,
    TextItemToPoint,
    TextItemToArea,
    TextItemToPostscript,
    TextItemScale,
    TextItemMove,
    TextItemGetIndex,
    TextItemSetCursor,
    TextItemGetSelection,
    TextItemInsert,
    TextItemDeleteChars,
    nullptr,
};
