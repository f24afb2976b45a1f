// The listbox's view: the top line and the horizontal offset, kept within
// the list, the element at a window y, making an element visible,
// scanning, the xview and yview subcommands, and the scroll commands that
// are told the visible fractions.
#include "vekListbox.h"
#include "vekWidgetUtil.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The view's width inside the border and the selection's bevels.
int ViewWidth(const VekListbox *listPtr)
{
    return Vek_Width(listPtr->window) - 2 * (listPtr->inset + listPtr->selBorderWidth);
}

// The largest horizontal offset: the widest element ends inside the view.
long long MaxOffset(const VekListbox *listPtr)
{
    const int unit = listPtr->xScrollUnit;
    return static_cast<long long>(listPtr->maxWidth) - (ViewWidth(listPtr) - unit) + unit - 1;
}

// A view position computed in a wider type, held within the ints.
long long FromDouble(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    return value <= INT_MIN ? INT_MIN : value >= INT_MAX ? INT_MAX : static_cast<long long>(value);
}

void SetFractions(Kel_Interp *interp, double first, double last)
{
    char buffer[80];
    snprintf(buffer, sizeof buffer, "%g %g", first, last);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

void XFractions(VekListbox *listPtr, double *firstPtr, double *lastPtr)
{
    if (listPtr->maxWidth == 0) {
        *firstPtr = 0.0;
        *lastPtr = 1.0;
        return;
    }
    double max = listPtr->maxWidth;
    *firstPtr = listPtr->xOffset / max;
    *lastPtr = (listPtr->xOffset + ViewWidth(listPtr)) / max;
    VekHoldViewFractions(firstPtr, lastPtr);
}

void YFractions(VekListbox *listPtr, double *firstPtr, double *lastPtr)
{
    const int size = listPtr->elements.Count();
    if (size == 0) {
        *firstPtr = 0.0;
        *lastPtr = 1.0;
        return;
    }
    *firstPtr = listPtr->topIndex / static_cast<double>(size);
    *lastPtr = (listPtr->topIndex + listPtr->fullLines) / static_cast<double>(size);
    VekHoldViewFractions(firstPtr, lastPtr);
}

// Runs a scroll command with the fractions appended; its errors go to the
// background error handler with the context line.  The interpreter is
// held while it runs.
void RunScrollCommand(VekListbox *listPtr, const char *command, double first, double last,
                      const char *context)
{
    Kel_Interp *interp = listPtr->interp;
    char args[80];
    snprintf(args, sizeof args, " %g %g", first, last);
    Kel_Preserve(interp);
    if (Kel_VarEval(interp, command, args, static_cast<char *>(nullptr)) != KEL_OK) {
        Kel_AddErrorInfo(interp, context);
        Kel_BackgroundError(interp);
    }
    Kel_Release(interp);
}

}  // namespace

