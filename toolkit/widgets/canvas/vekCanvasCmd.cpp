// The canvas's widget command: the dispatch of its subcommands and those
// that make, delete, restack, change and describe items.  Redraw, views,
// tags, bindings, focus and text have their own files.
#include "vekCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

using SubcommandProc = int (*)(VekCanvas *, Kel_Interp *, int, char **);

// The first item of a tagOrId, or NULL.
Vek_Item *FirstItem(VekCanvas *canvas, const char *word)
{
    // The search state is dropped on return, so callers act on one item however many carry the
    // tag. Searches run from the lowest item up, so for a tag that item is the lowest match.
    VekTagSearch search;
    return VekCanvasStartTagSearch(canvas, word, &search);
}

// Calls the type's configureProc with the item's tags taken out of the
// index meanwhile (the "-tags" option may replace them).  The scripts of
// an image item's image may delete the item meanwhile: its tags go back
// only while it lives.
int ConfigureItem(Kel_Interp *interp, VekCanvas *canvas, Vek_Item *item, int argc, char **argv)
{
    // The id is read before the type runs, because afterwards the record may be gone. It also
    // guards against a new item at the same address: CreateCmd only counts nextId upwards, so a
    // deleted item's id is not given out again.
    const int id = item->id;
    // The tags must leave the index while the item still holds the old ones. Once "-tags" has
    // replaced them, nothing here could tell which entries to remove.
    VekCanvasUnindexTags(canvas, item);
    int code = item->itemType->configureProc(interp, canvas, item, argc, argv,
                                             VEK_CONFIG_ARGV_ONLY);
    // This runs whether configureProc succeeded or failed, since a living item must be findable by
    // the tags it now holds in both cases.
    if (VekCanvasItemAlive(canvas, item, id)) {
        VekCanvasIndexTags(canvas, item);
    }
    return code;
}

// Shares VekCanvasFindItems with FindCmd. The search words start at argv[3] here because argv[2]
// is the new tag; passing a tag makes the search tag what it finds instead of listing ids.
int AddtagCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 4) {
        return VekCanvasWrongArgs(interp, argv[0],
                                  " addtags tag searchCommand ?arg arg ...?\"");
    }
    return VekCanvasFindItems(interp, canvas, argc - 3, argv + 3, argv[2], argv[0],
                              " addtag tag");
}

// Answers the union of the boxes of all items matched by any of the words. The result stays empty
// when nothing matches or when the matches have only empty boxes.
int BboxCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0], " bbox tagOrId ?tagOrId ...?\"");
    }
    // "all" is looked for among all words before any search runs, as no other word could enlarge
    // that union. "bbox a all" therefore never walks the items of "a".
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "all") == 0) {
            // Every item: the union the index keeps.
            int box[4];
            if (VekCanvasBoxOfAll(canvas, box)) {
                char buffer[64];
                snprintf(buffer, sizeof buffer, "%d %d %d %d", box[0], box[1], box[2], box[3]);
                Kel_SetResult(interp, buffer, KEL_VOLATILE);
            }
            return KEL_OK;
        }
    }
    bool any = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 2; i < argc; i++) {
        VekTagSearch search;
        for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[i], &search);
             item != nullptr; item = VekCanvasNextItem(&search)) {
            // An item with no width or no height covers no area, and its coordinates must not
            // stretch the union.
            if (item->x2 <= item->x1 || item->y2 <= item->y1) {
                continue;
            }
            // The first box seeds the union. Starting from the zeros instead would pull in the
            // canvas origin: a lone item at 50 50 60 60 would answer 0 0 60 60. With boxes 10 10
            // 20 20 and 15 5 40 12 the answer is 10 5 40 20.
            if (!any) {
                x1 = item->x1, y1 = item->y1, x2 = item->x2, y2 = item->y2;
                any = true;
                continue;
            }
            x1 = std::min(x1, item->x1);
            y1 = std::min(y1, item->y1);
            x2 = std::max(x2, item->x2);
            y2 = std::max(y2, item->y2);
        }
    }
    if (any) {
        // Four ints of at most 11 characters, three spaces and the terminator take 48 bytes.
        char buffer[64];
        snprintf(buffer, sizeof buffer, "%d %d %d %d", x1, y1, x2, y2);
        Kel_SetResult(interp, buffer, KEL_VOLATILE);
    }
    return KEL_OK;
}

int CgetCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return VekCanvasWrongArgs(interp, argv[0], " cget option\"");
    }
    return Vek_ConfigureValue(interp, canvas->window, VekCanvasOptions(),
                              reinterpret_cast<char *>(canvas), argv[2], 0);
}

// With no option or a single one this reports settings; from an option and a value onwards it
// changes them.
int ConfigureCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc <= 3) {
        return Vek_ConfigureInfo(interp, canvas->window, VekCanvasOptions(),
                                 reinterpret_cast<char *>(canvas),
                                 argc == 3 ? argv[2] : nullptr, 0);
    }
    return VekCanvasConfigure(interp, canvas, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
}

// Reads or replaces the coordinates of the first match only. No match, or a type without a
// coordsProc, gives an empty result and no error.
int CoordsCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0], " coords tagOrId ?x y x y ...?\"");
    }
    Vek_Item *item = FirstItem(canvas, argv[2]);
    if (item == nullptr || item->itemType->coordsProc == nullptr) {
        return KEL_OK;
    }
    // A count of zero coordinates asks the type to report the present ones, so nothing needs
    // redrawing or refiling.
    if (argc == 3) {
        return item->itemType->coordsProc(interp, canvas, item, 0, argv + 3);
    }
    // The old area has to be asked for before coordsProc replaces the box that describes it.
    VekCanvasRedrawItem(canvas, item);
    int code = item->itemType->coordsProc(interp, canvas, item, argc - 3, argv + 3);
    // Done even when coordsProc fails, so that the index files the item under whatever box the
    // type left behind.
    VekCanvasItemChanged(canvas, item);
    return code;
}

// Makes an item of the named type at the top of the display list and answers its id. The item
// joins the list and the index only after createProc has succeeded.
int CreateCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0], " create type ?arg arg ...?\"");
    }
    Vek_ItemType *type = nullptr;
    int matches = 0;
    size_t length = strlen(argv[2]);
    for (Vek_ItemType *t = Vek_GetItemTypes(); t != nullptr; t = t->nextType) {
        // Type names may be shortened to any prefix that fits exactly one type. The test of the
        // first character keeps an empty word from matching: strncmp with length 0 would call
        // every name equal.
        if (argv[2][0] == t->name[0] && strncmp(argv[2], t->name, length) == 0) {
            type = t;
            matches++;
        }
    }
    if (matches != 1) {
        KelAppendMessage(interp, "unknown or ambiguous item type \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    // Stops before nextId++ could overflow, so the highest id handed out is INT_MAX - 1.
    if (canvas->nextId == INT_MAX) {
        Kel_SetResult(interp, "no more item ids in this canvas", KEL_STATIC);
        return KEL_ERROR;
    }
    Vek_Item *item = VekCanvasAllocItem(type);
    // The id is used up even if createProc then fails, so ids may have gaps.
    item->id = canvas->nextId++;
    if (type->createProc(interp, canvas, item, argc - 3, argv + 3) != KEL_OK) {
        // The item is in neither the list nor the index yet, so only its record is given back. The
        // type's deleteProc is not called on this path.
        VekCanvasFreeItem(item);
        return KEL_ERROR;
    }
    canvas->hotItem = item;
    // Must be read before the append, which makes the new item the last one.
    canvas->hotPrevItem = canvas->lastItem;
    VekCanvasAppendItem(canvas, item);
    VekCanvasIndexItem(canvas, item);
    VekCanvasRedrawItem(canvas, item);
    // The new item lies on top and may be under a pointer that has not moved.
    canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", item->id);
    Kel_SetResult(interp, buffer, KEL_VOLATILE);
    return KEL_OK;
}

// Each word starts a fresh search, so an item already deleted for an earlier word is not met
// again. With no words nothing is deleted and the call succeeds.
int DeleteCmd(VekCanvas *canvas, Kel_Interp *, int argc, char **argv)
{
    for (int i = 2; i < argc; i++) {
        VekTagSearch search;
        for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[i], &search);
             item != nullptr; item = VekCanvasNextItem(&search)) {
            VekCanvasDeleteItem(canvas, item);
        }
    }
    return KEL_OK;
}

// Takes a tag off every item matched by tagOrId. With three words the same word both selects the
// items and names the tag to remove.
int DtagCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        return VekCanvasWrongArgs(interp, argv[0], " dtag tagOrId ?tagToDelete?\"");
    }
    Vek_Uid tag = Vek_GetUid(argc == 4 ? argv[3] : argv[2]);
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        // Passing false removes every occurrence of the tag, not just the first.
        VekCanvasRemoveTag(canvas, item, tag, false);
    }
    return KEL_OK;
}

int FindCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0], " find searchCommand ?arg arg ...?\"");
    }
    return VekCanvasFindItems(interp, canvas, argc - 2, argv + 2, nullptr, argv[0], " find");
}

// Lists the tags of the first match in the order the item holds them; no match gives an empty
// list.
int GettagsCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return VekCanvasWrongArgs(interp, argv[0], " gettags tagOrId\"");
    }
    Vek_Item *item = FirstItem(canvas, argv[2]);
    if (item != nullptr) {
        for (int i = 0; i < item->numTags; i++) {
            if (KelAppendElement(interp, item->tags[i]) != KEL_OK) {
                return KEL_ERROR;
            }
        }
    }
    return KEL_OK;
}

// Reads one option of the first match through its type's own option table, so the accepted options
// differ between types.
int ItemcgetCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return VekCanvasWrongArgs(interp, argv[0], " itemcget tagOrId option\"");
    }
    Vek_Item *item = FirstItem(canvas, argv[2]);
    if (item == nullptr) {
        return KEL_OK;
    }
    return Vek_ConfigureValue(interp, canvas->window, item->itemType->configSpecs,
                              reinterpret_cast<char *>(item), argv[3], 0);
}

// Without a value this describes the options of the first match and returns from inside the loop.
// With values it configures every match in turn.
int ItemconfigureCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekCanvasWrongArgs(interp, argv[0],
                                  " itemconfigure tagOrId ?option value ...?\"");
    }
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        if (argc < 5) {
            return Vek_ConfigureInfo(interp, canvas->window, item->itemType->configSpecs,
                                     reinterpret_cast<char *>(item),
                                     argc == 4 ? argv[3] : nullptr, 0);
        }
        // Asked for while the item still has its old box, since new options may change its size
        // and configuring may even delete it.
        VekCanvasRedrawItem(canvas, item);
        const int id = item->id;
        int code = ConfigureItem(interp, canvas, item, argc - 3, argv + 3);
        // The item pointer may be stale here, so it is checked against the saved id before
        // anything reads the record.
        if (VekCanvasItemAlive(canvas, item, id)) {
            VekCanvasItemChanged(canvas, item);
        }
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
        // The first failure ends the walk: items configured earlier keep their new options and
        // later ones are left untouched.
        if (code != KEL_OK) {
            return code;
        }
    }
    return KEL_OK;
}

// raise tagOrId ?aboveThis? and lower tagOrId ?belowThis?
int RestackCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    // The first letter is enough to tell the two apart, as "raise" and "lower" are the only rows
    // of the table that lead here.
    bool raise = argv[1][0] == 'r';
    if (argc < 3 || argc > 4) {
        return VekCanvasWrongArgs(interp, argv[0], raise ? " raise tagOrId ?aboveThis?\""
                                                         : " lower tagOrId ?belowThis?\"");
    }
    // dest is the item the moved ones will follow, with NULL meaning the bottom of the list. By
    // default raise puts them above the topmost item and lower below everything.
    Vek_Item *dest = raise ? canvas->lastItem : nullptr;
    if (argc == 4) {
        VekTagSearch search;
        Vek_Item *found = VekCanvasStartTagSearch(canvas, argv[3], &search);
        // Checked before any item is unlinked, so an unknown reference leaves the stacking as it
        // was.
        if (found == nullptr) {
            KelAppendMessage(interp, raise ? "tagOrId \"" : "tag \"", argv[3],
                             "\" doesn't match any items", nullptr);
            return KEL_ERROR;
        }
        // Raising goes above the topmost item matching aboveThis, hence the walk to the last
        // match. Lowering goes below the lowest match, which means after the item beneath it.
        if (raise) {
            for (Vek_Item *item = found; item != nullptr; item = VekCanvasNextItem(&search)) {
                dest = item;
            }
        } else {
            dest = VekCanvasLinks(found)->prevItem;
        }
    }

    Vek_Item *first = nullptr, *last = nullptr;
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        // An item that is itself the destination is about to leave the list, so dest steps down
        // first, while the item's link is still valid. Take 1 2 3 4 with 3 and 4 being raised: 3
        // is unlinked, 4 equals dest so dest becomes 2, and the chain 3 4 goes back after 2.
        if (item == dest) {
            dest = VekCanvasLinks(item)->prevItem;
        }
        VekCanvasUnlinkItem(canvas, item);
        // The unlinked items are strung together through nextItem in the order found, which keeps
        // their stacking relative to one another.
        if (first == nullptr) {
            first = item;
        } else {
            last->nextItem = item;
        }
        last = item;
    }
    // The walk ends at a null nextItem, which nothing in this method stores, so the end of the
    // chain depends on what VekCanvasUnlinkItem leaves there.
    for (Vek_Item *item = first; item != nullptr; item = item->nextItem) {
        VekCanvasRedrawItem(canvas, item);
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    }
    if (first != nullptr) {
        VekCanvasInsertChain(canvas, dest, first, last, !raise);
    }
    return KEL_OK;
}

int MoveCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 5) {
        return VekCanvasWrongArgs(interp, argv[0], " move tagOrId xAmount yAmount\"");
    }
    // Both amounts are parsed before the search starts, so a malformed one moves nothing.
    double dx, dy;
    if (Vek_CanvasGetCoord(interp, canvas, argv[3], &dx) != KEL_OK ||
        Vek_CanvasGetCoord(interp, canvas, argv[4], &dy) != KEL_OK) {
        return KEL_ERROR;
    }
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        // Two areas change: the one the item leaves, asked for here from its old box, and the one
        // it reaches, handled after moveProc has set the new box.
        VekCanvasRedrawItem(canvas, item);
        item->itemType->moveProc(canvas, item, dx, dy);
        VekCanvasItemChanged(canvas, item);
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    }
    return KEL_OK;
}

int ScaleCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 7) {
        return VekCanvasWrongArgs(interp, argv[0],
                                  " scale tagOrId xOrigin yOrigin xScale yScale\"");
    }
    double xOrigin, yOrigin, xScale, yScale;
    if (Vek_CanvasGetCoord(interp, canvas, argv[3], &xOrigin) != KEL_OK ||
        Vek_CanvasGetCoord(interp, canvas, argv[4], &yOrigin) != KEL_OK ||
        Kel_GetDouble(interp, argv[5], &xScale) != KEL_OK ||
        Kel_GetDouble(interp, argv[6], &yScale) != KEL_OK) {
        return KEL_ERROR;
    }
    // A factor of zero would collapse the coordinates onto the origin, and no later scale could
    // spread them again. Negative factors pass. The test comes before the loop, so a refused call
    // changes no item.
    if (xScale == 0.0 || yScale == 0.0) {
        Kel_SetResult(interp, "scale factor cannot be zero", KEL_STATIC);
        return KEL_ERROR;
    }
    VekTagSearch search;
    for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[2], &search); item != nullptr;
         item = VekCanvasNextItem(&search)) {
        VekCanvasRedrawItem(canvas, item);
        item->itemType->scaleProc(canvas, item, xOrigin, yOrigin, xScale, yScale);
        VekCanvasItemChanged(canvas, item);
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    }
    return KEL_OK;
}

// Answers the type name of the first match, or an empty result when there is none.
int TypeCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 3) {
        return VekCanvasWrongArgs(interp, argv[0], " type tag\"");
    }
    Vek_Item *item = FirstItem(canvas, argv[2]);
    if (item != nullptr) {
        Kel_SetResult(interp, item->itemType->name, KEL_VOLATILE);
    }
    return KEL_OK;
}

int ViewCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    return VekCanvasViewCmd(canvas, interp, argc, argv);
}

// The subcommands in the order they are tried, with the shortest accepted
// abbreviation (0: the whole name).  A row without a procedure is a
// subcommand whose module is not part of the library: it answers as an
// unknown one.
struct Subcommand {
    const char *name;
    size_t minLength;
    SubcommandProc proc;
};

