// The view of a text: the top index set directly or so that an index is
// visible, scrolling by display lines and pages, the see, xview, yview and
// scan subcommands.  Measuring upward lays out only the display lines it
// needs and frees them at once.
#include "vekTextDisp.h"

#include "vekWidgetUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Every change of the top index is scheduled with both flags; purely horizontal moves pass
// DINFO_OUT_OF_DATE alone.
constexpr int kViewChanged = DINFO_OUT_OF_DATE | DINFO_REPICK_NEEDED;

// An index on the final empty line moved back onto the last newline.
void OffFinalLine(VekTextIndex *index)
{
    if (VekBTreeNextLine(index->line) == nullptr) {
        VekTextIndexBackChars(index, 1, index);
    }
}

// True when index lies on the text's final empty line.
bool OnFinalLine(const VekTextIndex &index)
{
    return VekBTreeNextLine(index.line) == nullptr;
}

// Clamps a double into the int range before it becomes a count.
int ToInt(double value)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // The cast drops the fraction, so callers that want the nearest whole number add 0.5 first.
    return value >= INT_MAX ? INT_MAX : value <= INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The sum a + b held within the int range.
int AddClamped(long long a, long long b)
{
    const long long sum = a + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// The vertical scroll by pages: n pages of the text area less two lines.
void ScrollPages(VekText *widget, int n)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    const int h = VekTextLineHeight(widget);
    // With y 5, maxY 205 and h 20 a page is 160 pixels. In an area less than two lines high it is
    // negative, which both branches have to cope with.
    const long long page = static_cast<long long>(dInfo->maxY) - 2 * h - dInfo->y;
    if (n < 0) {
        // BackUpByPixels measures from the bottom of the top line, so h is added to count from its
        // top. With a page of 160 and lines of 20, p is 180: the top line and the eight above it
        // fit, and the view moves up eight lines.
        const long long p = page * -static_cast<long long>(n) + h;
        VekTextIndex newTop;
        BackUpByPixels(widget, &widget->topIndex, static_cast<int>(std::min<long long>(p, INT_MAX)),
                       &newTop);
        // The page was too small to pass even one line, or the view is already at the start.
        // Moving by one display line keeps page scrolling from getting stuck, and that call
        // schedules the redisplay itself.
        if (VekTextIndexCmp(&newTop, &widget->topIndex) == 0) {
            ScrollDisplayLines(widget, -1);
            return;
        }
        widget->topIndex = newTop;
    } else {
        long long p = page * n;
        // The test comes after the body, so a page of zero or fewer pixels still advances by one
        // line.
        do {
            DLine *dl = LayoutDLine(widget, &widget->topIndex);
            p -= dl->height;
            VekTextIndex next;
            VekTextIndexForwChars(&widget->topIndex, dl->count, &next);
            DiscardDLines(widget, dl, nullptr, 0);
            // Stopping before the assignment keeps the top on the last display line that holds
            // text, never on the final empty line.
            if (OnFinalLine(next)) {
                break;
            }
            widget->topIndex = next;
        } while (p > 0);
    }
    VekTextScheduleRedisplay(widget, kViewChanged);
}

// The top at the start of line lineNumber (counted from 0, clamped).
void SetTopLine(VekText *widget, int lineNumber)
{
    VekTextIndex index;
    VekTextMakeIndex(widget->tree, lineNumber, 0, &index);
    VekTextSetYView(widget, &index, 0);
}

// "yview moveto": the fraction of the text's lines, then of the line's
// characters.
void MoveToFraction(VekText *widget, double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int numLines = VekBTreeNumLines(widget->tree);
    const double v = fraction * numLines;
    const int lineNumber = ToInt(v);
    VekTextIndex index;
    VekTextMakeIndex(widget->tree, lineNumber, 0, &index);
    const int k = VekBTreeCharsInLine(index.line);
    const int ch = ToInt((v - lineNumber) * k + 0.5);
    // Rounding can reach the line's end: a share of 0.9 of 4 characters gives 4, which means the
    // start of the next line. Without a next line the index stays at offset 0.
    if (ch >= k) {
        VekTextLine *next = VekBTreeNextLine(index.line);
        if (next != nullptr) {
            index.line = next;
        }
    } else {
        index.offset = ch;
    }
    VekTextSetYView(widget, &index, 0);
}

}  // namespace

