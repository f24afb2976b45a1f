// Multi-line text in a font of the font cache: lines end at newlines and,
// given a wrap length, at the last word that fits; one space (a newline
// included) after each line belongs to no line.  The size such text needs,
// and drawing it justified in a column, with one character underlined.
#include "vekResource.h"

#include <cctype>
#include <climits>

namespace {

// The characters of the line that starts at p and its width, for a column
// maxX pels wide.
int MeasureLine(XFontStruct *fontStructPtr, const char *p, const char *end, int maxX, int *width)
{
    return VekMeasureChars(fontStructPtr, p, static_cast<int>(end - p), 0, maxX, 0,
                           VEK_MEASURE_WHOLE_WORDS | VEK_MEASURE_AT_LEAST_ONE, width);
}

// True when one space character follows a line at p (before end): it is
// skipped.
bool SpaceFollows(const char *p, const char *end)
{
    return p < end && isspace(static_cast<unsigned char>(*p));
}

}  // namespace

extern "C" {

// The width (widest line) and height (lines x line height) of numChars
// characters of string broken into lines, wrapped at wrapLength pels when
// that is greater than 0.  A text ending in a newline has an empty last
// line; an empty text is one line of width 0.
void VekComputeTextGeometry(XFontStruct *fontStructPtr, const char *string, int numChars,
                            int wrapLength, int *widthPtr, int *heightPtr)
{
    const int maxX = wrapLength > 0 ? wrapLength : INT_MAX;
    const char *p = string;
    const char *end = string + (numChars > 0 ? numChars : 0);
    int widest = 0;
    long lines = 0;
    while (true) {
        int width;
        p += MeasureLine(fontStructPtr, p, end, maxX, &width);
        widest = width > widest ? width : widest;
        lines++;
        if (p >= end) {
            break;
        }
        if (SpaceFollows(p, end)) {
            p++;
        }
    }
    long height = lines * (fontStructPtr->ascent + fontStructPtr->descent);
    *widthPtr = widest;
    *heightPtr = height > INT_MAX ? INT_MAX : static_cast<int>(height);
}

// Draws numChars characters of string as lines in a column length pels
// wide whose top is at y: each line wrapped and justified (VEK_JUSTIFY_*)
// in the column, tab stops counted from the line's start, and the
// character of index underline (when in the text) underlined.
void VekDisplayText(Display *display, Drawable drawable, XFontStruct *fontStructPtr,
                    const char *string, int numChars, int x, int y, int length, int justify,
                    int underline, GC gc)
{
    const int lineHeight = fontStructPtr->ascent + fontStructPtr->descent;
    const char *p = string;
    const char *end = string + (numChars > 0 ? numChars : 0);
    long baseline = long(y) + fontStructPtr->ascent;
    while (true) {
        int lineWidth;
        int count = MeasureLine(fontStructPtr, p, end, length, &lineWidth);
        long lineX = x;
        if (justify == VEK_JUSTIFY_RIGHT) {
            lineX += long(length) - lineWidth;
        } else if (justify == VEK_JUSTIFY_CENTER) {
            lineX += (long(length) - lineWidth) / 2;
        }
        int drawX = static_cast<int>(lineX < INT_MIN ? INT_MIN : lineX > INT_MAX ? INT_MAX : lineX);
        int drawY = static_cast<int>(baseline > INT_MAX ? INT_MAX : baseline);
        VekDisplayChars(display, drawable, gc, fontStructPtr, p, count, drawX, drawY, drawX, 0);
        if (underline >= 0 && underline < count) {
            VekUnderlineChars(display, drawable, gc, fontStructPtr, p, drawX, drawY, drawX, 0,
                              underline, underline);
        }
        p += count;
        // Counted down to the following lines; one that is negative stays
        // so (an index of INT_MIN must not wrap).
        underline = underline < 0 ? -1 : underline - count;
        baseline += lineHeight;
        if (p >= end) {
            break;
        }
        if (SpaceFollows(p, end)) {
            p++;
            underline = underline < 0 ? -1 : underline - 1;
        }
    }
}

}  // extern "C"
