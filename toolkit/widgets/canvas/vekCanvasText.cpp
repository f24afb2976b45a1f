// Text editing across items and the text selection: the subcommands
// index, insert, dchars, icursor and select, and the canvas's PRIMARY
// selection handler and ownership.
#include "vekCanvas.h"

#include <cstdio>
#include <cstring>

namespace {

// The first item of the tagOrId whose type has an index procedure and,
// when selectable is set, a selection procedure.
Vek_Item *FirstIndexable(VekCanvas *canvas, const char *word, bool selectable)
{
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, word, &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        const Vek_ItemType *type = item->itemType;
        // The type decides, not the item's state, so one tag may name mixed types: items of types
        // lacking a needed procedure are passed over until one qualifies.
        if (type->indexProc != nullptr && (!selectable || type->selectionProc != nullptr)) {
            return item;
        }
    }
    return nullptr;
}

// Another owner took PRIMARY: the selection ends.
void CanvasLostSelection(ClientData clientData)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    // The redraw is asked for while selItem still names the item whose highlight must go. The
    // anchor and the old range stay set, so a later "select to" on the same item still extends
    // from the earlier anchor.
    if (canvas->textInfo.selItem != nullptr) {
        VekCanvasRedrawItem(canvas, canvas->textInfo.selItem);
    }
    canvas->textInfo.selItem = nullptr;
}

// Extends the selection of item to index from the anchor, claiming PRIMARY
// when the canvas had no selection.
void CanvasSelectTo(VekCanvas *canvas, Vek_Item *item, int index)
{
    Vek_CanvasTextInfo &text = canvas->textInfo;
    // The old range and item are kept to tell at the end whether anything visible changed. The
    // item must be compared too: clearing the selection resets only selItem, so selecting the same
    // range again would otherwise ask for no redraw.
    int oldFirst = text.selectFirst, oldLast = text.selectLast;
    Vek_Item *oldItem = text.selItem;
    if (text.selItem == nullptr) {
        Vek_OwnSelection(canvas->window, XA_PRIMARY, CanvasLostSelection, canvas);
    } else if (text.selItem != item) {
        VekCanvasRedrawItem(canvas, text.selItem);
    }
    text.selItem = item;
    // An anchor in another item means nothing here, so the index becomes the anchor and the
    // selection starts as the single position index..index.
    if (text.anchorItem != item) {
        text.anchorItem = item;
        text.selectAnchor = index;
    }
    // Both ends of the range are inclusive, while the anchor stands before its character. With
    // anchor 5, index 8 selects 5..8, but index 2 selects 2..4, leaving out character 5.
    if (text.selectAnchor <= index) {
        text.selectFirst = text.selectAnchor;
        text.selectLast = index;
    } else {
        text.selectFirst = index;
        text.selectLast = text.selectAnchor - 1;
    }
    if (text.selectFirst != oldFirst || text.selectLast != oldLast || item != oldItem) {
        VekCanvasRedrawItem(canvas, item);
    }
}

// Answers for the first indexable item only, unlike EditCmd, which goes through every item the
// word names.
int IndexCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return VekCanvasWrongArgs(interp, argv[0], " index tagOrId string\"");
    }
    Vek_Item *item = FirstIndexable(canvas, argv[2], false);
    if (item == nullptr) {
        KelAppendMessage(interp, "can't find an indexable item \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    int index;
    if (item->itemType->indexProc(interp, canvas, item, argv[3], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", index);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// Whether the text can go into every text item of the tagOrId without
// passing the largest length of a string.
bool InsertFits(VekCanvas *canvas, const char *tagOrId, const char *text)
{
    const size_t more = strlen(text);
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, tagOrId, &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        // Each text item is measured by itself against the full added length, since each one
        // receives its own copy of the text.
        if (item->itemType == &vekTextType && !VekCanvasTextItemRoom(item, more)) {
            return false;
        }
    }
    return true;
}

// insert, dchars and icursor: each item of the tagOrId whose type can.  An
// insert that would make a text item's text pass the largest length of a
// string changes nothing.
int EditCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    // Only the letters that tell the three words apart are looked at: "dchars" by its first,
    // "insert" and "icursor" by their second. The caller must already have settled that the word
    // is one of these.
    char op = argv[1][0] == 'd' ? 'd' : argv[1][1] == 'n' ? 'n' : 'c';
    if (op == 'n' && argc != 5) {
        return VekCanvasWrongArgs(interp, argv[0], " insert tagOrId beforeThis string\"");
    }
    if (op == 'd' && (argc < 4 || argc > 5)) {
        return VekCanvasWrongArgs(interp, argv[0], " dchars tagOrId first ?last?\"");
    }
    if (op == 'c' && argc != 4) {
        return VekCanvasWrongArgs(interp, argv[0], " icursor tagOrId index\"");
    }
    // This pass over all the items comes before the first edit, so a text that is too long for the
    // last item leaves the earlier ones unchanged too.
    if (op == 'n' && !InsertFits(canvas, argv[2], argv[4])) {
        return KelLengthError(interp);
    }
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        const Vek_ItemType *type = item->itemType;
        // Items whose type can't do the operation are skipped without an error, so a word that
        // matches nothing suitable still gives KEL_OK.
        if (type->indexProc == nullptr ||
            (op == 'n' && type->insertProc == nullptr) ||
            (op == 'd' && type->dcharsProc == nullptr) ||
            (op == 'c' && type->icursorProc == nullptr)) {
            continue;
        }
        int first, last;
        // The index is worked out afresh for each item, since a word may stand for a different
        // position in each. A failure ends the loop, and items already edited keep their edits.
        if (type->indexProc(interp, canvas, item, argv[3], &first) != KEL_OK) {
            return KEL_ERROR;
        }
        // With a single index, dchars passes it as both ends of the range.
        last = first;
        if (op == 'd' && argc == 5 &&
            type->indexProc(interp, canvas, item, argv[4], &last) != KEL_OK) {
            return KEL_ERROR;
        }
        // Moving the insertion cursor takes no refiling of the item, and a redraw only when this
        // item has the focus and its cursor is showing.
        if (op == 'c') {
            type->icursorProc(canvas, item, first);
            if (item == canvas->textInfo.focusItem && canvas->textInfo.cursorOn) {
                VekCanvasRedrawItem(canvas, item);
            }
            continue;
        }
        // The old box is queued before the edit and the new one after it. If dchars shrinks a box
        // from x2 = 100 to 80, only this first call covers the strip from 80 to 100, where the old
        // text would otherwise stay on screen.
        VekCanvasRedrawItem(canvas, item);
        if (op == 'n') {
            type->insertProc(canvas, item, first, argv[4]);
        } else {
            type->dcharsProc(canvas, item, first, last);
        }
        VekCanvasItemChanged(canvas, item);
    }
    return KEL_OK;
}

}  // namespace