// The start of the display line lying distance pixels above the bottom of
// src's display line (distance 0: src's own display line).
void BackUpByPixels(VekText *widget, const VekTextIndex *src, int distance, VekTextIndex *dst)
{
    VekTextLine *line = src->line;
    // The layout of src's own line stops just past src, so the last display line returned is the
    // one holding it. Lines further up are laid out whole, with -1.
    int stopOffset = src->offset + 1;
    VekTextIndex candidate{};
    bool haveCandidate = false;
    for (;;) {
        std::vector<DLine *> lines = LayoutTextLine(widget, line, stopOffset);
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; i--) {
            distance -= lines[i]->height;
            // The first display line that no longer fits ends the walk, and the one below it, the
            // last that fitted, is the answer. With distance 50 and lines of 20 the rest runs 30,
            // 10, -10, giving the third line counted from src's own. If not even src's line fits,
            // it is returned all the same.
            if (distance < 0) {
                *dst = haveCandidate ? candidate : lines[i]->index;
                FreeMeasuredLines(widget, lines);
                return;
            }
            // The index is copied by value because the measured lines are freed before the next
            // text line is laid out.
            candidate = lines[i]->index;
            haveCandidate = true;
        }
        FreeMeasuredLines(widget, lines);
        VekTextLine *prev = VekBTreePreviousLine(line);
        if (prev == nullptr) {
            // The text ran out before the distance did, so the result is its very start.
            VekTextMakeIndex(widget->tree, 0, 0, dst);
            return;
        }
        line = prev;
        stopOffset = -1;
    }
}

// Moves the top of the view by n display lines (negative: up).
void ScrollDisplayLines(VekText *widget, int n)
{
    if (n < 0) {
        // Widened before negating, since the negative of INT_MIN does not fit an int.
        const long long wanted = -static_cast<long long>(n);
        long long above = 0;
        VekTextLine *line = widget->topIndex.line;
        int stopOffset = widget->topIndex.offset + 1;
        bool own = true;
        for (;;) {
            std::vector<DLine *> lines = LayoutTextLine(widget, line, stopOffset);
            int i = static_cast<int>(lines.size()) - 1;
            if (own) {
                // Only the first pass ends with the display line holding the top; counting it
                // would make every upward scroll one line short.
                i--; // the top line itself
            }
            for (; i >= 0; i--) {
                if (++above == wanted) {
                    widget->topIndex = lines[i]->index;
                    break;
                }
            }
            FreeMeasuredLines(widget, lines);
            // The break above leaves only the inner loop, so the outer one needs its own test,
            // made after the measured lines are freed.
            if (above == wanted) {
                break;
            }
            VekTextLine *prev = VekBTreePreviousLine(line);
            if (prev == nullptr) {
                VekTextMakeIndex(widget->tree, 0, 0, &widget->topIndex);
                break;
            }
            line = prev;
            stopOffset = -1;
            own = false;
        }
    } else {
        for (int i = 0; i < n; i++) {
            DLine *dl = LayoutDLine(widget, &widget->topIndex);
            VekTextIndex next;
            // The count of characters in the display line leads to the start of the next one, so
            // the top stays on a display line start.
            VekTextIndexForwChars(&widget->topIndex, dl->count, &next);
            DiscardDLines(widget, dl, nullptr, 0);
            if (OnFinalLine(next)) {
                break;
            }
            widget->topIndex = next;
        }
    }
    VekTextScheduleRedisplay(widget, kViewChanged);
}

