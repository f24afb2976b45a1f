// Layout of the entry: the display text (the mask characters of -show, or
// the text itself), where its characters lie, which of them the view shows,
// and the size the entry asks for.
//
// Every measurement takes newlines as plain characters (shown as "\n") and
// counts tabs from the tab origin, so the x of a character is the same
// whether it is measured from character 0 at the tab origin or from any
// character before it at that character's x.  Measurements therefore start
// at the left end of the view where they can, and the cost of a change or a
// redraw grows with the characters in view, not with the text (apart from
// the width of the whole text, measured once per change).
#include "vekEntry.h"
#include "vekGeomManagers.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kPlain = VEK_MEASURE_NEWLINES_PLAIN;

// Measures count characters of the display text from index, starting at x
// and stopping before maxX; the number that fit, their end in *endXPtr.
int Measure(const VekEntry *entryPtr, int index, int count, int x, int maxX, int tabOrigin,
            int flags, int *endXPtr)
{
    return VekMeasureChars(entryPtr->fontPtr, VekEntryDisplayText(entryPtr) + index, count, x,
                           maxX, tabOrigin, flags | kPlain, endXPtr);
}

// The display string of -show: as many copies of its first character as
// the text has characters.
void MakeDisplayString(VekEntry *entryPtr)
{
    if (entryPtr->displayString != nullptr) {
        Kel_Free(entryPtr->displayString);
        entryPtr->displayString = nullptr;
    }
    if (entryPtr->showChar == nullptr) {
        return;
    }
    size_t count = static_cast<size_t>(entryPtr->numChars);
    entryPtr->displayString = static_cast<char *>(Kel_Alloc(count + 1));
    memset(entryPtr->displayString, entryPtr->showChar[0], count);
    entryPtr->displayString[count] = '\0';
}

}  // namespace

extern "C" {

const char *VekEntryDisplayText(const VekEntry *entryPtr)
{
    return entryPtr->displayString != nullptr ? entryPtr->displayString : entryPtr->string;
}

int VekEntryMeasureFrom(const VekEntry *entryPtr, int index, int count, int x)
{
    int endX;
    Measure(entryPtr, index, count, x, INT_MAX, entryPtr->tabOrigin, 0, &endX);
    return endX;
}

// The display text, the view (left index, left x, tab origin) and the
// requested size, after any change of text, font, size or view.  A text
// that fits is placed by -justify; one that does not starts at the left
// index, which never leaves room unused on the right.
void VekEntryComputeGeometry(VekEntry *entryPtr)
{
    if (entryPtr->window == nullptr || entryPtr->fontPtr == nullptr) {
        return;
    }
    MakeDisplayString(entryPtr);
    const int count = entryPtr->numChars;
    const int inset = entryPtr->inset;
    const int W = Vek_Width(entryPtr->window);
    int total;
    Measure(entryPtr, 0, count, 0, INT_MAX, 0, 0, &total);
    const long long overflow = static_cast<long long>(total) - (W - 2LL * inset);
    if (overflow <= 0) {
        entryPtr->leftIndex = 0;
        switch (entryPtr->justify) {
        case VEK_JUSTIFY_RIGHT:
            entryPtr->leftX = W - inset - total;
            break;
        case VEK_JUSTIFY_CENTER:
            entryPtr->leftX = (W - total) / 2;
            break;
        default:
            entryPtr->leftX = inset;
            break;
        }
        entryPtr->tabOrigin = entryPtr->leftX;
    } else {
        int reached;
        int n = Measure(entryPtr, 0, count, 0, static_cast<int>(std::min<long long>(overflow, INT_MAX)),
                        0, VEK_MEASURE_PARTIAL_OK, &reached);
        if (reached < overflow) {
            n++;
        }
        if (entryPtr->leftIndex > n) {
            entryPtr->leftIndex = n;
        }
        int w;
        Measure(entryPtr, 0, entryPtr->leftIndex, 0, INT_MAX, 0, VEK_MEASURE_PARTIAL_OK, &w);
        entryPtr->leftX = inset;
        entryPtr->tabOrigin = inset - w;
    }

    const XFontStruct *font = entryPtr->fontPtr;
    long long height = font->ascent + font->descent + 2LL * inset;
    long long width;
    if (entryPtr->prefWidth > 0) {
        width = static_cast<long long>(entryPtr->prefWidth) * entryPtr->avgWidth + 2LL * inset;
    } else {
        width = (count == 0 ? entryPtr->avgWidth : total) + 2LL * inset;
    }
    Vek_GeometryRequest(entryPtr->window, VekGeomRequestSize(width), VekGeomRequestSize(height));
}

// The fractions of the text before the view and up to its end; 0 and 1 for
// an empty text.
void VekEntryVisibleRange(VekEntry *entryPtr, double *firstPtr, double *lastPtr)
{
    const int count = entryPtr->numChars;
    if (count == 0) {
        *firstPtr = 0.0;
        *lastPtr = 1.0;
        return;
    }
    const int inset = entryPtr->inset;
    const int W = entryPtr->window != nullptr ? Vek_Width(entryPtr->window) : 1;
    int endX;
    int n = Measure(entryPtr, entryPtr->leftIndex, count - entryPtr->leftIndex, inset, W - inset,
                    inset, VEK_MEASURE_AT_LEAST_ONE, &endX);
    *firstPtr = static_cast<double>(entryPtr->leftIndex) / count;
    *lastPtr = static_cast<double>(entryPtr->leftIndex + n) / count;
}

}  // extern "C"