// index, insert, dchars and icursor.
int VekCanvasTextCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    // "index" and "insert" differ first at the third letter. The tests run left to right, so a
    // shorter word stops them at its terminating null.
    if (argv[1][0] == 'i' && argv[1][1] == 'n' && argv[1][2] == 'd') {
        return IndexCmd(canvas, interp, argc, argv);
    }
    return EditCmd(canvas, interp, argc, argv);
}

// select adjust|clear|from|item|to ?tagOrId? ?index?
int VekCanvasSelectCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0], " select option ?tagOrId? ?arg?\"");
    }
    Vek_CanvasTextInfo &text = canvas->textInfo;
    Vek_Item *item = nullptr;
    int index = 0;
    // The item is looked up before the option is examined, so an unknown item is reported ahead of
    // a bad option or a wrong argument count.
    if (argc >= 4) {
        item = FirstIndexable(canvas, argv[3], true);
        if (item == nullptr) {
            KelAppendMessage(interp, "can't find an indexable and selectable item \"", argv[3],
                             "\"", nullptr);
            return KEL_ERROR;
        }
    }
    // Here item can't be NULL, because five arguments also passed through the lookup above.
    if (argc == 5 && item->itemType->indexProc(interp, canvas, item, argv[4], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *option = argv[2];
    size_t length = strlen(option);
    // Any leading part of a name is accepted. The five names begin with different letters, so "a"
    // is enough for adjust; an empty word matches none and ends in the error below.
    auto is = [&](const char *name) {
        return length > 0 && option[0] == name[0] && strncmp(option, name, length) == 0;
    };
    if (is("adjust")) {
        if (argc != 5) {
            return VekCanvasWrongArgs(interp, argv[0], " select adjust tagOrId index\"");
        }
        if (text.selItem == item) {
            // The anchor goes to the end farther from the index, so the nearer end moves. For
            // 10..20 the middle is 15: index 12 sets the anchor to 21 and gives 12..20, while
            // index 18 sets it to 10 and gives 10..18. The + 1 offsets the - 1 in CanvasSelectTo.
            if (index < (text.selectFirst + text.selectLast) / 2) {
                text.selectAnchor = text.selectLast + 1;
            } else {
                text.selectAnchor = text.selectFirst;
            }
        }
        CanvasSelectTo(canvas, item, index);
    } else if (is("clear")) {
        if (argc != 3) {
            return VekCanvasWrongArgs(interp, argv[0], " select clear\"");
        }
        // PRIMARY is not given up here; with selItem NULL, VekCanvasFetchSelection answers -1, and
        // the next CanvasSelectTo claims it again.
        if (text.selItem != nullptr) {
            VekCanvasRedrawItem(canvas, text.selItem);
            text.selItem = nullptr;
        }
    } else if (is("from")) {
        if (argc != 5) {
            return VekCanvasWrongArgs(interp, argv[0], " select from tagOrId index\"");
        }
        // Only the anchor is stored. The selection on screen stays as it is, so no redraw is
        // needed until "to" or "adjust" uses the anchor.
        text.anchorItem = item;
        text.selectAnchor = index;
    } else if (is("item")) {
        if (argc != 3) {
            return VekCanvasWrongArgs(interp, argv[0], " select item\"");
        }
        if (text.selItem != nullptr) {
            char id[16];
            snprintf(id, sizeof id, "%d", text.selItem->id);
            Kel_SetResult(interp, id, KEL_VOLATILE);
        }
    } else if (is("to")) {
        if (argc != 5) {
            return VekCanvasWrongArgs(interp, argv[0], " select to tagOrId index\"");
        }
        CanvasSelectTo(canvas, item, index);
    } else {
        KelAppendMessage(interp, "bad select option \"", option,
                         "\": must be adjust, clear, from, item, or to", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// The PRIMARY handler: the selected text of the selected item.
int VekCanvasFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    Vek_Item *item = canvas->textInfo.selItem;
    if (item == nullptr || item->itemType->selectionProc == nullptr) {
        return -1;
    }
    return item->itemType->selectionProc(canvas, item, offset, buffer, maxBytes);
}