// Sets the top of the view so that index shows: at once at the top
// (pickPlace 0), or, with pickPlace, only when it is not fully visible:
// as the top or bottom line when it is near the view, else centred.
void VekTextSetYView(VekText *widget, VekTextIndex *indexPtr, int pickPlace)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    // Work on a copy, so that stepping off the final line does not alter the caller's index.
    VekTextIndex index = *indexPtr;
    OffFinalLine(&index);
    if (!pickPlace) {
        // Offset 0 always starts a display line, so nothing needs measuring. Any other offset may
        // lie inside a wrapped line, whose start is found with distance 0.
        if (index.offset == 0) {
            widget->topIndex = index;
        } else {
            BackUpByPixels(widget, &index, 0, &widget->topIndex);
        }
        VekTextScheduleRedisplay(widget, kViewChanged);
        return;
    }

    // The cached display lines must match the text before they are searched and their positions
    // compared.
    VekTextUpdateIfNeeded(widget);
    DLine *dl = FindDLine(dInfo->dLines, &index);
    // A line cut off at the bottom counts as not visible and is handled like one below the view.
    if (dl != nullptr && dl->y + dl->height > dInfo->maxY) {
        dl = nullptr;
    }
    // The character is already in a fully visible line, so the view stays put and no redisplay is
    // scheduled.
    if (dl != nullptr && dl->index.line == index.line && dl->index.offset <= index.offset) {
        return;
    }
    const int h = VekTextLineHeight(widget);
    const int middle = (dInfo->y + dInfo->maxY + h) / 2;
    // A third of the area's height but at least three lines, plus h because distances start at the
    // bottom of a line. With y 5, maxY 205 and h 20 this is max(66, 60) + 20 = 86, and middle is
    // 115.
    const int nearBy = std::max((dInfo->maxY - dInfo->y) / 3, 3 * h) + h;
    VekTextIndex probe;
    // A line was found but starts after the index, so the index lies above the view. If backing up
    // from the top by nearBy reaches it, it becomes the top line; otherwise it is centred.
    if (dl != nullptr) {
        BackUpByPixels(widget, &widget->topIndex, nearBy, &probe);
        if (VekTextIndexCmp(&probe, &index) <= 0) {
            BackUpByPixels(widget, &index, 0, &widget->topIndex);
        } else {
            BackUpByPixels(widget, &index, middle, &widget->topIndex);
        }
    } else {
        BackUpByPixels(widget, &index, nearBy, &probe);
        // Here the index lies below the view. If going up from it by nearBy meets a cached line,
        // backing up by the full area height makes its line the last one that fits; otherwise it
        // is centred.
        if (FindDLine(dInfo->dLines, &probe) != nullptr) {
            BackUpByPixels(widget, &index, dInfo->maxY - dInfo->y, &widget->topIndex);
        } else {
            BackUpByPixels(widget, &index, middle, &widget->topIndex);
        }
    }
    VekTextScheduleRedisplay(widget, kViewChanged);
}

// "see index": scrolls the least needed to show the character.
int VekTextSeeCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return VekWrongArgs(interp, argv[0], " see index\"");
    }
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[2], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    OffFinalLine(&index);
    VekTextSetYView(widget, &index, 1);

    VekTextDInfo *dInfo = widget->dInfoPtr;
    // The vertical move was only scheduled, so the lines are laid out now; the horizontal part
    // needs the chunks of the new view.
    VekTextUpdateIfNeeded(widget);
    const int w = VekTextAreaWidth(widget);
    // Even the longest cached line is narrower than the area, so there is nothing to scroll
    // sideways.
    if (dInfo->maxLength < w) {
        return KEL_OK;
    }
    DLine *dl = FindDLine(dInfo->dLines, &index);
    if (dl == nullptr || dl->index.line != index.line || dl->index.offset > index.offset) {
        return KEL_OK;
    }
    int offset = index.offset - dl->index.offset;
    VekTextChunk *chunk = dl->chunks;
    // Turns the offset within the display line into one within a chunk: with chunks of 5 and 3
    // characters, offset 6 becomes offset 1 of the second.
    while (chunk != nullptr && offset >= chunk->numChars) {
        offset -= chunk->numChars;
        chunk = chunk->next;
    }
    if (chunk == nullptr || chunk->bboxProc == nullptr) {
        return KEL_OK;
    }
    int x, y, width, height;
    chunk->bboxProc(chunk, offset, dl->y + dl->spaceAbove,
                    dl->height - dl->spaceAbove - dl->spaceBelow, dl->baseline - dl->spaceAbove,
                    &x, &y, &width, &height);
    // The box's x does not include the horizontal scroll, so subtracting curPixelOffset gives the
    // distance from the left edge of the area.
    long long d = static_cast<long long>(x) - dInfo->curPixelOffset;
    const int third = w / 3;
    const long long c = widget->charWidth;
    bool centre = false;
    if (d < 0) {
        if (d < -third) {
            centre = true;
        } else {
            // Pixels are rounded up to whole character widths so that the character comes fully
            // into view: d of -20 with c of 8 moves 3 units left, not 2.
            dInfo->newCharOffset = AddClamped(dInfo->newCharOffset, -((c - d - 1) / c));
        }
    } else {
        // From here d is how far the character's right edge passes that of the area; zero or less
        // means it is already visible.
        d -= w - width;
        if (d <= 0) {
            return KEL_OK;
        }
        if (d > third) {
            centre = true;
        } else {
            dInfo->newCharOffset = AddClamped(dInfo->newCharOffset, (d + c - 1) / c);
        }
    }
    if (centre) {
        dInfo->newCharOffset = static_cast<int>((static_cast<long long>(x) - w / 2) / c);
    }
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE);
    return KEL_OK;
}

