// The entry's selection: the "selection" subcommand (adjust, clear, from,
// present, range, to), and its export as the PRIMARY selection, which
// delivers the display text, so that -show never gives the hidden text
// away.
#include "vekEntry.h"

#include <cstring>

namespace {

// Claims PRIMARY for the entry, when it exports its selection.
void Claim(VekEntry *entryPtr)
{
    if (entryPtr->exportSelection) {
        Vek_OwnSelection(entryPtr->window, XA_PRIMARY, VekEntryLostSelection, entryPtr);
    }
}

// "selection range start end": the selection becomes start..end-1, or none
// when end <= start; an empty range still claims PRIMARY.
void SelectRange(VekEntry *entryPtr, int start, int end)
{
    if (end <= start) {
        entryPtr->selectFirst = entryPtr->selectLast = -1;
    } else {
        if (entryPtr->selectFirst == -1) {
            Claim(entryPtr);
        }
        entryPtr->selectFirst = start;
        entryPtr->selectLast = end;
    }
    if (entryPtr->selectFirst == -1) {
        Claim(entryPtr);
    }
    VekEntryEventuallyRedraw(entryPtr);
}

// "selection adjust index": the end of the selection nearer to the index
// moves to it, the other becomes the anchor.
void SelectAdjust(VekEntry *entryPtr, int index)
{
    if (entryPtr->selectFirst != -1) {
        int half1 = (entryPtr->selectFirst + entryPtr->selectLast) / 2;
        int half2 = (entryPtr->selectFirst + entryPtr->selectLast + 1) / 2;
        if (index < half1) {
            entryPtr->selectAnchor = entryPtr->selectLast;
        } else if (index > half2) {
            entryPtr->selectAnchor = entryPtr->selectFirst;
        }
    }
    VekEntrySelectTo(entryPtr, index);
}

bool Abbreviates(const char *word, size_t length, const char *name)
{
    return length > 0 && strncmp(word, name, length) == 0;
}

int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// The subcommand, argv[2] its option; "clear" and "present" are looked at
// first, and for the others an index in argv[3] is read before the option
// name is checked.
int VekEntrySelectionCmd(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv)
{
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " select option ?index?\"");
    }
    const char *option = argv[2];
    size_t length = strlen(option);
    if (Abbreviates(option, length, "clear")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " selection clear\"");
        }
        if (entryPtr->selectFirst != -1) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
            VekEntryEventuallyRedraw(entryPtr);
        }
        return KEL_OK;
    }
    if (Abbreviates(option, length, "present")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " selection present\"");
        }
        Kel_SetResult(interp, entryPtr->selectFirst != -1 ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    int index = 0;
    if (argc >= 4 && VekEntryGetIndex(interp, entryPtr, argv[3], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (Abbreviates(option, length, "adjust")) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " selection adjust index\"");
        }
        SelectAdjust(entryPtr, index);
        return KEL_OK;
    }
    if (Abbreviates(option, length, "from")) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " selection from index\"");
        }
        entryPtr->selectAnchor = index;
        return KEL_OK;
    }
    if (Abbreviates(option, length, "range")) {
        if (argc != 5) {
            return WrongArgs(interp, argv[0], " selection range start end\"");
        }
        int end;
        if (VekEntryGetIndex(interp, entryPtr, argv[4], &end) != KEL_OK) {
            return KEL_ERROR;
        }
        SelectRange(entryPtr, index, end);
        return KEL_OK;
    }
    if (Abbreviates(option, length, "to")) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " selection to index\"");
        }
        VekEntrySelectTo(entryPtr, index);
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad selection option \"", option,
                     "\": must be adjust, clear, from, present, range, or to", nullptr);
    return KEL_ERROR;
}

// The selection runs from the anchor (cut to the text) to the index, in
// whichever order they come; an index at the anchor gives an empty
// selection, which still counts as present.
void VekEntrySelectTo(VekEntry *entryPtr, int index)
{
    if (entryPtr->selectFirst == -1) {
        Claim(entryPtr);
    }
    if (entryPtr->selectAnchor > entryPtr->numChars) {
        entryPtr->selectAnchor = entryPtr->numChars;
    }
    int first, last;
    if (entryPtr->selectAnchor <= index) {
        first = entryPtr->selectAnchor;
        last = index;
    } else {
        first = index;
        last = entryPtr->selectAnchor;
        if (first < 0) {
            first = last = -1;
        }
    }
    if (first != entryPtr->selectFirst || last != entryPtr->selectLast) {
        entryPtr->selectFirst = first;
        entryPtr->selectLast = last;
        VekEntryEventuallyRedraw(entryPtr);
    }
}

// The PRIMARY/STRING handler: the selected characters of the display text
// from offset on, at most maxBytes of them; -1 when there is nothing to
// give.
int VekEntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    if (entryPtr->selectFirst < 0 || !entryPtr->exportSelection) {
        return -1;
    }
    long long count = static_cast<long long>(entryPtr->selectLast) - entryPtr->selectFirst - offset;
    if (count > maxBytes) {
        count = maxBytes;
    }
    if (count <= 0) {
        return 0;
    }
    memcpy(buffer, VekEntryDisplayText(entryPtr) + entryPtr->selectFirst + offset,
           static_cast<size_t>(count));
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Another owner took PRIMARY: the exported selection goes.
void VekEntryLostSelection(ClientData clientData)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    if (entryPtr->selectFirst != -1 && entryPtr->exportSelection) {
        entryPtr->selectFirst = entryPtr->selectLast = -1;
        VekEntryEventuallyRedraw(entryPtr);
    }
}

}  // extern "C"