extern "C" {

// Makes index (held to 0..count - full lines) the top line; a redraw is
// scheduled even while the window is not mapped, so that the scroll
// command still hears of it.
void VekListboxChangeView(VekListbox *listPtr, long long index)
{
    const int size = listPtr->elements.Count();
    if (index >= size - listPtr->fullLines) {
        index = size - listPtr->fullLines;
    }
    if (index < 0) {
        index = 0;
    }
    if (index != listPtr->topIndex) {
        listPtr->topIndex = static_cast<int>(index);
        if (listPtr->window != nullptr && !(listPtr->flags & VEK_LISTBOX_REDRAW_PENDING)) {
            listPtr->flags |= VEK_LISTBOX_REDRAW_PENDING;
            Kel_DoWhenIdle(VekListboxDisplay, listPtr);
        }
        listPtr->flags |= VEK_LISTBOX_UPDATE_V_SCROLLBAR;
    }
}

// Makes offset (held to 0..the largest, then down to a whole unit) the
// horizontal offset.
void VekListboxChangeOffset(VekListbox *listPtr, long long offset)
{
    long long max = MaxOffset(listPtr);
    if (offset > max) {
        offset = max;
    }
    if (offset < 0) {
        offset = 0;
    }
    offset -= offset % listPtr->xScrollUnit;
    if (offset != listPtr->xOffset) {
        listPtr->xOffset = static_cast<int>(offset);
        listPtr->flags |= VEK_LISTBOX_UPDATE_H_SCROLLBAR;
        VekListboxEventuallyRedraw(listPtr);
    }
}

// The element on the line at window y (the nearest line inside the view);
// -1 for an empty list.
int VekListboxNearest(VekListbox *listPtr, long long y)
{
    long long i = (y - listPtr->inset) / listPtr->lineHeight;
    const int lines = listPtr->fullLines + listPtr->partialLine;
    if (i >= lines) {
        i = lines - 1;
    }
    if (i < 0) {
        i = 0;
    }
    i += listPtr->topIndex;
    const int size = listPtr->elements.Count();
    if (i >= size) {
        i = size - 1;
    }
    return static_cast<int>(i);
}

// Scrolls the element at index into view: just enough when it is within a
// third of the view's height from it, else so that it is centred.
void VekListboxSee(VekListbox *listPtr, int index)
{
    const int f = listPtr->fullLines;
    int d = listPtr->topIndex - index;
    long long top;
    if (d > 0) {
        top = d <= f / 3 ? index : index - (f - 1) / 2;
    } else {
        d = index + 1 - (listPtr->topIndex + f);
        if (d <= 0) {
            return;
        }
        top = d <= f / 3 ? listPtr->topIndex + d : index - (f - 1) / 2;
    }
    VekListboxChangeView(listPtr, top);
}

// "scan dragto x y": the view follows the mouse ten times as fast from the
// mark; a drag that reaches a limit moves the mark there.
void VekListboxScanTo(VekListbox *listPtr, int x, int y)
{
    const int size = listPtr->elements.Count();
    long long top = listPtr->scanMarkYIndex -
                    (10LL * (static_cast<long long>(y) - listPtr->scanMarkY)) / listPtr->lineHeight;
    const long long maxTop = static_cast<long long>(size) - listPtr->fullLines;
    if (top > maxTop) {
        top = maxTop;
        listPtr->scanMarkYIndex = static_cast<int>(top);
        listPtr->scanMarkY = y;
    } else if (top < 0) {
        top = 0;
        listPtr->scanMarkYIndex = 0;
        listPtr->scanMarkY = y;
    }
    VekListboxChangeView(listPtr, top);

    long long offset =
        listPtr->scanMarkXOffset - 10LL * (static_cast<long long>(x) - listPtr->scanMarkX);
    const long long maxOffset = MaxOffset(listPtr);
    if (offset > maxOffset) {
        offset = maxOffset;
        listPtr->scanMarkXOffset = static_cast<int>(std::max<long long>(offset, INT_MIN));
        listPtr->scanMarkX = x;
    } else if (offset < 0) {
        offset = 0;
        listPtr->scanMarkXOffset = 0;
        listPtr->scanMarkX = x;
    }
    VekListboxChangeOffset(listPtr, offset);
}

int VekListboxXView(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv)
{
    double first, last;
    if (argc == 2) {
        XFractions(listPtr, &first, &last);
        SetFractions(interp, first, last);
        return KEL_OK;
    }
    const int unit = listPtr->xScrollUnit;
    long long offset;
    if (argc == 3) {
        int number;
        if (Kel_GetInt(interp, argv[2], &number) != KEL_OK) {
            return KEL_ERROR;
        }
        offset = static_cast<long long>(number) * unit;
    } else {
        double fraction;
        int count;
        switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
        case VEK_SCROLL_MOVETO:
            offset = FromDouble(fraction * listPtr->maxWidth + 0.5);
            break;
        case VEK_SCROLL_PAGES: {
            long long units = ViewWidth(listPtr) / unit;
            offset = listPtr->xOffset + static_cast<long long>(count) * unit * (units > 2 ? units - 2 : 1);
            break;
        }
        case VEK_SCROLL_UNITS:
            offset = listPtr->xOffset + static_cast<long long>(count) * unit;
            break;
        default:
            return KEL_ERROR;
        }
    }
    VekListboxChangeOffset(listPtr, offset);
    return KEL_OK;
}

int VekListboxYView(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv)
{
    double first, last;
    if (argc == 2) {
        YFractions(listPtr, &first, &last);
        SetFractions(interp, first, last);
        return KEL_OK;
    }
    long long top;
    if (argc == 3) {
        int index;
        if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        top = index;
    } else {
        double fraction;
        int count;
        const int f = listPtr->fullLines;
        switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
        case VEK_SCROLL_MOVETO:
            top = FromDouble(fraction * listPtr->elements.Count() + 0.5);
            break;
        case VEK_SCROLL_PAGES:
            top = listPtr->topIndex + static_cast<long long>(count) * (f > 2 ? f - 2 : 1);
            break;
        case VEK_SCROLL_UNITS:
            top = static_cast<long long>(listPtr->topIndex) + count;
            break;
        default:
            return KEL_ERROR;
        }
    }
    VekListboxChangeView(listPtr, top);
    return KEL_OK;
}

void VekListboxUpdateVScrollbar(VekListbox *listPtr)
{
    if (listPtr->yScrollCmd != nullptr) {
        double first, last;
        YFractions(listPtr, &first, &last);
        RunScrollCommand(listPtr, listPtr->yScrollCmd, first, last,
                         "\n    (vertical scrolling command executed by listbox)");
    }
}

void VekListboxUpdateHScrollbar(VekListbox *listPtr)
{
    if (listPtr->xScrollCmd != nullptr && listPtr->window != nullptr) {
        double first, last;
        XFractions(listPtr, &first, &last);
        RunScrollCommand(listPtr, listPtr->xScrollCmd, first, last,
                         "\n    (horizontal scrolling command executed by listbox)");
    }
}

}  // extern "C"
