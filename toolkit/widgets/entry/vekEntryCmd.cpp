// The entry's widget command: bbox, cget, configure, delete, get, icursor,
// index, insert, scan, selection and xview.  Every index is read before
// anything changes, so a command that fails changes nothing; insert and
// delete do nothing in the disabled state.
#include "vekEntry.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The message opens a quotation mark before the command name, so every usage string passed in
// begins with a space and ends with the closing quote: ".e" and " get\"" give: should be ".e get".
// The return value is the error code itself, so callers can return the call directly.
int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// Whether word names subcommand: a prefix of it at least minLength long.
bool Is(const char *word, size_t length, const char *subcommand, size_t minLength)
{
    // The comparison runs over the length of the typed word, so a word longer than the name fails
    // at the name's terminating null. The minimum lengths keep shared beginnings from matching
    // whichever name is tested first: "in" is too short for both index and insert.
    return length >= minLength && strncmp(word, subcommand, length) == 0;
}

// A view position computed in a wider type, held within the ints.
int ClampToInt(double value)
{
    // NaN compares false with both bounds below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds are tested before the cast because converting a double outside the range of int
    // is undefined.
    return value <= INT_MIN ? INT_MIN : value >= INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Makes newLeft (within the text) the first visible character.
void SetLeftIndex(VekEntry *entryPtr, long long newLeft)
{
    // The upper bound comes first, so that an empty text, which yields -1 here, is brought back to
    // 0 by the next test.
    if (newLeft >= entryPtr->numChars) {
        newLeft = entryPtr->numChars - 1;
    }
    if (newLeft < 0) {
        newLeft = 0;
    }
    // The index must be stored before the geometry is computed: the layout takes it as a request,
    // and lowers it when the text fits or when room would be left unused on the right. The flag
    // makes the next VekEntryDisplay run the scroll command before drawing.
    entryPtr->leftIndex = static_cast<int>(newLeft);
    entryPtr->flags |= VEK_ENTRY_UPDATE_SCROLLBAR;
    VekEntryComputeGeometry(entryPtr);
    VekEntryEventuallyRedraw(entryPtr);
}

// "bbox index": the box of the character at the index (of the last one at
// the end of the text).
int Bbox(Kel_Interp *interp, VekEntry *entryPtr, const char *string)
{
    int index;
    if (VekEntryGetIndex(interp, entryPtr, string, &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (index == entryPtr->numChars && index > 0) {
        index--;
    }
    // A character left of the view is measured from character 0 at the tab origin, so its x can
    // lie outside the window. One in the view is measured from the view's left end, which gives
    // the same x for less work.
    int from = 0, fromX = entryPtr->tabOrigin;
    if (index >= entryPtr->leftIndex) {
        from = entryPtr->leftIndex;
        fromX = entryPtr->leftX;
    }
    int x = VekEntryMeasureFrom(entryPtr, from, index - from, fromX);
    // After the step back above, the index equals numChars only for an empty text, whose box has
    // no width.
    int width = index == entryPtr->numChars ? 0 : VekEntryMeasureFrom(entryPtr, index, 1, x) - x;
    const XFontStruct *font = entryPtr->fontPtr;
    int height = font->ascent + font->descent;
    char buffer[80];
    snprintf(buffer, sizeof buffer, "%d %d %d %d", x, (Vek_Height(entryPtr->window) - height) / 2,
             width, height);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// "delete first ?last?": the characters first..last-1 (last first+1 by
// default).
int Delete(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv)
{
    int first, last;
    if (VekEntryGetIndex(interp, entryPtr, argv[2], &first) != KEL_OK) {
        return KEL_ERROR;
    }
    if (argc == 3) {
        last = first + 1;
    } else if (VekEntryGetIndex(interp, entryPtr, argv[3], &last) != KEL_OK) {
        return KEL_ERROR;
    }
    // A reversed range is accepted and ignored. Both indices have been read by now, so a malformed
    // one is reported even in the disabled state.
    if (last >= first && entryPtr->state == vekNormalUid) {
        VekEntryDeleteChars(entryPtr, first, last - first);
    }
    return KEL_OK;
}

// "scan mark|dragto x": the view follows the mouse ten times as fast,
// counted from the mark; a drag that reaches either end of the text moves
// the mark there.
int Scan(Kel_Interp *interp, VekEntry *entryPtr, char **argv)
{
    int x;
    if (Kel_GetInt(interp, argv[3], &x) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *option = argv[2];
    size_t length = strlen(option);
    if (Is(option, length, "mark", 1)) {
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = entryPtr->leftIndex;
        return KEL_OK;
    }
    if (!Is(option, length, "dragto", 1)) {
        KelAppendMessage(interp, "bad scan option \"", option, "\": must be mark or dragto",
                         nullptr);
        return KEL_ERROR;
    }
    // With the mark at x 100, leftIndex 20 and avgWidth 7, a drag to 93 gives 20 - (10 * -7) / 7 =
    // 30: moving left shows later text. The wide type keeps the difference and its tenfold from
    // overflowing, and VekEntryConfigure keeps avgWidth at least 1.
    long long newLeft = entryPtr->scanMarkIndex -
                        (10LL * (static_cast<long long>(x) - entryPtr->scanMarkX)) /
                            entryPtr->avgWidth;
    // Moving the mark to the mouse at the limit lets a drag in the other direction take effect at
    // once, without first undoing the overshoot. An empty text gives -1 here, which the next test
    // turns into 0.
    if (newLeft >= entryPtr->numChars) {
        newLeft = entryPtr->numChars - 1;
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = static_cast<int>(newLeft);
    }
    if (newLeft < 0) {
        newLeft = 0;
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = 0;
    }
    // An unchanged position skips the layout, the redraw and the scroll command.
    if (newLeft != entryPtr->leftIndex) {
        SetLeftIndex(entryPtr, newLeft);
    }
    return KEL_OK;
}

// "xview" with no argument (the visible fractions), an index, "moveto
// fraction" or "scroll number units|pages" (a page is the view's width in
// average characters less two).
int XView(Kel_Interp *interp, VekEntry *entryPtr, int argc, char **argv)
{
    if (argc == 2) {
        double first, last;
        VekEntryVisibleRange(entryPtr, &first, &last);
        char buffer[80];
        snprintf(buffer, sizeof buffer, "%g %g", first, last);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return KEL_OK;
    }
    long long newLeft;
    if (argc == 3) {
        int index;
        if (VekEntryGetIndex(interp, entryPtr, argv[2], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        newLeft = index;
    } else {
        double fraction;
        int count;
        switch (Vek_GetScrollInfo(interp, argc, argv, &fraction, &count)) {
        case VEK_SCROLL_MOVETO:
            // Adding 0.5 rounds to the nearest character: 0.25 of 10 characters is 2.5, which
            // becomes 3. Fractions outside 0 to 1 are left for SetLeftIndex to bound.
            newLeft = ClampToInt(fraction * entryPtr->numChars + 0.5);
            break;
        case VEK_SCROLL_PAGES: {
            // A window 150 wide with inset 5 and avgWidth 7 holds 140 / 7 = 20 characters, so a
            // page is 18 and two characters stay in sight. A narrow window could give zero or
            // less, hence the minimum of 1, which keeps paging moving in the right direction.
            int page = (Vek_Width(entryPtr->window) - 2 * entryPtr->inset) / entryPtr->avgWidth - 2;
            if (page <= 0) {
                page = 1;
            }
            // The product is formed in the wide type, since a script may pass any int as the
            // count.
            newLeft = entryPtr->leftIndex + static_cast<long long>(count) * page;
            break;
        }
        case VEK_SCROLL_UNITS:
            newLeft = static_cast<long long>(entryPtr->leftIndex) + count;
            break;
        default:
            return KEL_ERROR;
        }
    }
    SetLeftIndex(entryPtr, newLeft);
    return KEL_OK;
}

// Runs one subcommand; the record is held by the caller.
int Dispatch(VekEntry *entryPtr, Kel_Interp *interp, int argc, char **argv)
{
    const char *word = argv[1];
    size_t length = strlen(word);
    // The option table locates fields by their byte offset in VekEntry, so the option calls take
    // the record as a char pointer.
    char *record = reinterpret_cast<char *>(entryPtr);
    int index;

    if (Is(word, length, "bbox", 1)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " bbox index\"");
        }
        return Bbox(interp, entryPtr, argv[2]);
    }
    if (Is(word, length, "cget", 2)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " cget option\"");
        }
        return Vek_ConfigureValue(interp, entryPtr->window, vekEntryConfigSpecs, record, argv[2],
                                  0);
    }
    if (Is(word, length, "configure", 2)) {
        // With no further argument all options are described, with one only that option; from two
        // on, the words after "configure" are handed over as settings.
        if (argc <= 3) {
            return Vek_ConfigureInfo(interp, entryPtr->window, vekEntryConfigSpecs, record,
                                     argc == 3 ? argv[2] : nullptr, 0);
        }
        return VekEntryConfigure(interp, entryPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
    }
    if (Is(word, length, "delete", 1)) {
        if (argc < 3 || argc > 4) {
            return WrongArgs(interp, argv[0], " delete firstIndex ?lastIndex?\"");
        }
        return Delete(interp, entryPtr, argc, argv);
    }
    if (Is(word, length, "get", 1)) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " get\"");
        }
        // This is the real text, not VekEntryDisplayText, so the mask of -show does not affect the
        // result.
        Kel_SetResult(interp, entryPtr->string, KEL_VOLATILE);
        return KEL_OK;
    }
    if (Is(word, length, "icursor", 2)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " icursor pos\"");
        }
        if (VekEntryGetIndex(interp, entryPtr, argv[2], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        // Only a redraw is needed, as the layout does not depend on the cursor. The view is not
        // scrolled to it, and the disabled state does not prevent the move.
        entryPtr->insertPos = index;
        VekEntryEventuallyRedraw(entryPtr);
        return KEL_OK;
    }
    if (Is(word, length, "index", 3)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " index string\"");
        }
        if (VekEntryGetIndex(interp, entryPtr, argv[2], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        char buffer[30];
        snprintf(buffer, sizeof buffer, "%d", index);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
        return KEL_OK;
    }
    if (Is(word, length, "insert", 3)) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " insert index text\"");
        }
        if (VekEntryGetIndex(interp, entryPtr, argv[2], &index) != KEL_OK) {
            return KEL_ERROR;
        }
        // The test follows the reading of the index, so a bad index is an error in either state.
        if (entryPtr->state != vekNormalUid) {
            return KEL_OK;
        }
        return VekEntryInsertChars(interp, entryPtr, index, argv[3]);
    }
    if (Is(word, length, "scan", 2)) {
        if (argc != 4) {
            return WrongArgs(interp, argv[0], " scan mark|dragto x\"");
        }
        return Scan(interp, entryPtr, argv);
    }
    if (Is(word, length, "selection", 2)) {
        return VekEntrySelectionCmd(interp, entryPtr, argc, argv);
    }
    if (Is(word, length, "xview", 1)) {
        return XView(interp, entryPtr, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be bbox, cget, configure, delete, get, icursor, index, insert, "
                     "scan, selection, or xview",
                     nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

int VekEntryWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *entryPtr = static_cast<VekEntry *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    // A subcommand can run scripts, such as the traces on the text variable during configure, and
    // these may destroy the widget. The hold keeps the record valid until Dispatch has returned,
    // so no path may leave between here and the release.
    Kel_Preserve(entryPtr);
    int code = Dispatch(entryPtr, interp, argc, argv);
    Kel_Release(entryPtr);
    return code;
}

}  // extern "C"
