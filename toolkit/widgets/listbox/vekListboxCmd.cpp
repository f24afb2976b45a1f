// The listbox's widget command: activate, bbox, cget, configure,
// curselection, delete, get, index, insert, nearest, scan, see, selection,
// size, xview and yview.  Every index is read before anything changes.
#include "vekListbox.h"

#include <cstdio>
#include <cstring>

namespace {

// The usage text must bring its own closing quote, since the message opens one before the command
// name: with command ".l" and usage " size\"" the user reads: should be ".l size". The KEL_ERROR
// it returns lets a caller report and leave in one statement.
int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// Whether word names subcommand: a prefix of it at least minLength long.
bool Is(const char *word, size_t length, const char *subcommand, size_t minLength)
{
    // The length test comes first, so an empty word, of length 0, matches nothing even though
    // strncmp over 0 characters would call it equal. A word longer than the name fails too: "sees"
    // against "see" compares four characters, and the fourth meets the closing NUL.
    return length >= minLength && strncmp(word, subcommand, length) == 0;
}

// Makes a number the result of index, nearest and size. The text is built in a local buffer, which
// is gone on return, hence KEL_VOLATILE rather than KEL_STATIC. An int needs at most 11 characters
// and a NUL, so 30 bytes hold it.
void SetInt(Kel_Interp *interp, int value)
{
    char buffer[30];
    snprintf(buffer, sizeof buffer, "%d", value);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

// "bbox index": the box of a visible element's text, else nothing.
void Bbox(Kel_Interp *interp, VekListbox *listPtr, int index)
{
    // The last line may be partly shown, and partialLine (0 or 1) lets it count as visible. With
    // topIndex 10, fullLines 5 and partialLine 1, the indices 10 to 15 pass and 16 gives an empty
    // result. The test against Count() also keeps At() from being called on an empty list.
    if (index < listPtr->topIndex || index >= listPtr->elements.Count() ||
        index >= listPtr->topIndex + listPtr->fullLines + listPtr->partialLine) {
        return;
    }
    const ListboxElement *elPtr = listPtr->elements.At(index);
    char buffer[80];
    // The numbers are x, y, width and height. x turns negative once the view is scrolled right by
    // more than the inset. For y, index 12 with topIndex 10, lineHeight 16, inset 3 and
    // selBorderWidth 1 gives 2 * 16 + 3 + 1 = 36. The height is that of the font, not lineHeight.
    snprintf(buffer, sizeof buffer, "%d %d %d %d", listPtr->inset - listPtr->xOffset,
             (index - listPtr->topIndex) * listPtr->lineHeight + listPtr->inset +
                 listPtr->selBorderWidth,
             elPtr->pixelWidth, listPtr->fontPtr->ascent + listPtr->fontPtr->descent);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
}

// "curselection": the selected indices in order, checked against the count.
int CurSelection(Kel_Interp *interp, VekListbox *listPtr)
{
    const int size = listPtr->elements.Count();
    int found = 0;
    char buffer[30];
    for (int i = 0; i < size; i++) {
        if (listPtr->elements.At(i)->selected) {
            snprintf(buffer, sizeof buffer, "%d", i);
            if (KelAppendElement(interp, buffer) != KEL_OK) {
                return KEL_ERROR;
            }
            found++;
        }
    }
    // The walk trusts the selected flags, not numSelected, and so can test one against the other.
    // Code that sets or clears a flag, or removes a selected element, must adjust numSelected as
    // well, or the next curselection ends in the panic below.
    if (found != listPtr->numSelected) {
        panic("ListboxWidgetCmd: selection count incorrect");
    }
    return KEL_OK;
}

// "get first ?last?": one element's text, or a list of first..last.
int Get(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv)
{
    int first, last;
    if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &first) != KEL_OK) {
        return KEL_ERROR;
    }
    // With one index the text is returned as it stands, not as a list element. Giving two equal
    // indices instead yields a list of one element, so the two forms can differ for text with
    // spaces.
    if (argc == 3) {
        // An index can equal the count when the list is empty; the result is then left empty and
        // the call still succeeds.
        if (first < listPtr->elements.Count()) {
            Kel_SetResult(interp, listPtr->elements.At(first)->text, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (VekListboxGetIndex(interp, listPtr, argv[3], 0, &last) != KEL_OK) {
        return KEL_ERROR;
    }
    // Cutting last to the final element also covers an empty list: last becomes -1 and the loop
    // below does not run. The same happens when last lies before first, which gives an empty list,
    // not an error.
    if (last >= listPtr->elements.Count()) {
        last = listPtr->elements.Count() - 1;
    }
    for (int i = first; i <= last; i++) {
        if (KelAppendElement(interp, listPtr->elements.At(i)->text) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// "scan mark|dragto x y".
int Scan(Kel_Interp *interp, VekListbox *listPtr, char **argv)
{
    int x, y;
    // Dispatch has checked that argc is 5, so argv[2] to argv[4] exist. Both coordinates are
    // parsed before the option is looked at, so a bad number is reported ahead of a bad option.
    if (Kel_GetInt(interp, argv[3], &x) != KEL_OK || Kel_GetInt(interp, argv[4], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *option = argv[2];
    size_t length = strlen(option);
    if (Is(option, length, "mark", 1)) {
        listPtr->scanMarkX = x;
        listPtr->scanMarkY = y;
        // The view is stored along with the pointer position, so that a later dragto has the
        // starting offset and top line of the drag to work from.
        listPtr->scanMarkXOffset = listPtr->xOffset;
        listPtr->scanMarkYIndex = listPtr->topIndex;
    } else if (Is(option, length, "dragto", 1)) {
        VekListboxScanTo(listPtr, x, y);
    } else {
        KelAppendMessage(interp, "bad scan option \"", option, "\": must be mark or dragto",
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// "selection option first ?last?": both indices are read before the
// option is looked at.
int Selection(Kel_Interp *interp, VekListbox *listPtr, int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        return WrongArgs(interp, argv[0], " selection option index ?index?\"");
    }
    int first, last;
    if (VekListboxGetIndex(interp, listPtr, argv[3], 0, &first) != KEL_OK) {
        return KEL_ERROR;
    }
    // Without a second index the range is the single element first..first, so clear and set need
    // no separate case.
    last = first;
    if (argc == 5 && VekListboxGetIndex(interp, listPtr, argv[4], 0, &last) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *option = argv[2];
    size_t length = strlen(option);
    if (Is(option, length, "anchor", 1)) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " selection anchor index\"");
        }
        listPtr->selectAnchor = first;
    } else if (Is(option, length, "clear", 1)) {
        VekListboxSelect(listPtr, first, last, 0);
    } else if (Is(option, length, "includes", 1)) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " selection includes index\"");
        }
        // The count is tested first because At() must not be asked for element 0 of an empty list.
        bool selected = first < listPtr->elements.Count() && listPtr->elements.At(first)->selected;
        Kel_SetResult(interp, selected ? "1" : "0", KEL_STATIC);
    } else if (Is(option, length, "set", 1)) {
        VekListboxSelect(listPtr, first, last, 1);
    } else {
        KelAppendMessage(interp, "bad selection option \"", option,
                         "\": must be anchor, clear, includes, or set", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekListbox *listPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    // The option calls take the record as a char pointer, because the option table finds its
    // fields by their offsets from the start of the record.
    char *record = reinterpret_cast<char *>(listPtr);
    int index;

    // The minimum lengths keep abbreviations unambiguous, so the order of these tests does not
    // decide between names. "c" matches none of cget, configure and curselection, "in" neither
    // index nor insert, and "se" neither see nor selection. A new subcommand that shares a prefix
    // with an old one needs the minimums of both looked at again.
    if (Is(word, length, "activate", 1)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " activate index\"");
        }
        VekListboxEventuallyRedraw(listPtr);
        if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        listPtr->active = index;
        VekListboxEventuallyRedraw(listPtr);
        return KEL_OK;
    }
    if (Is(word, length, "bbox", 1)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " bbox index\"");
        }
        if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        Bbox(interp, listPtr, index);
        return KEL_OK;
    }
    if (Is(word, length, "cget", 2)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, listPtr->window, vekListboxConfigSpecs, record,
                                  argv[2], 0);
    }
    if (Is(word, length, "configure", 2)) {
        // Two words ask for the description of the options, three for that of one option, and more
        // set values. The setting call skips the command and subcommand names, and passes
        // VEK_CONFIG_ARGV_ONLY where creation passes 0.
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, listPtr->window, vekListboxConfigSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return VekListboxConfigure(interp, listPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    if (Is(word, length, "curselection", 2)) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " curselection\"");
        }
        return CurSelection(interp, listPtr);
    }
    if (Is(word, length, "delete", 1)) {
        if (argc != 3 && argc != 4) {
            return WrongArgs(interp, argv[0], " delete firstIndex ?lastIndex?\"");
        }
        int first, last;
        if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &first) != KEL_OK) {
            return KEL_ERROR;
        }
        // The range is inclusive, so one index alone deletes exactly that element.
        last = first;
        if (argc == 4 && VekListboxGetIndex(interp, listPtr, argv[3], 0, &last) != KEL_OK) {
            return KEL_ERROR;
        }
        VekListboxDeleteRange(listPtr, first, last);
        return KEL_OK;
    }
    if (Is(word, length, "get", 1)) {
        if (argc != 3 && argc != 4) {
            return WrongArgs(interp, argv[0], " get first ?last?\"");
        }
        return Get(interp, listPtr, argc, argv);
    }
    if (Is(word, length, "index", 3)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " index index\"");
        }
        // The 1 makes "end" mean the element count: in a list of three, "index end" gives 3,
        // whereas "get end" reads element 2.
        if (VekListboxGetIndex(interp, listPtr, argv[2], 1, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        SetInt(interp, index);
        return KEL_OK;
    }
    if (Is(word, length, "insert", 3)) {
        if (argc < 3) {
            return WrongArgs(interp, argv[0], " insert index ?element element ...?\"");
        }
        // Here an index is a position to insert before, so "end" must be the count for new
        // elements to be appended. With argc 3 the count passed on is 0, which is accepted and not
        // a usage error.
        if (VekListboxGetIndex(interp, listPtr, argv[2], 1, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        VekListboxInsert(listPtr, index, argc - 3, argv + 3);
        return KEL_OK;
    }
    if (Is(word, length, "nearest", 1)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " nearest y\"");
        }
        int y;
        if (Kel_GetInt(interp, argv[2], &y) != KEL_OK) {
            return KEL_ERROR;
        }
        SetInt(interp, VekListboxNearest(listPtr, y));
        return KEL_OK;
    }
    if (Is(word, length, "scan", 2)) {
        if (argc != 5) {
            return WrongArgs(interp, argv[0], " scan mark|dragto x y\"");
        }
        return Scan(interp, listPtr, argv);
    }
    if (Is(word, length, "see", 3)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " see index\"");
        }
        if (VekListboxGetIndex(interp, listPtr, argv[2], 0, &index) != KEL_OK) {
            return KEL_ERROR;
        }
        VekListboxSee(listPtr, index);
        return KEL_OK;
    }
    if (Is(word, length, "selection", 3)) {
        return Selection(interp, listPtr, argc, argv);
    }
    if (Is(word, length, "size", 2)) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " size\"");
        }
        SetInt(interp, listPtr->elements.Count());
        return KEL_OK;
    }
    if (Is(word, length, "xview", 1)) {
        return VekListboxXView(interp, listPtr, argc, argv);
    }
    if (Is(word, length, "yview", 1)) {
        return VekListboxYView(interp, listPtr, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be activate, bbox, cget, configure, curselection, delete, get, "
                     "index, insert, nearest, scan, see, selection, size, xview, or yview",
                     nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

int VekListboxWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *listPtr = static_cast<VekListbox *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    // A subcommand can lead to the window's destruction, whose event handler gives the record to
    // Kel_EventuallyFree. The hold delays ListboxFree until Dispatch has returned, so Dispatch may
    // go on using listPtr. Nothing may touch the record after the release; the code to return is
    // already in a local variable.
    Kel_Preserve(listPtr);
    int code = Dispatch(listPtr, interp, argc, argv);
    Kel_Release(listPtr);
    return code;
}

}  // extern "C"
