// The listbox's elements and their selection: inserting and deleting (with
// the indices that follow the elements), selecting ranges, and the PRIMARY
// selection that gives the selected texts to other windows.
#include "vekListbox.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// Drops one element of the width from the counts.
void UncountWidth(VekListbox *listPtr, int width)
{
    std::map<int, int> &counts = listPtr->caches->widthCounts;
    auto it = counts.find(width);
    if (it != counts.end() && --it->second == 0) {
        counts.erase(it);
    }
}

}  // namespace

extern "C" {

// Measures the element's text in the font and counts its width.  The
// extents keep their widths in 16 bits: a text that may be wider is
// measured in full.
void VekListboxMeasure(VekListbox *listPtr, ListboxElement *elPtr)
{
    XFontStruct *font = listPtr->fontPtr;
    int direction, ascent, descent;
    XCharStruct overall;
    XTextExtents(font, elPtr->text, elPtr->textLength, &direction, &ascent, &descent, &overall);
    elPtr->lBearing = overall.lbearing;
    elPtr->pixelWidth = overall.rbearing - overall.lbearing;
    int widest = font->max_bounds.width > 0 ? font->max_bounds.width : 1;
    if (elPtr->textLength > SHRT_MAX / widest) {
        elPtr->pixelWidth = XTextWidth(font, elPtr->text, elPtr->textLength) - elPtr->lBearing;
    }
    listPtr->caches->widthCounts[elPtr->pixelWidth]++;
}

// Inserts the strings before index (cut to 0..count); the anchor, the top
// line and the active element move with the elements after them.
void VekListboxInsert(VekListbox *listPtr, int index, int count, char **strings)
{
    int size = listPtr->elements.Count();
    index = index < 0 ? 0 : index > size ? size : index;
    int oldMax = listPtr->maxWidth;
    auto **made = static_cast<ListboxElement **>(
        Kel_Alloc(static_cast<size_t>(count > 0 ? count : 1) * sizeof(ListboxElement *)));
    for (int i = 0; i < count; i++) {
        size_t length = strlen(strings[i]);
        auto *elPtr = static_cast<ListboxElement *>(
            Kel_Alloc(offsetof(ListboxElement, text) + length + 1));
        elPtr->textLength = static_cast<int>(length);
        memcpy(elPtr->text, strings[i], length + 1);
        elPtr->selected = 0;
        VekListboxMeasure(listPtr, elPtr);
        made[i] = elPtr;
    }
    listPtr->elements.Insert(index, made, count);
    Kel_Free(made);
    size += count;

    if (listPtr->selectAnchor >= index) {
        listPtr->selectAnchor += count;
    }
    if (listPtr->topIndex > index) {
        listPtr->topIndex += count;
    }
    if (listPtr->active >= index) {
        listPtr->active += count;
        if (listPtr->active >= size && size > 0) {
            listPtr->active = size - 1;
        }
    }
    listPtr->changeCount++;
    listPtr->flags |= VEK_LISTBOX_UPDATE_V_SCROLLBAR;
    VekListboxComputeGeometry(listPtr, 0, 0);
    if (listPtr->maxWidth != oldMax) {
        listPtr->flags |= VEK_LISTBOX_UPDATE_H_SCROLLBAR;
    }
    VekListboxEventuallyRedraw(listPtr);
}

// Deletes the elements first..last (cut to the list); the anchor, top line
// and active element keep to the elements that stay, and the view never
// shows room below the last element that it could fill.  PRIMARY stays owned
// when the last selected element goes.
void VekListboxDeleteRange(VekListbox *listPtr, int first, int last)
{
    int size = listPtr->elements.Count();
    if (first < 0) {
        first = 0;
    }
    if (last >= size) {
        last = size - 1;
    }
    int n = last - first + 1;
    if (n <= 0) {
        return;
    }
    bool widestGone = false;
    ListboxElement *const *removed = listPtr->elements.Remove(first, n);
    for (int i = 0; i < n; i++) {
        ListboxElement *elPtr = removed[i];
        if (elPtr->selected) {
            listPtr->numSelected--;
        }
        if (elPtr->pixelWidth == listPtr->maxWidth) {
            widestGone = true;
        }
        UncountWidth(listPtr, elPtr->pixelWidth);
        Kel_Free(elPtr);
    }
    size -= n;

    if (listPtr->selectAnchor >= first) {
        listPtr->selectAnchor = listPtr->selectAnchor - n < first ? first : listPtr->selectAnchor - n;
    }
    if (listPtr->topIndex >= first) {
        listPtr->topIndex = listPtr->topIndex - n < first ? first : listPtr->topIndex - n;
    }
    if (listPtr->topIndex > size - listPtr->fullLines) {
        listPtr->topIndex = size - listPtr->fullLines;
    }
    if (listPtr->topIndex < 0) {
        listPtr->topIndex = 0;
    }
    if (listPtr->active > last) {
        listPtr->active -= n;
    } else if (listPtr->active >= first) {
        listPtr->active = first;
        if (listPtr->active >= size && size > 0) {
            listPtr->active = size - 1;
        }
    }
    listPtr->changeCount++;
    listPtr->flags |= VEK_LISTBOX_UPDATE_V_SCROLLBAR;
    VekListboxComputeGeometry(listPtr, 0, 0);
    if (widestGone) {
        listPtr->flags |= VEK_LISTBOX_UPDATE_H_SCROLLBAR;
    }
    VekListboxEventuallyRedraw(listPtr);
}

// Sets the selected flag of first..last (either order) to select; the
// first element selected claims PRIMARY.  Deselecting stops once nothing
// is selected any more.
void VekListboxSelect(VekListbox *listPtr, int first, int last, int select)
{
    if (last < first) {
        int swap = first;
        first = last;
        last = swap;
    }
    const int size = listPtr->elements.Count();
    if (first >= size) {
        return;
    }
    if (last >= size) {
        last = size - 1;
    }
    const int oldCount = listPtr->numSelected;
    bool changed = false;
    for (int i = first; i <= last; i++) {
        if (!select && listPtr->numSelected == 0) {
            break;
        }
        ListboxElement *elPtr = listPtr->elements.At(i);
        if (elPtr->selected != select) {
            elPtr->selected = select;
            listPtr->numSelected += select ? 1 : -1;
            changed = true;
        }
    }
    if (changed) {
        listPtr->changeCount++;
        VekListboxEventuallyRedraw(listPtr);
    }
    if (oldCount == 0 && listPtr->numSelected > 0 && listPtr->exportSelection) {
        Vek_OwnSelection(listPtr->window, XA_PRIMARY, VekListboxLostSelection, listPtr);
    }
}

// The PRIMARY/STRING handler: the selected texts, a newline between each
// two, from offset on (at most maxBytes); -1 when there is no selected text
// (nothing selected, or only empty elements, however many).  The text is
// made at the start of a transfer and kept for its later pieces while
// nothing changes.
int VekListboxFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    if (!listPtr->exportSelection) {
        return -1;
    }
    std::string &text = listPtr->caches->selectionText;
    if (offset == 0 || text.empty() || listPtr->selectionStamp != listPtr->changeCount) {
        text.clear();
        bool first = true, anyText = false;
        const int size = listPtr->elements.Count();
        for (int i = 0, found = 0; i < size && found < listPtr->numSelected; i++) {
            const ListboxElement *elPtr = listPtr->elements.At(i);
            if (elPtr->selected) {
                if (!first) {
                    text += '\n';
                }
                text.append(elPtr->text, static_cast<size_t>(elPtr->textLength));
                anyText = anyText || elPtr->textLength > 0;
                first = false;
                found++;
            }
        }
        if (!anyText) {
            text.clear();  // newlines alone are no selection
        }
        listPtr->selectionStamp = listPtr->changeCount;
    }
    if (text.empty()) {
        return -1;
    }
    long long count = static_cast<long long>(text.size()) - offset;
    if (count < 0) {
        count = 0;
    }
    if (count > maxBytes) {
        count = maxBytes;
    }
    memcpy(buffer, text.data() + (count > 0 ? offset : 0), static_cast<size_t>(count));
    buffer[count] = '\0';
    if (count < maxBytes) {
        std::string().swap(text); // the transfer is over
    }
    return static_cast<int>(count);
}

// Another owner took PRIMARY: every element is deselected.
void VekListboxLostSelection(ClientData clientData)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    const int size = listPtr->elements.Count();
    if (listPtr->exportSelection && size > 0) {
        VekListboxSelect(listPtr, 0, size - 1, 0);
    }
}

}  // extern "C"
