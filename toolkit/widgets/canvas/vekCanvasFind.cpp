// The search commands of "find" and "addtag" (above, all, below,
// closest, enclosed, overlapping, withtag), and the item under a point.
#include "vekCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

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

// Canvases with at most this many items are searched by walking the
// display list; larger ones through the index of items by place.
constexpr int kFewItems = 32;

// The first radius the index is asked about around a "closest" point.
constexpr double kFirstRadius = 2.0;

// How far beyond radius plus halo the index is asked: the walk's box
// reaches one unit farther, and its truncation moves each edge by less
// than one more (which also covers an item's box rounded inside what it
// measures its distance to by less than a unit).
constexpr double kReach = 2.0;

// Coordinates beyond this are left to the walk.
constexpr double kFarAway = 1e9;

// An item's distance to the point less the halo, at least 0.
double HaloDistance(VekCanvas *canvas, Vek_Item *item, double point[2], double halo)
{
    double distance = item->itemType->pointProc(canvas, item, point) - halo;
    return distance < 0.0 ? 0.0 : distance;
}

// The box the walk of "closest" tests items against while the best
// distance is closest: an item outside it is passed over.
struct WalkBox {
    int x1, y1, x2, y2;
    WalkBox(const double point[2], double closest, double halo)
        : x1(TruncToInt(point[0] - closest - halo - 1)),
          y1(TruncToInt(point[1] - closest - halo - 1)),
          x2(TruncToInt(point[0] + closest + halo + 1)),
          y2(TruncToInt(point[1] + closest + halo + 1))
    {
    }
    bool Passes(const Vek_Item *item) const
    {
        return !(item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1);
    }
};

// The walk of "closest": upwards from the start item, wrapping, taking an
// item whose box meets the box of the best distance so far and whose
// distance is no larger (so ties go to the later item of the walk).
Vek_Item *WalkClosest(VekCanvas *canvas, double point[2], double halo, Vek_Item *start)
{
    Vek_Item *best = start;
    double closest = start->itemType->pointProc(canvas, start, point) - halo;
    if (closest < 0.0) {
        closest = 0.0;
    }
    WalkBox box(point, closest, halo);
    for (Vek_Item *item = start;;) {
        item = item->nextItem != nullptr ? item->nextItem : canvas->firstItem;
        if (item == start) {
            break;
        }
        if (!box.Passes(item)) {
            continue;
        }
        double distance = HaloDistance(canvas, item, point, halo);
        if (distance <= closest) {
            closest = distance;
            best = item;
            box = WalkBox(point, closest, halo);
        }
    }
    return best;
}

// How far beyond its box an item may measure its distance to: what it
// draws lies within its box grown by less than a unit (an edge rounded
// inwards), with half a unit more for rounding in the measures.
constexpr double kBoxSlack = 1.5;

// An item near a "closest" point: the least distance less the halo that
// its box allows, and the distance measured (once measured).
struct Candidate {
    double bound;
    double distance;
    Vek_Item *item;
};

// The least distance less the halo, at least 0, that an item can have
// whose box lies within the near item's box.
double LeastDistance(const VekNearItem &near, const double point[2], double halo)
{
    const double dx = std::max({0.0, double(near.x1) - kBoxSlack - point[0],
                                point[0] - double(near.x2) - kBoxSlack});
    const double dy = std::max({0.0, double(near.y1) - kBoxSlack - point[1],
                                point[1] - double(near.y2) - kBoxSlack});
    const double distance = std::sqrt(dx * dx + dy * dy) - halo;
    return distance < 0.0 ? 0.0 : distance;
}

// How many records of the nearest candidates are asked for ahead of
// measuring them.
constexpr size_t kMeasuredAhead = 3;