// "xview ?moveto fraction | scroll n units|pages?".
int VekTextXviewCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    // Brings maxLength up to date, which both the reported fractions and "moveto" depend on.
    VekTextUpdateIfNeeded(widget);
    if (argc == 2) {
        ReportXView(interp, widget, 0);
        return KEL_OK;
    }
    double fraction;
    int count;
    switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
    case VEK_SCROLL_ERROR:
        return KEL_ERROR;
    case VEK_SCROLL_MOVETO:
        fraction = std::clamp(fraction, 0.0, 1.0);
        // Offsets are kept in units of charWidth, rounded to the nearest: fraction 0.25 of 800
        // pixels at 8 per character gives 25.
        dInfo->newCharOffset = ToInt(fraction * dInfo->maxLength / widget->charWidth + 0.5);
        break;
    case VEK_SCROLL_PAGES: {
        // Two characters of the old view stay visible: 300 pixels at 8 each make 37 characters and
        // a page of 35. The minimum of 1 keeps narrow widgets scrolling.
        const int perPage = std::max(VekTextAreaWidth(widget) / widget->charWidth - 2, 1);
        dInfo->newCharOffset =
            AddClamped(dInfo->newCharOffset, static_cast<long long>(count) * perPage);
        break;
    }
    default:
        dInfo->newCharOffset = AddClamped(dInfo->newCharOffset, count);
        break;
    }
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE);
    return KEL_OK;
}

// "yview ?-pickplace? lineNum|index" or "yview moveto|scroll ...".
int VekTextYviewCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    VekTextUpdateIfNeeded(widget);
    if (argc == 2) {
        ReportYView(interp, widget, 0);
        return KEL_OK;
    }
    int pickPlace = 0;
    const size_t len = strlen(argv[2]);
    // Abbreviations down to "-p" are accepted. A negative number such as "-5" does not match and
    // goes on to be read as a line number.
    if (argv[2][0] == '-' && len >= 2 && strncmp(argv[2], "-pickplace", len) == 0) {
        pickPlace = 1;
        if (argc != 4) {
            return VekWrongArgs(interp, argv[0], " yview -pickplace lineNum|index\"");
        }
    }
    if (argc == 3 || pickPlace) {
        const char *word = argv[argc - 1];
        int lineNumber;
        // A plain integer is tried first and goes through SetTopLine, which puts the line at the
        // top even when -pickplace was given.
        if (Kel_GetInt(interp, word, &lineNumber) == KEL_OK) {
            SetTopLine(widget, lineNumber);
            return KEL_OK;
        }
        // Clears the message left by the failed integer conversion before the word is tried as an
        // index.
        Kel_ResetResult(interp);
        VekTextIndex index;
        if (VekTextGetIndex(interp, widget, word, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        VekTextSetYView(widget, &index, pickPlace);
        return KEL_OK;
    }
    double fraction;
    int count;
    switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
    case VEK_SCROLL_ERROR:
        return KEL_ERROR;
    case VEK_SCROLL_MOVETO:
        MoveToFraction(widget, fraction);
        break;
    case VEK_SCROLL_PAGES:
        ScrollPages(widget, count);
        break;
    default:
        ScrollDisplayLines(widget, count);
        break;
    }
    return KEL_OK;
}

