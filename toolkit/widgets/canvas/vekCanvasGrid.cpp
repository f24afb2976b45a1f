// The canvas's items by place: a grid of square cells in levels by size.
// An item lives at the lowest level whose cells are at least as large as
// its box, in the cell that holds its box's lower corner, so its box lies
// within that cell and the next one along each axis.  A search looks at
// the cells of every level that reach the area, or, where those would be
// more than the slots of the level's table, at every cell of the level
// instead; so it costs about the items near the area, whatever their
// number in all.
//
// Each level keeps its cells in an open-addressed table whose slots are
// one cache line each: the cell's key and its first four entries, each
// entry an item and its box as byte offsets from the cell's corner.  So a
// cell of up to four items costs a search one miss, and an item whose box
// misses the area costs it none.
#include "vekCanvasIndex.h"

#include <algorithm>
#include <array>

namespace {

// The box the item is filed under, with x1 <= x2 and y1 <= y2.
struct Rect {
    int64_t x1, y1, x2, y2;
};

Rect FiledBox(const VekItemLinks *links)
{
    return {std::min(links->boxX1, links->boxX2), std::min(links->boxY1, links->boxY2),
            std::max(links->boxX1, links->boxX2), std::max(links->boxY1, links->boxY2)};
}

// The larger side of a box.
int64_t Side(const Rect &r)
{
    return std::max(r.x2 - r.x1, r.y2 - r.y1);
}

// The lowest level whose cells are at least as large as the box.
int LevelOf(const Rect &r)
{
    const uint64_t side = uint64_t(Side(r));
    const uint64_t cell = uint64_t(1) << kCanvasGridShift;
    if (side <= cell) {
        return 0;
    }
    int bits = 64 - __builtin_clzll(side - 1); // side <= 2^bits
    return bits - kCanvasGridShift;
}

// A cell's key.  Cell coordinates are canvas coordinates shifted right by
// at least kCanvasGridShift (less one at the low edge of a search), so
// neither half is ever INT32_MIN, which leaves that pair free to mark an
// empty slot.
uint64_t CellKey(int64_t cx, int64_t cy)
{
    return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy);
}

int64_t CellX(uint64_t key)
{
    return int32_t(uint32_t(key >> 32));
}

int64_t CellY(uint64_t key)
{
    return int32_t(uint32_t(key));
}

// The canvas coordinate of a cell coordinate's lower edge at a level.
int64_t CellEdge(int64_t c, int level)
{
    return c * (int64_t(1) << (kCanvasGridShift + level));
}

// The quantum of a level's entry offsets, as a shift: the least for which
// every offset of a box filed there, rounded up, fits a byte.  A box lies
// within its cell and the next, so its offsets reach 2 cells less one
// unit: exact (0) up to cells of 128 units.
constexpr int QuantumOf(int level)
{
    const int64_t reach = (int64_t(2) << (kCanvasGridShift + level)) - 1;
    int q = 0;
    while ((reach + (int64_t(1) << q) - 1) >> q > 255) {
        q++;
    }
    return q;
}

constexpr auto kQuanta = [] {
    std::array<uint8_t, kCanvasGridLevels> quanta{};
    for (int level = 0; level < kCanvasGridLevels; level++) {
        quanta[size_t(level)] = uint8_t(QuantumOf(level));
    }
    return quanta;
}();

int Quantum(int level)
{
    return kQuanta[size_t(level)];
}

// An offset from a cell's edge in steps of 2^q, the query's low edge
// rounded up and its high edge rounded down, pinned to -1..256 so that
// it compares with byte offsets as the full value would.
int StepsUp(int64_t offset, int q)
{
    return int(std::clamp<int64_t>(-((-offset) >> q), -1, 256));
}

int StepsDown(int64_t offset, int q)
{
    return int(std::clamp<int64_t>(offset >> q, -1, 256));
}

// Cells whose slots a search fetches ahead of reading them.
constexpr int kCellsAhead = 16;

}  // namespace

