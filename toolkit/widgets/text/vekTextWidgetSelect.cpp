// The exported selection: the characters of every "sel" range, in text
// order and joined, supplied piece by piece as PRIMARY; losing PRIMARY
// clears "sel".
#include "vekTextWidget.h"

#include <cstring>

namespace {

// Copies the characters from widget->selIndex up to end into buffer at
// *count, at most maxBytes in all, advancing the fetch index; embedded
// windows copy nothing.  Returns whether the buffer is full.
bool CopyRange(VekText *widget, const VekTextIndex &end, char *buffer, int *count, int maxBytes)
{
    VekTextIndex &at = widget->selIndex;
    while (VekTextIndexCmp(&at, &end) < 0) {
        if (*count >= maxBytes) {
            return true;
        }
        int segOffset;
        VekTextSegment *seg = VekTextIndexToSeg(&at, &segOffset);
        int piece = seg->size - segOffset;
        if (at.line == end.line && end.offset - at.offset < piece) {
            piece = end.offset - at.offset;
        }
        if (seg->type == &vekTextCharType) {
            if (piece > maxBytes - *count) {
                piece = maxBytes - *count;
            }
            memcpy(buffer + *count, VekTextSegChars(seg) + segOffset, static_cast<size_t>(piece));
            *count += piece;
        }
        VekTextIndexForwChars(&at, piece, &at);
    }
    return *count >= maxBytes;
}

}  // namespace

// The PRIMARY handler: the next piece of the selection from offset on
// (transfers go in increasing offsets; offset 0 starts one), -1 when the
// widget has no selection to give.  An edit since the transfer began ends
// it: the next piece is empty.
int TextFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *widget = static_cast<VekText *>(clientData);
    if (!widget->exportSelection) {
        return -1;
    }
    if (offset == 0) {
        VekTextMakeIndex(widget->tree, 0, 0, &widget->selIndex);
        widget->abortSelections = 0;
    } else if (widget->abortSelections) {
        return 0;
    }
    VekTextIndex end;
    VekTextEndIndex(widget, &end);
    VekTextSearch search;
    VekBTreeStartSearch(&widget->selIndex, &end, widget->selTagPtr, &search);
    if (!VekBTreeCharTagged(&widget->selIndex, widget->selTagPtr)) {
        if (!VekBTreeNextTag(&search)) {
            if (offset == 0) {
                return -1;
            }
            buffer[0] = '\0';
            return 0;
        }
        widget->selIndex = search.current;
    }
    int count = 0;
    for (;;) {
        if (!VekBTreeNextTag(&search)) {
            panic("TextFetchSelection couldn't find end of range");
        }
        if (CopyRange(widget, search.current, buffer, &count, maxBytes)) {
            break;
        }
        if (!VekBTreeNextTag(&search)) {
            break;
        }
        widget->selIndex = search.current;
    }
    buffer[count] = '\0';
    return count;
}

// Claims PRIMARY when the widget exports its selection and does not own it.
void VekTextClaimSelection(VekText *widget)
{
    if (widget->exportSelection && !(widget->flags & VEK_TEXT_GOT_SELECTION)) {
        Vek_OwnSelection(widget->window, XA_PRIMARY, VekTextLostSelection, widget);
        widget->flags |= VEK_TEXT_GOT_SELECTION;
    }
}

// Another owner took PRIMARY: the "sel" ranges are redrawn and cleared.
void VekTextLostSelection(ClientData clientData)
{
    auto *widget = static_cast<VekText *>(clientData);
    if (!widget->exportSelection) {
        return;
    }
    VekTextIndex first, end;
    VekTextMakeIndex(widget->tree, 0, 0, &first);
    VekTextEndIndex(widget, &end);
    VekTextRedrawTag(widget, &first, &end, widget->selTagPtr, 1);
    VekBTreeTag(&first, &end, widget->selTagPtr, 0);
    widget->flags &= ~VEK_TEXT_GOT_SELECTION;
}