// "scan mark|dragto x y": dragging moves the view ten times as fast as the
// pointer, in whole characters and display lines.
int VekTextScanCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    VekTextDInfo *dInfo = widget->dInfoPtr;
    if (argc != 5) {
        return VekWrongArgs(interp, argv[0], " scan mark|dragto x y\"");
    }
    int x, y;
    if (Kel_GetInt(interp, argv[3], &x) != KEL_OK || Kel_GetInt(interp, argv[4], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    const size_t len = strlen(argv[2]);
    // Checking the first letter also rules out an empty word, which strncmp with length 0 would
    // accept as a match.
    if (argv[2][0] == 'd' && strncmp(argv[2], "dragto", len) == 0) {
        const long long c = widget->charWidth;
        // Computed from the mark rather than the previous drag, so rounding does not build up.
        // With the mark at x 100, the pointer at 92 and c of 8, the view moves 80 / 8 = 10
        // characters right.
        long long newChar =
            dInfo->scanMarkChar + (10 * (static_cast<long long>(dInfo->scanMarkX) - x)) / c;
        const long long limit =
            (static_cast<long long>(dInfo->maxLength) - VekTextAreaWidth(widget) + c - 1) / c + 1;
        // At either end the mark moves to the pointer, so that dragging back takes effect at once
        // instead of first undoing the overshoot.
        if (newChar < 0) {
            newChar = 0;
            dInfo->scanMarkChar = 0;
            dInfo->scanMarkX = x;
        } else if (newChar > limit) {
            newChar = limit;
            dInfo->scanMarkChar = static_cast<int>(limit);
            dInfo->scanMarkX = x;
        }
        dInfo->newCharOffset = static_cast<int>(newChar);

        const long long h = VekTextLineHeight(widget) > 0 ? VekTextLineHeight(widget) : 1;
        // The total is counted from the mark, and only its difference from what was already
        // scrolled is applied. With h 20 and a drag from y 100 to 90 the total is 5; if 3 lines
        // were done before, 2 more follow.
        const int total = ToInt(static_cast<double>(
            (10 * (static_cast<long long>(dInfo->scanMarkY) - y)) / h));
        if (total != dInfo->scanTotalScroll) {
            const VekTextIndex oldTop = widget->topIndex;
            ScrollDisplayLines(widget, AddClamped(total, -static_cast<long long>(dInfo->scanTotalScroll)));
            dInfo->scanTotalScroll = total;
            // The top did not move, so the drag has hit an end of the text; the vertical mark
            // restarts at the pointer.
            if (VekTextIndexCmp(&oldTop, &widget->topIndex) == 0) {
                dInfo->scanTotalScroll = 0;
                dInfo->scanMarkY = y;
            }
        }
    } else if (argv[2][0] == 'm' && strncmp(argv[2], "mark", len) == 0) {
        // Takes the requested offset rather than the displayed one, so a scroll still waiting for
        // redisplay is not lost.
        dInfo->scanMarkChar = dInfo->newCharOffset;
        dInfo->scanMarkX = x;
        // The total counts lines since scanMarkY was set, so the two have to be reset together.
        dInfo->scanTotalScroll = 0;
        dInfo->scanMarkY = y;
    } else {
        KelAppendMessage(interp, "bad scan option \"", argv[2], "\": must be mark or dragto",
                         static_cast<char *>(nullptr));
        return KEL_ERROR;
    }
    VekTextScheduleRedisplay(widget, DINFO_OUT_OF_DATE);
    return KEL_OK;
}
