// The message widget's layout and drawing.  Lines end at newlines and at
// the last whole word that fits the line width; the white space after a
// line, up to and including one newline, belongs to no line, and a newline
// met at the start of a line makes an empty line.  Without -width the
// width is searched for, halving the step each time, until the block's
// width-to-height ratio lies within a tenth of -aspect (or the step is
// below 3 pels).
#include "vekMessage.h"
#include "vekWidgetUtil.h"

#include <cctype>
#include <climits>

namespace {

// Calls line(start, count, width) for each line of the text laid out at
// lineWidth pels; an empty line has count 0.
template <typename Line>
void ForEachLine(const VekMessage *msgPtr, int lineWidth, Line line)
{
    const char *text = msgPtr->string != nullptr ? msgPtr->string : "";
    const char *p = text;
    const char *end = text + msgPtr->numChars;
    while (true) {
        if (p < end && *p == '\n') {
            line(p, 0, 0);
            p++;
            continue;
        }
        int width = 0;
        int count = VekMeasureChars(msgPtr->fontPtr, p, static_cast<int>(end - p), 0, lineWidth,
                                    0, VEK_MEASURE_WHOLE_WORDS | VEK_MEASURE_AT_LEAST_ONE, &width);
        line(p, count, width);
        p += count;
        if (p >= end) {
            return;
        }
        while (p < end && isspace(static_cast<unsigned char>(*p))) {
            if (*p++ == '\n') {
                break;
            }
        }
    }
}

// The height of a line of the widget's font.
int LineHeight(const VekMessage *msgPtr)
{
    return msgPtr->fontPtr->ascent + msgPtr->fontPtr->descent;
}

// The widest line and the number of lines at a line width.
void Measure(const VekMessage *msgPtr, int lineWidth, int *widestPtr, long *linesPtr)
{
    int widest = 0;
    long lines = 0;
    ForEachLine(msgPtr, lineWidth, [&](const char *, int, int width) {
        widest = width > widest ? width : widest;
        lines++;
    });
    *widestPtr = widest;
    *linesPtr = lines;
}

// A long brought into the range of int.
int Clamp(long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Where a block of size along an extent starts: before (< 0), centred or
// after (> 0), inside inset and pad.
long Place(int where, int extent, int inset, int pad, int size)
{
    if (where < 0) {
        return long(inset) + pad;
    }
    if (where == 0) {
        return (long(extent) - size) / 2;
    }
    return long(extent) - inset - pad - size;
}

}  // namespace

extern "C" {

void VekMessageEventuallyRedraw(VekMessage *msgPtr)
{
    if (msgPtr->window != nullptr && Vek_IsMapped(msgPtr->window) &&
        !(msgPtr->flags & VEK_MESSAGE_REDRAW_PENDING)) {
        msgPtr->flags |= VEK_MESSAGE_REDRAW_PENDING;
        Kel_DoWhenIdle(VekMessageDisplay, msgPtr);
    }
}

// The search for a width: the ratio compared is of the whole widget, with
// its inset and pads; a height of 0 or less (possible with negative pads)
// counts as one pel, so the ratio never divides by zero.
void VekMessageComputeGeometry(VekMessage *msgPtr)
{
    const int inset = msgPtr->borderWidth + msgPtr->highlightWidth;
    msgPtr->inset = inset;
    const long tolerance = msgPtr->aspect / 10 < 5 ? 5 : msgPtr->aspect / 10;
    long width, step;
    if (msgPtr->width > 0) {
        width = msgPtr->width;
        step = 0;
    } else {
        width = WidthOfScreen(Vek_Screen(msgPtr->window)) / 2;
        step = WidthOfScreen(Vek_Screen(msgPtr->window)) / 4;
    }
    int widest;
    long lines;
    long height;
    while (true) {
        Measure(msgPtr, Clamp(width), &widest, &lines);
        height = lines * LineHeight(msgPtr) + 2L * inset + 2L * msgPtr->padY;
        if (step < 3) {
            break;
        }
        long ratio = (widest + 2L * inset + 2L * msgPtr->padX) * 100 / (height > 0 ? height : 1);
        if (ratio < msgPtr->aspect - tolerance) {
            width += step;
        } else if (ratio > msgPtr->aspect + tolerance) {
            width -= step;
        } else {
            break;
        }
        step /= 2;
    }
    msgPtr->msgWidth = widest;
    msgPtr->msgHeight = Clamp(lines * LineHeight(msgPtr));
    Vek_GeometryRequest(msgPtr->window, Clamp(widest + 2L * inset + 2L * msgPtr->padX),
                        Clamp(height));
    // A manager may place the window at once (a canvas window item), and
    // a binding of its ConfigureNotify may destroy the widget.
    if (msgPtr->window != nullptr) {
        Vek_SetInternalBorder(msgPtr->window, inset);
    }
}

// Idle time: the background, the lines (each justified within the block,
// the block placed by -anchor), the relief and the focus ring, drawn
// straight into the window.
void VekMessageDisplay(ClientData clientData)
{
    auto *msgPtr = static_cast<VekMessage *>(clientData);
    msgPtr->flags &= ~VEK_MESSAGE_REDRAW_PENDING;
    VekWindow *window = msgPtr->window;
    if (window == nullptr || !Vek_IsMapped(window)) {
        return;
    }
    Display *display = msgPtr->display;
    Drawable drawable = Vek_WindowId(window);
    const int W = Vek_Width(window), H = Vek_Height(window);
    Vek_Fill3DRectangle(window, drawable, msgPtr->border, 0, 0, W, H, 0, VEK_RELIEF_FLAT);

    XFontStruct *font = msgPtr->fontPtr;
    long baseline = Place(VekAnchorSide(msgPtr->anchor, 1), H, msgPtr->inset, msgPtr->padY,
                          msgPtr->msgHeight) +
                    font->ascent;
    const long blockX = Place(VekAnchorSide(msgPtr->anchor, 0), W, msgPtr->inset, msgPtr->padX,
                              msgPtr->msgWidth);
    ForEachLine(msgPtr, msgPtr->msgWidth, [&](const char *start, int count, int width) {
        long x = blockX;
        if (msgPtr->justify == VEK_JUSTIFY_CENTER) {
            x += (long(msgPtr->msgWidth) - width) / 2;
        } else if (msgPtr->justify == VEK_JUSTIFY_RIGHT) {
            x += long(msgPtr->msgWidth) - width;
        }
        if (count > 0 && baseline - font->ascent < H && baseline + font->descent > 0) {
            VekDisplayChars(display, drawable, msgPtr->textGC, font, start, count, Clamp(x),
                            Clamp(baseline), Clamp(x), 0);
        }
        baseline += LineHeight(msgPtr);
    });

    const int hw = msgPtr->highlightWidth;
    if (msgPtr->relief != VEK_RELIEF_FLAT) {
        Vek_Draw3DRectangle(window, drawable, msgPtr->border, hw, hw, W - 2 * hw, H - 2 * hw,
                            msgPtr->borderWidth, msgPtr->relief);
    }
    VekDrawFocusRing(window, drawable, hw, msgPtr->flags & VEK_MESSAGE_GOT_FOCUS,
                     msgPtr->highlightColorPtr, msgPtr->highlightBgColorPtr);
}

}  // extern "C"
