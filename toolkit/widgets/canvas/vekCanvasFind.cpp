// The search commands of "find" and "addtag" (above, all, below,
// closest, enclosed, overlapping, withtag), and the item under a point.
#include "vekCanvas.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A canvas coordinate truncated to an int, pinned to the int range.
int TruncToInt(double value)
{
    if (!(value > INT_MIN)) {
        return INT_MIN;
    }
    if (value >= INT_MAX) {
        return INT_MAX;
    }
    return int(value);
}

struct SearchWord {
    const char *name;
    size_t minLength;
    int minWords, maxWords;
    const char *usage;
};

// The search words, in the order they are tried.
enum { kAbove, kAll, kBelow, kClosest, kEnclosed, kOverlapping, kWithtag };
const SearchWord searchWords[] = {
    {"above", 2, 2, 2, " above tagOrId"},
    {"all", 2, 1, 1, " all"},
    {"below", 1, 2, 2, " below tagOrId"},
    {"closest", 1, 3, 5, " closest x y ?halo? ?start?"},
    {"enclosed", 1, 5, 5, " enclosed x1 y1 x2 y2"},
    {"overlapping", 1, 5, 5, " overlapping x1 y1 x2 y2"},
    {"withtag", 1, 2, 2, " withtag tagOrId"},
};

// closest x y ?halo? ?start?: the item nearest the point, walking upwards
// from the start item and wrapping; ties go to the later item of the walk.
int FindClosest(Kel_Interp *interp, VekCanvas *canvas, int argc, char **argv, Vek_Uid tag)
{
    double point[2], halo = 0.0;
    if (Vek_CanvasGetCoord(interp, canvas, argv[1], &point[0]) != KEL_OK ||
        Vek_CanvasGetCoord(interp, canvas, argv[2], &point[1]) != KEL_OK) {
        return KEL_ERROR;
    }
    if (argc > 3) {
        if (Vek_CanvasGetCoord(interp, canvas, argv[3], &halo) != KEL_OK) {
            return KEL_ERROR;
        }
        if (halo < 0.0) {
            Kel_AppendResult(interp, "can't have negative halo value \"", argv[3], "\"",
                             nullptr);
            return KEL_ERROR;
        }
    }
    Vek_Item *start = canvas->firstItem;
    if (argc > 4) {
        VekTagSearch search;
        Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[4], &search);
        if (item != nullptr) {
            start = item;
        }
    }
    if (start == nullptr) {
        return KEL_OK;
    }
    Vek_Item *best = start;
    double closest = start->itemType->pointProc(canvas, start, point) - halo;
    if (closest < 0.0) {
        closest = 0.0;
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    auto computeBox = [&] {
        x1 = TruncToInt(point[0] - closest - halo - 1);
        y1 = TruncToInt(point[1] - closest - halo - 1);
        x2 = TruncToInt(point[0] + closest + halo + 1);
        y2 = TruncToInt(point[1] + closest + halo + 1);
    };
    computeBox();
    for (Vek_Item *item = start;;) {
        item = item->nextItem != nullptr ? item->nextItem : canvas->firstItem;
        if (item == start) {
            break;
        }
        if (item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1) {
            continue;
        }
        double distance = item->itemType->pointProc(canvas, item, point) - halo;
        if (distance < 0.0) {
            distance = 0.0;
        }
        if (distance <= closest) {
            closest = distance;
            best = item;
            computeBox();
        }
    }
    VekCanvasAddTagOrId(interp, canvas, best, tag);
    return KEL_OK;
}