// The first row that accepts the word wins, so order matters where abbreviations overlap: "sca" is
// long enough for both "scale" and "scan" and goes to "scale". "canvasx" and "canvasy" need the
// whole name because they differ only in the last letter. Procedures named in several rows receive
// the full argv and can tell the subcommands apart by argv[1].
const Subcommand subcommands[] = {
    {"addtag", 1, AddtagCmd},
    {"bbox", 2, BboxCmd},
    {"bind", 2, VekCanvasBindCmd},
    {"canvasx", 0, VekCanvasCoordCmd},
    {"canvasy", 0, VekCanvasCoordCmd},
    {"cget", 2, CgetCmd},
    {"configure", 3, ConfigureCmd},
    {"coords", 3, CoordsCmd},
    {"create", 2, CreateCmd},
    {"dchars", 2, VekCanvasTextCmd},
    {"delete", 2, DeleteCmd},
    {"dtag", 2, DtagCmd},
    {"find", 2, FindCmd},
    {"focus", 2, VekCanvasFocusCmd},
    {"gettags", 1, GettagsCmd},
    {"icursor", 2, VekCanvasTextCmd},
    {"index", 3, VekCanvasTextCmd},
    {"insert", 3, VekCanvasTextCmd},
    {"itemcget", 6, ItemcgetCmd},
    {"itemconfigure", 6, ItemconfigureCmd},
    {"lower", 1, RestackCmd},
    {"move", 1, MoveCmd},
    {"postscript", 1, VekCanvPostscriptCmd},
    {"raise", 1, RestackCmd},
    {"scale", 3, ScaleCmd},
    {"scan", 3, VekCanvasScanCmd},
    {"select", 2, VekCanvasSelectCmd},
    {"type", 1, TypeCmd},
    {"xview", 1, ViewCmd},
    {"yview", 1, ViewCmd},
};

}  // namespace

// Deletes one item: its area is redrawn, its bindings go, it leaves the
// index and the list, every reference to it is dropped, and its type
// releases what it holds.
void VekCanvasDeleteItem(VekCanvas *canvas, Vek_Item *item)
{
    // First of all steps, because it needs the item's box and the record is freed at the end.
    VekCanvasRedrawItem(canvas, item);
    if (canvas->bindingTable != nullptr) {
        // Item bindings are keyed by the record's address, so any left behind could fire for a
        // later item allocated at the same place.
        Vek_DeleteAllBindings(canvas->bindingTable, item);
    }
    VekCanvasUnindexItem(canvas, item);
    VekCanvasUnlinkItem(canvas, item);
    // VekCanvasPickCurrentItem compares currentItem after running the Leave bindings to learn
    // whether the item outlived them, so it has to be cleared here.
    if (item == canvas->currentItem) {
        canvas->currentItem = nullptr;
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    }
    // The item found under the pointer may be deleted by a Leave binding before it becomes
    // current. Clearing it here means the pick ends with no current item and sends no Enter to a
    // freed record.
    if (item == canvas->newCurrentItem) {
        canvas->newCurrentItem = nullptr;
        canvas->flags |= VEK_CANVAS_REPICK_NEEDED;
    }
    // Key events go to focusItem, so after this they reach no item until the focus is set again.
    if (item == canvas->textInfo.focusItem) {
        canvas->textInfo.focusItem = nullptr;
    }
    if (item == canvas->textInfo.selItem) {
        canvas->textInfo.selItem = nullptr;
    }
    if (item == canvas->textInfo.anchorItem) {
        canvas->textInfo.anchorItem = nullptr;
    }
    if (item == canvas->hotItem || item == canvas->hotPrevItem) {
        canvas->hotItem = nullptr;
    }
    // A type may have no deleteProc. When it has one, it runs while the record still exists, and
    // the record itself is freed last.
    if (item->itemType->deleteProc != nullptr) {
        item->itemType->deleteProc(canvas, item, canvas->display);
    }
    VekCanvasFreeItem(item);
}

// The widget command.  The record is held while a subcommand runs.
int VekCanvasWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    if (argc < 2) {
        return VekCanvasWrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    const Subcommand *chosen = nullptr;
    for (const Subcommand &row : subcommands) {
        if (VekCanvasNames(argv[1], row.name, row.minLength)) {
            chosen = &row;
            break;
        }
    }
    if (chosen == nullptr || chosen->proc == nullptr) {
        KelAppendMessage(interp, "bad option \"", argv[1], "\": must be addtag, bbox, bind, ",
                         "canvasx, canvasy, cget, configure, coords, create, ",
                         "dchars, delete, dtag, find, focus, ",
                         "gettags, icursor, index, insert, itemcget, itemconfigure, ",
                         "lower, move, postscript, raise, scale, scan, ",
                         "select, type, xview, or yview", nullptr);
        return KEL_ERROR;
    }
    Kel_Preserve(canvas);
    // The code is kept in a local because the canvas must not be touched once it has been
    // released.
    int code = chosen->proc(canvas, interp, argc, argv);
    Kel_Release(canvas);
    return code;
}
