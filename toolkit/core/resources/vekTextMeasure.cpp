// One line of text in a font of the font cache: how many characters fit in
// a span (with word breaks, tabs and newlines), drawing them with tabs
// expanded and unprintable characters as backslash forms, and underlining
// a range of them.
#include "vekResource.h"

#include <cctype>
#include <climits>

namespace {

bool IsSpace(int c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// x advanced to the next tab stop: multiples of the tab width counted from
// tabOrigin.
long NextTabStop(long x, int tabWidth, int tabOrigin)
{
    long next = x + tabWidth;
    long rest = (next - tabOrigin) % tabWidth;
    if (rest < 0) {
        rest += tabWidth;
    }
    return next - rest;
}

// The backslash form of an unprintable code into buffer (room for 4):
// backslash and a letter for 7 to 13, else backslash, "x" and two
// lower-case hexadecimal digits.  Returns its length.
int BackslashForm(unsigned char c, char *buffer)
{
    static const char hex[] = "0123456789abcdef";
    buffer[0] = '\\';
    if (c >= 7 && c <= 13) {
        buffer[1] = "abtnvfr"[c - 7];
        return 2;
    }
    buffer[1] = 'x';
    buffer[2] = hex[c >> 4];
    buffer[3] = hex[c & 0xF];
    return 4;
}

// An x clamped into the int range of the drawing calls.
int ToInt(long x)
{
    return x < INT_MIN ? INT_MIN : x > INT_MAX ? INT_MAX : static_cast<int>(x);
}

}  // namespace

extern "C" {

// Counts the characters of source (at most maxChars) that fit between
// startX and maxX, and stores in *nextXPtr the x just after them.  flags
// (VEK_MEASURE_*): stop only at word breaks, take at least one character
// (or word), include the character that only partly fits, treat newlines
// as characters, give tabs no width.  A newline otherwise ends the span.
int VekMeasureChars(XFontStruct *fontStructPtr, const char *source, int maxChars, int startX,
                    int maxX, int tabOrigin, int flags, int *nextXPtr)
{
    VekFontInfo *info = VekFontInfoOf(fontStructPtr, "VekMeasureChars received unknown font argument");
    const char *p = source;
    int remaining = maxChars > 0 ? maxChars : 0;
    long curX = startX, newX = startX;
    const char *term = source; // the last word break
    long termX = 0;
    for (; remaining > 0; p++, remaining--) {
        unsigned char c = static_cast<unsigned char>(*p);
        int type = info->types[c];
        if (type == VEK_CHAR_NORMAL || type == VEK_CHAR_REPLACE) {
            newX = curX + info->widths[c];
        } else if (type == VEK_CHAR_TAB) {
            newX = (flags & VEK_MEASURE_IGNORE_TABS)
                       ? curX
                       : NextTabStop(curX, info->tabWidth, tabOrigin);
        } else if (type == VEK_CHAR_NEWLINE) {
            if (!(flags & VEK_MEASURE_NEWLINES_PLAIN)) {
                break;
            }
            newX = curX + info->widths[c];
        } else if (type == VEK_CHAR_SKIP) {
            newX = curX;
        } else {
            panic("Unknown type %d in VekMeasureChars", type);
        }
        if (newX > maxX) {
            break;
        }
        int following = remaining > 1 ? static_cast<unsigned char>(p[1]) : 0;
        if (following == 0 || IsSpace(following)) {
            term = p + 1;
            termX = newX;
        }
        curX = newX;
    }
    if ((flags & VEK_MEASURE_PARTIAL_OK) && remaining > 0 && curX < maxX) {
        // The character that did not fit (or the newline) is taken too.
        curX = newX;
        p++;
        remaining--;
    }
    if ((flags & VEK_MEASURE_AT_LEAST_ONE) && term == source && remaining > 0 &&
        !IsSpace(*source)) {
        term = p;
        termX = curX;
        if (term == source) {
            term++;
            termX = newX;
        }
    } else if (remaining == 0 || !(flags & VEK_MEASURE_WHOLE_WORDS)) {
        term = p;
        termX = curX;
    }
    *nextXPtr = ToInt(termX);
    return static_cast<int>(term - source);
}

// Draws numChars characters of string with the baseline at y from x: runs
// of plain characters at once, tabs as space to the next stop from
// tabOrigin, unprintable characters (and newlines when flags make them
// plain) as backslash forms; a newline otherwise starts a new line below.
void VekDisplayChars(Display *display, Drawable drawable, GC gc, XFontStruct *fontStructPtr,
                     const char *string, int numChars, int x, int y, int tabOrigin, int flags)
{
    VekFontInfo *info = VekFontInfoOf(fontStructPtr, "VekDisplayChars received unknown font argument");
    const char *run = string; // the first character of the run not yet drawn
    long runX = x, curX = x;
    const char *p = string;
    for (int remaining = numChars; remaining > 0; remaining--, p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        int type = info->types[c];
        if (type == VEK_CHAR_NORMAL) {
            curX += info->widths[c];
            continue;
        }
        if (p > run) {
            XDrawString(display, drawable, gc, ToInt(runX), y, run, static_cast<int>(p - run));
        }
        if (type == VEK_CHAR_TAB) {
            if (!(flags & VEK_MEASURE_IGNORE_TABS)) {
                curX = NextTabStop(curX, info->tabWidth, tabOrigin);
            }
        } else if (type == VEK_CHAR_REPLACE ||
                   (type == VEK_CHAR_NEWLINE && (flags & VEK_MEASURE_NEWLINES_PLAIN))) {
            // A plain newline has no width where the font cannot draw
            // backslash forms: it is then not drawn either.
            if (info->widths[c] > 0) {
                char form[4];
                XDrawString(display, drawable, gc, ToInt(curX), y, form, BackslashForm(c, form));
            }
            curX += info->widths[c];
        } else if (type == VEK_CHAR_NEWLINE) {
            y += fontStructPtr->ascent + fontStructPtr->descent;
            curX = x;
        } else if (type != VEK_CHAR_SKIP) {
            panic("Unknown type %d in VekDisplayChars", type);
        }
        run = p + 1;
        runX = curX;
    }
    if (p > run) {
        XDrawString(display, drawable, gc, ToInt(runX), y, run, static_cast<int>(p - run));
    }
}

// Underlines characters firstChar to lastChar of a line drawn at x, y:
// at the font's underline position and thickness where it gives them,
// else half its descent below the baseline and 2 pels thick.
void VekUnderlineChars(Display *display, Drawable drawable, GC gc, XFontStruct *fontStructPtr,
                       const char *string, int x, int y, int tabOrigin, int flags, int firstChar,
                       int lastChar)
{
    unsigned long value;
    long top = y;
    if (XGetFontProperty(fontStructPtr, XA_UNDERLINE_POSITION, &value)) {
        top += static_cast<long>(value);
    } else {
        top += fontStructPtr->max_bounds.descent / 2;
    }
    long thickness = 2;
    if (XGetFontProperty(fontStructPtr, XA_UNDERLINE_THICKNESS, &value)) {
        thickness = static_cast<long>(value);
    }
    int startX, endX;
    VekMeasureChars(fontStructPtr, string, firstChar, x, 1000000, tabOrigin, flags, &startX);
    VekMeasureChars(fontStructPtr, string + (firstChar > 0 ? firstChar : 0),
                    lastChar - firstChar + 1, startX, 1000000, tabOrigin, flags, &endX);
    if (endX > startX && thickness > 0) {
        XFillRectangle(display, drawable, gc, startX, ToInt(top),
                       static_cast<unsigned>(endX - startX), static_cast<unsigned>(thickness));
    }
}

}  // extern "C"