// enclosed and overlapping: items whose areaProc answers at least
// minResult for the rectangle, bottom to top.
int FindArea(Kel_Interp *interp, VekCanvas *canvas, char **argv, Vek_Uid tag, int minResult)
{
    double rect[4];
    for (int i = 0; i < 4; i++) {
        if (Vek_CanvasGetCoord(interp, canvas, argv[i + 1], &rect[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (rect[0] > rect[2]) {
        std::swap(rect[0], rect[2]);
    }
    if (rect[1] > rect[3]) {
        std::swap(rect[1], rect[3]);
    }
    int x1 = TruncToInt(rect[0] - 1), y1 = TruncToInt(rect[1] - 1);
    int x2 = TruncToInt(rect[2] + 1), y2 = TruncToInt(rect[3] + 1);
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1) {
            continue;
        }
        if (item->itemType->areaProc(canvas, item, rect) >= minResult) {
            VekCanvasAddTagOrId(interp, canvas, item, tag);
        }
    }
    return KEL_OK;
}

}  // namespace

// Runs a search command such as "above 3" or "withtag t" (argv[0] is its
// first word): "find" appends the ids of the chosen items to the result
// (newTag NULL), "addtag" gives them newTag.
int VekCanvasFindItems(Kel_Interp *interp, VekCanvas *canvas, int argc, char **argv,
                       const char *newTag, const char *cmdName, const char *option)
{
    Vek_Uid tag = newTag != nullptr ? Vek_GetUid(newTag) : nullptr;
    const SearchWord *chosen = nullptr;
    for (const SearchWord &word : searchWords) {
        if (VekCanvasNames(argv[0], word.name, word.minLength)) {
            chosen = &word;
            break;
        }
    }
    if (chosen == nullptr) {
        Kel_AppendResult(interp, "bad search command \"", argv[0],
                         "\": must be above, all, below, closest, enclosed, ",
                         "overlapping, or withtag", nullptr);
        return KEL_ERROR;
    }
    if (argc < chosen->minWords || argc > chosen->maxWords) {
        Kel_AppendResult(interp, "wrong # args: should be \"", cmdName, option, chosen->usage,
                         nullptr);
        return KEL_ERROR;
    }

    VekTagSearch search;
    switch (chosen - searchWords) {
    case kAbove: {
        Vek_Item *last = nullptr;
        for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[1], &search); item != nullptr;
             item = VekCanvasNextItem(&search)) {
            last = item;
        }
        if (last != nullptr && last->nextItem != nullptr) {
            VekCanvasAddTagOrId(interp, canvas, last->nextItem, tag);
        }
        return KEL_OK;
    }
    case kAll:
        for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
            VekCanvasAddTagOrId(interp, canvas, item, tag);
        }
        return KEL_OK;
    case kBelow: {
        Vek_Item *first = VekCanvasStartTagSearch(canvas, argv[1], &search);
        if (first != nullptr && VekCanvasLinks(first)->prevItem != nullptr) {
            VekCanvasAddTagOrId(interp, canvas, VekCanvasLinks(first)->prevItem, tag);
        }
        return KEL_OK;
    }
    case kClosest:
        return FindClosest(interp, canvas, argc, argv, tag);
    case kEnclosed:
        return FindArea(interp, canvas, argv, tag, 1);
    case kOverlapping:
        return FindArea(interp, canvas, argv, tag, 0);
    default: // withtag
        for (Vek_Item *item = VekCanvasStartTagSearch(canvas, argv[1], &search); item != nullptr;
             item = VekCanvasNextItem(&search)) {
            VekCanvasAddTagOrId(interp, canvas, item, tag);
        }
        return KEL_OK;
    }
}

// The topmost item within closeEnough of the point whose pointProc says
// so, or NULL.
Vek_Item *VekCanvasFindClosest(VekCanvas *canvas, double coords[2])
{
    int x1 = TruncToInt(coords[0] - canvas->closeEnough);
    int y1 = TruncToInt(coords[1] - canvas->closeEnough);
    int x2 = TruncToInt(coords[0] + canvas->closeEnough);
    int y2 = TruncToInt(coords[1] + canvas->closeEnough);
    Vek_Item *best = nullptr;
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (item->x1 > x2 || item->x2 < x1 || item->y1 > y2 || item->y2 < y1) {
            continue;
        }
        if (item->itemType->pointProc(canvas, item, coords) <= canvas->closeEnough) {
            best = item;
        }
    }
    return best;
}