// What the walk of "closest" chooses, found through the index: the walk
// ends on the item of least distance, the latest of the walk among equals,
// provided each of those passes the walk's box at that distance (an item
// draws within its box, and its distance is measured to what it draws).
// Items are asked within a radius of the point that grows until it holds
// the least distance found; every item at or within the radius is among
// them.  They are measured nearest box first, and only while their boxes
// allow a distance no larger than the least so far: so an item that cannot
// be the nearest costs no read of its record.
// Returns NULL when the walk must decide (values out of range, or an item
// of least distance whose box the walk would pass over).
Vek_Item *IndexedClosest(VekCanvas *canvas, double point[2], double halo, Vek_Item *start)
{
    double startDistance = HaloDistance(canvas, start, point, halo);
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(halo) ||
        !std::isfinite(startDistance) || std::fabs(point[0]) > kFarAway ||
        std::fabs(point[1]) > kFarAway || halo > kFarAway) {
        return nullptr;
    }
    double radius = std::min(startDistance, kFirstRadius);
    std::vector<VekNearItem> near;
    std::vector<Candidate> candidates;
    double least;
    for (;;) {
        const double reach = std::min(radius + halo + kReach, 2 * kFarAway);
        near.clear();
        VekCanvasBoxesNear(canvas, TruncToInt(std::floor(point[0] - reach)),
                           TruncToInt(std::floor(point[1] - reach)),
                           TruncToInt(std::ceil(point[0] + reach)),
                           TruncToInt(std::ceil(point[1] + reach)), &near);
        candidates.clear();
        for (const VekNearItem &item : near) {
            candidates.push_back({LeastDistance(item, point, halo), 0.0, item.item});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate &a, const Candidate &b) { return a.bound < b.bound; });
        for (size_t i = 0; i < candidates.size() && i < kMeasuredAhead; i++) {
            VekCanvasPrefetchItem(candidates[i].item);
        }
        least = startDistance;
        size_t measured = 0;
        for (; measured < candidates.size() && candidates[measured].bound <= least; measured++) {
            Candidate &candidate = candidates[measured];
            candidate.distance = candidate.item == start
                                     ? startDistance
                                     : HaloDistance(canvas, candidate.item, point, halo);
            if (candidate.distance < least) {
                least = candidate.distance;
            }
        }
        candidates.resize(measured);
        if (least <= radius || radius >= startDistance) {
            break;
        }
        // An item beyond the radius: every one as near is within that
        // distance.  None: look farther.
        radius = least < startDistance ? least : std::min(startDistance, 4 * radius);
    }
    // The items other than the start at the least distance: the walk takes
    // the last of them from the start (the start itself when there are
    // none).  Only with more than one are their places read.
    const WalkBox box(point, least, halo);
    Vek_Item *best = startDistance == least ? start : nullptr;
    size_t ties = 0;
    for (Candidate &candidate : candidates) {
        if (candidate.item == start || !(candidate.distance == least)) {
            continue;
        }
        if (!box.Passes(candidate.item)) {
            return nullptr;
        }
        best = candidate.item;
        candidates[ties++] = candidate;
    }
    if (ties > 1) {
        const uint64_t startOrder = VekCanvasLinks(start)->order;
        uint64_t bestPlace = 0; // the place in the walk, counted from the start
        for (size_t i = 0; i < ties; i++) {
            const uint64_t place = VekCanvasLinks(candidates[i].item)->order - startOrder;
            if (i == 0 || place > bestPlace) {
                best = candidates[i].item;
                bestPlace = place;
            }
        }
    }
    return best;
}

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
            KelAppendMessage(interp, "can't have negative halo value \"", argv[3], "\"",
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
    Vek_Item *best = nullptr;
    if (VekCanvasNumItems(canvas) > kFewItems) {
        best = IndexedClosest(canvas, point, halo, start);
    }
    if (best == nullptr) {
        best = WalkClosest(canvas, point, halo, start);
    }
    return VekCanvasAddTagOrId(interp, canvas, best, tag);
}

// The items whose boxes may meet the area x1..x2, y1..y2 (closed), lowest
// first, from the index; false when a walk of the list is cheaper (few
// items, or a large part of them near the area).
bool ListNear(VekCanvas *canvas, int x1, int y1, int x2, int y2, std::vector<Vek_Item *> *items)
{
    const int count = VekCanvasNumItems(canvas);
    if (count <= kFewItems) {
        return false;
    }
    VekCanvasItemsNear(canvas, x1, y1, x2, y2, items);
    if (items->size() > size_t(count) / 4) {
        return false;
    }
    VekCanvasSortByOrder(items);
    return true;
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
    auto consider = [&](Vek_Item *item) {
        if (item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1 ||
            item->itemType->areaProc(canvas, item, rect) < minResult) {
            return KEL_OK;
        }
        return VekCanvasAddTagOrId(interp, canvas, item, tag);
    };
    std::vector<Vek_Item *> near;
    if (ListNear(canvas, x1, y1, x2, y2, &near)) {
        for (Vek_Item *item : near) {
            if (consider(item) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (consider(item) != KEL_OK) {
            return KEL_ERROR;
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
        KelAppendMessage(interp, "bad search command \"", argv[0],
                         "\": must be above, all, below, closest, enclosed, ",
                         "overlapping, or withtag", nullptr);
        return KEL_ERROR;
    }
    if (argc < chosen->minWords || argc > chosen->maxWords) {
        KelAppendMessage(interp, "wrong # args: should be \"", cmdName, option, chosen->usage,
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
            return VekCanvasAddTagOrId(interp, canvas, last->nextItem, tag);
        }
        return KEL_OK;
    }
    case kAll:
        for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
            if (VekCanvasAddTagOrId(interp, canvas, item, tag) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    case kBelow: {
        Vek_Item *first = VekCanvasStartTagSearch(canvas, argv[1], &search);
        if (first != nullptr && VekCanvasLinks(first)->prevItem != nullptr) {
            return VekCanvasAddTagOrId(interp, canvas, VekCanvasLinks(first)->prevItem, tag);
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
            if (VekCanvasAddTagOrId(interp, canvas, item, tag) != KEL_OK) {
                return KEL_ERROR;
            }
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
    auto chosen = [&](Vek_Item *item) {
        if (item->x1 > x2 || item->x2 < x1 || item->y1 > y2 || item->y2 < y1) {
            return false;
        }
        return item->itemType->pointProc(canvas, item, coords) <= canvas->closeEnough;
    };
    std::vector<Vek_Item *> near;
    if (ListNear(canvas, x1, y1, x2, y2, &near)) {
        for (auto item = near.rbegin(); item != near.rend(); ++item) {
            if (chosen(*item)) {
                return *item;
            }
        }
        return nullptr;
    }
    Vek_Item *best = nullptr;
    for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
        if (chosen(item)) {
            best = item;
        }
    }
    return best;
}