// Both halves of the key reach the low bits, which choose the home slot.
size_t VekCanvasGrid::Cell::Hash(uint64_t key)
{
    const uint64_t h = key * 0x9E3779B97F4A7C15u;
    return size_t(h ^ (h >> 32));
}

uint32_t VekCanvasGrid::Cell::Count() const
{
    uint32_t n = 0;
    while (n < kInline && items[n] != nullptr) {
        n++;
    }
    return spill != nullptr ? n + uint32_t(spill->size()) : n;
}

VekCanvasGrid::Entry VekCanvasGrid::Cell::Get(uint32_t at) const
{
    if (at >= kInline) {
        return (*spill)[at - kInline];
    }
    Entry entry{items[at], {}};
    std::copy_n(boxes[at], 4, entry.box);
    return entry;
}

void VekCanvasGrid::Cell::Set(uint32_t at, const Entry &entry)
{
    if (at >= kInline) {
        (*spill)[at - kInline] = entry;
        return;
    }
    items[at] = entry.item;
    std::copy_n(entry.box, 4, boxes[at]);
}

void VekCanvasGrid::Cell::Append(const Entry &entry)
{
    const uint32_t at = Count();
    if (at >= kInline) {
        if (spill == nullptr) {
            spill = std::make_unique<std::vector<Entry>>();
        }
        spill->push_back(entry);
        return;
    }
    Set(at, entry);
}

// Empties the last entry (at last, Count() - 1).
void VekCanvasGrid::Cell::DropLast(uint32_t last)
{
    if (last >= kInline) {
        spill->pop_back();
        if (spill->empty()) {
            spill.reset();
        }
        return;
    }
    items[last] = nullptr;
}

namespace {

// The entry of a box filed in the cell of key at a level.
template <class Entry>
Entry Encode(Vek_Item *item, const Rect &r, uint64_t key, int level)
{
    const int q = Quantum(level);
    const int64_t x = CellEdge(CellX(key), level), y = CellEdge(CellY(key), level);
    const int64_t round = (int64_t(1) << q) - 1;
    return {item,
            {uint8_t((r.x1 - x) >> q), uint8_t((r.y1 - y) >> q), uint8_t((r.x2 - x + round) >> q),
             uint8_t((r.y2 - y + round) >> q)}};
}

}  // namespace

// Calls take(item, x1, y1, x2, y2) for each entry of the cell whose box
// meets the area, with that box.
template <class Take>
void VekCanvasGrid::TakeCell(int level, const Cell &cell, int x1, int y1, int x2, int y2,
                             Take take)
{
    const int q = Quantum(level);
    const int64_t x = CellEdge(CellX(cell.key), level), y = CellEdge(CellY(cell.key), level);
    const int lowX = StepsUp(x1 - x, q), lowY = StepsUp(y1 - y, q);
    const int highX = StepsDown(x2 - x, q), highY = StepsDown(y2 - y, q);
    auto test = [&](Vek_Item *item, const uint8_t *box) {
        if (box[0] <= highX && box[2] >= lowX && box[1] <= highY && box[3] >= lowY) {
            take(item, x + (int64_t(box[0]) << q), y + (int64_t(box[1]) << q),
                 x + (int64_t(box[2]) << q), y + (int64_t(box[3]) << q));
        }
    };
    for (int i = 0; i < kInline && cell.items[i] != nullptr; i++) {
        test(cell.items[i], cell.boxes[i]);
    }
    if (cell.spill != nullptr) {
        for (const Entry &entry : *cell.spill) {
            test(entry.item, entry.box);
        }
    }
}

