// Tab stops of a display line: where the text after a tab goes (left,
// right, centre or numeric alignment on the stop) and how much room a tab
// takes before the text after it is known.
#include "vekTextDisp.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// The widget font's default stop after x: the next multiple of its tab
// width, measured with tabs honoured.
int DefaultStop(VekText *widget, int x)
{
    int next;
    VekMeasureChars(widget->fontPtr, "\t", 1, x, INT_MAX, 0, 0, &next);
    return next;
}

// Position and alignment of tab number n of a line at x (stops beyond the
// last repeat its distance from the one before).
void TabStop(VekText *widget, const VekTextTabArray *tabs, int n, int x, int *stopPtr,
             int *alignPtr)
{
    if (tabs == nullptr || tabs->numTabs == 0) {
        *stopPtr = DefaultStop(widget, x);
        *alignPtr = VEK_TEXT_TAB_LEFT;
    } else if (n < tabs->numTabs) {
        *stopPtr = tabs->tabs[n].location;
        *alignPtr = tabs->tabs[n].alignment;
    } else {
        const VekTextTab &last = tabs->tabs[tabs->numTabs - 1];
        const long long prev = tabs->numTabs > 1 ? tabs->tabs[tabs->numTabs - 2].location : 0;
        const long long stop =
            last.location + static_cast<long long>(n - (tabs->numTabs - 1)) * (last.location - prev);
        *stopPtr = static_cast<int>(std::clamp<long long>(stop, INT_MIN / 2, INT_MAX / 2));
        *alignPtr = last.alignment;
    }
}

// The width of one space in the widget's font: the least a tab moves.
int SpaceWidth(VekText *widget)
{
    return XTextWidth(widget->fontPtr, " ", 1);
}

// The x of the decimal point of the characters after the tab chunk, or
// INT_MIN when they have none: the last "." or "," before the first other
// character following a digit, else that character.
int DecimalPointX(VekTextChunk *tabChunk)
{
    bool gotDigit = false;
    VekTextChunk *pointChunk = nullptr;
    int point = 0;
    for (VekTextChunk *c = tabChunk->next; c != nullptr; c = c->next) {
        if (c->displayProc != CharDisplayProc) {
            continue;
        }
        auto *ci = static_cast<VekTextCharInfo *>(c->clientData);
        for (int i = 0; i < ci->numChars; i++) {
            const unsigned char ch = static_cast<unsigned char>(VekTextCharInfoChars(ci)[i]);
            if (isdigit(ch)) {
                gotDigit = true;
            } else if (ch == '.' || ch == ',') {
                pointChunk = c;
                point = i;
            } else if (gotDigit) {
                if (pointChunk == nullptr) {
                    pointChunk = c;
                    point = i;
                }
                goto found;
            }
        }
    }
found:
    if (pointChunk == nullptr) {
        return INT_MIN;
    }
    auto *ci = static_cast<VekTextCharInfo *>(pointChunk->clientData);
    int x;
    VekMeasureChars(pointChunk->style->values->fontPtr, VekTextCharInfoChars(ci), point,
                    pointChunk->x, INT_MAX, 0, VEK_MEASURE_IGNORE_TABS, &x);
    return x;
}

}  // namespace

// Moves the chunks after the tab chunk to their place for tab number n;
// the tab chunk widens over the gap so its background covers it.
void PlaceAfterTab(VekText *widget, VekTextTabArray *tabArray, int tabNumber,
                   VekTextChunk *tabChunk)
{
    VekTextChunk *after = tabChunk->next;
    if (after == nullptr) {
        return;
    }
    const int x0 = after->x;
    long long width = 0;
    for (VekTextChunk *c = after; c != nullptr; c = c->next) {
        width += c->width;
    }
    const int w = static_cast<int>(std::min<long long>(width, INT_MAX / 2));
    int stop, align;
    TabStop(widget, tabArray, tabNumber, x0, &stop, &align);
    long long start;
    if (align == VEK_TEXT_TAB_LEFT) {
        start = stop;
    } else if (align == VEK_TEXT_TAB_CENTER) {
        start = static_cast<long long>(stop) - w / 2;
    } else if (align == VEK_TEXT_TAB_NUMERIC && DecimalPointX(tabChunk) != INT_MIN) {
        start = stop - static_cast<long long>(DecimalPointX(tabChunk) - x0);
    } else {
        start = static_cast<long long>(stop) - w;
    }
    const int shift = static_cast<int>(
        std::clamp<long long>(start - x0, SpaceWidth(widget), INT_MAX / 4));
    for (VekTextChunk *c = after; c != nullptr; c = c->next) {
        c->x += shift;
    }
    tabChunk->width += shift;
}

// The room tab number n at x will take before the text after it is laid
// out, so that the text before the next stop wraps in time.
int EstimateTabWidth(VekText *widget, VekTextTabArray *tabArray, int tabNumber, int x, int maxX)
{
    if (tabArray == nullptr || tabArray->numTabs == 0) {
        return DefaultStop(widget, x) - x;
    }
    int stop, align;
    TabStop(widget, tabArray, tabNumber, x, &stop, &align);
    long long room;
    if (align == VEK_TEXT_TAB_CENTER) {
        room = static_cast<long long>(maxX) - stop >= static_cast<long long>(stop) - x
                   ? 0
                   : (static_cast<long long>(maxX) - x) - 2 * (static_cast<long long>(maxX) - stop);
    } else if (align == VEK_TEXT_TAB_RIGHT) {
        room = 0;
    } else {
        room = stop > x ? static_cast<long long>(stop) - x : 0;
    }
    return static_cast<int>(std::clamp<long long>(room, SpaceWidth(widget), INT_MAX / 4));
}