// Calls take for every entry of the levels' cells whose box meets the
// area.  Where a level's cells are few against the area, its whole table
// is walked; otherwise the cells that may hold such boxes are looked up,
// kCellsAhead at a time: their home slots asked for all at once, then
// read in the same order, so that the misses on slots far apart in
// memory overlap.
template <class Take>
void VekCanvasGrid::Visit(int x1, int y1, int x2, int y2, Take take) const
{
    for (int l = 0; l < kCanvasGridLevels; l++) {
        const Level &level = levels_[l];
        if (level.count == 0) {
            continue;
        }
        const int shift = kCanvasGridShift + l;
        // A box of the level lies in the cell of its lower corner and at
        // most level.widest beyond it.
        const int64_t cx1 = (int64_t(x1) - level.widest) >> shift, cx2 = int64_t(x2) >> shift;
        const int64_t cy1 = (int64_t(y1) - level.widest) >> shift, cy2 = int64_t(y2) >> shift;
        const uint64_t cells = uint64_t(cx2 - cx1 + 1) * uint64_t(cy2 - cy1 + 1);
        if (cells > level.cells.Slots().size()) {
            for (const Cell &cell : level.cells.Slots()) {
                if (cell.Empty()) {
                    continue;
                }
                const int64_t cx = CellX(cell.key), cy = CellY(cell.key);
                if (cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2) {
                    TakeCell(l, cell, x1, y1, x2, y2, take);
                }
            }
            continue;
        }
        uint64_t keys[kCellsAhead];
        int count = 0;
        auto takeKeys = [&]() {
            for (int i = 0; i < count; i++) {
                __builtin_prefetch(level.cells.Home(keys[i]));
            }
            for (int i = 0; i < count; i++) {
                if (const Cell *cell = level.cells.Find(keys[i])) {
                    TakeCell(l, *cell, x1, y1, x2, y2, take);
                }
            }
            count = 0;
        };
        for (int64_t cx = cx1; cx <= cx2; cx++) {
            for (int64_t cy = cy1; cy <= cy2; cy++) {
                keys[count++] = CellKey(cx, cy);
                if (count == kCellsAhead) {
                    takeKeys();
                }
            }
        }
        takeKeys();
    }
}

void VekCanvasGrid::Insert(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    const Rect r = FiledBox(links);
    const int level = LevelOf(r);
    const int shift = kCanvasGridShift + level;
    const uint64_t key = CellKey(r.x1 >> shift, r.y1 >> shift);
    Level &filed = levels_[level];
    Cell &cell = filed.cells.Add(key);
    cell.key = key;
    links->level = level;
    links->cellKey = key;
    links->cellSlot = cell.Count();
    cell.Append(Encode<Entry>(item, r, key, level));
    filed.count++;
    filed.widest = std::max(filed.widest, Side(r));
}

void VekCanvasGrid::Remove(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    Level &level = levels_[links->level];
    Cell &cell = *level.cells.Find(links->cellKey);
    const uint32_t last = cell.Count() - 1;
    if (links->cellSlot != last) {
        const Entry moved = cell.Get(last);
        cell.Set(links->cellSlot, moved);
        VekCanvasLinks(moved.item)->cellSlot = links->cellSlot;
    }
    cell.DropLast(last);
    if (last == 0) {
        level.cells.Erase(links->cellKey);
    }
    if (--level.count == 0) {
        level.widest = 0;
    }
    links->level = -1;
}

void VekCanvasGrid::Move(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    const Rect r = FiledBox(links);
    const int level = LevelOf(r);
    const int shift = kCanvasGridShift + level;
    if (level == links->level && CellKey(r.x1 >> shift, r.y1 >> shift) == links->cellKey) {
        Level &filed = levels_[level];
        filed.cells.Find(links->cellKey)
            ->Set(links->cellSlot, Encode<Entry>(item, r, links->cellKey, level));
        filed.widest = std::max(filed.widest, Side(r));
        return;
    }
    Remove(item);
    Insert(item);
}

void VekCanvasGrid::Near(int x1, int y1, int x2, int y2, std::vector<Vek_Item *> *items) const
{
    Visit(x1, y1, x2, y2,
          [items](Vek_Item *item, int64_t, int64_t, int64_t, int64_t) { items->push_back(item); });
}

void VekCanvasGrid::Near(int x1, int y1, int x2, int y2, std::vector<VekNearItem> *items) const
{
    Visit(x1, y1, x2, y2,
          [items](Vek_Item *item, int64_t bx1, int64_t by1, int64_t bx2, int64_t by2) {
              items->push_back({item, bx1, by1, bx2, by2});
          });
}
