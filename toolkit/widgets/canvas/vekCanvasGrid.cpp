// The canvas's items by place: a grid of square cells in levels by size.
// An item lives at the lowest level whose cells are at least as large as
// its box, in the cell that holds its box's lower corner, so its box lies
// within that cell and the next one along each axis.  A search looks at
// the cells of every level that reach the area, or, where those would be
// more than the slots of the level's table, at every cell of the level
// instead; so it costs about the items near the area, whatever their
// number in all.
//
// Each level keeps its cells in an open-addressed table: a cell is found
// in the slot its key hashes to or just after it, with its entries one
// pointer away.
#include "vekCanvasIndex.h"

#include <algorithm>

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

// The lowest level whose cells are at least as large as the box.
int LevelOf(const Rect &r)
{
    const uint64_t side = uint64_t(std::max(r.x2 - r.x1, r.y2 - r.y1));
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

// Cells whose slots and entries a search fetches ahead of reading them.
constexpr int kCellsAhead = 16;

// The most cache lines of a cell's entries fetched ahead.
constexpr size_t kLinesAhead = 8;

}  // namespace

// Both halves of the key reach the low bits, which choose the home slot.
size_t VekCanvasGrid::Cell::Hash(uint64_t key)
{
    const uint64_t h = key * 0x9E3779B97F4A7C15u;
    return size_t(h ^ (h >> 32));
}

// Asks for a cell's first entries to be brought into the cache.
void VekCanvasGrid::Prefetch(const std::vector<Entry> &cell)
{
    const char *bytes = reinterpret_cast<const char *>(cell.data());
    const size_t size = std::min(cell.size() * sizeof(Entry), kLinesAhead * 64);
    for (size_t offset = 0; offset < size; offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
}

// Appends the items of one cell whose boxes meet the area.
void VekCanvasGrid::TakeCell(const std::vector<Entry> &cell, int x1, int y1, int x2, int y2,
                             std::vector<Vek_Item *> *items)
{
    for (const Entry &entry : cell) {
        if (entry.x1 <= x2 && entry.x2 >= x1 && entry.y1 <= y2 && entry.y2 >= y1) {
            items->push_back(entry.item);
        }
    }
}

// Appends the items of the cells of the keys (at most kCellsAhead) whose
// boxes meet the area, cell by cell in the keys' order.  The home slots
// are asked for all at once, then the cells found with their entries
// asked for, then the entries read: so the misses on slots and on entries
// far apart in memory overlap, one round of each.
void VekCanvasGrid::TakeCells(const Level &level, const uint64_t *keys, int count, int x1,
                              int y1, int x2, int y2, std::vector<Vek_Item *> *items)
{
    for (int i = 0; i < count; i++) {
        __builtin_prefetch(level.cells.Home(keys[i]));
    }
    const std::vector<Entry> *found[kCellsAhead];
    int cells = 0;
    for (int i = 0; i < count; i++) {
        if (const Cell *cell = level.cells.Find(keys[i])) {
            Prefetch(cell->entries);
            found[cells++] = &cell->entries;
        }
    }
    for (int i = 0; i < cells; i++) {
        TakeCell(*found[i], x1, y1, x2, y2, items);
    }
}

void VekCanvasGrid::Insert(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    const Rect r = FiledBox(links);
    const int level = LevelOf(r);
    const int shift = kCanvasGridShift + level;
    const uint64_t key = CellKey(r.x1 >> shift, r.y1 >> shift);
    Cell &added = levels_[level].cells.Add(key);
    added.key = key;
    std::vector<Entry> &cell = added.entries;
    links->level = level;
    links->cellKey = key;
    links->cellSlot = uint32_t(cell.size());
    cell.push_back({int(r.x1), int(r.y1), int(r.x2), int(r.y2), item});
    levels_[level].count++;
}

void VekCanvasGrid::Remove(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    Level &level = levels_[links->level];
    std::vector<Entry> &cell = level.cells.Find(links->cellKey)->entries;
    cell[links->cellSlot] = cell.back();
    VekCanvasLinks(cell[links->cellSlot].item)->cellSlot = links->cellSlot;
    cell.pop_back();
    if (cell.empty()) {
        level.cells.Erase(links->cellKey);
    }
    level.count--;
    links->level = -1;
}

void VekCanvasGrid::Move(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    const Rect r = FiledBox(links);
    const int level = LevelOf(r);
    const int shift = kCanvasGridShift + level;
    if (level == links->level && CellKey(r.x1 >> shift, r.y1 >> shift) == links->cellKey) {
        Entry &entry = levels_[level].cells.Find(links->cellKey)->entries[links->cellSlot];
        entry = {int(r.x1), int(r.y1), int(r.x2), int(r.y2), item};
        return;
    }
    Remove(item);
    Insert(item);
}

void VekCanvasGrid::Near(int x1, int y1, int x2, int y2, std::vector<Vek_Item *> *items) const
{
    for (int l = 0; l < kCanvasGridLevels; l++) {
        const Level &level = levels_[l];
        if (level.count == 0) {
            continue;
        }
        const int shift = kCanvasGridShift + l;
        const int64_t cx1 = (int64_t(x1) >> shift) - 1, cx2 = int64_t(x2) >> shift;
        const int64_t cy1 = (int64_t(y1) >> shift) - 1, cy2 = int64_t(y2) >> shift;
        const uint64_t cells = uint64_t(cx2 - cx1 + 1) * uint64_t(cy2 - cy1 + 1);
        if (cells > level.cells.Slots().size()) {
            for (const Cell &cell : level.cells.Slots()) {
                if (cell.Empty()) {
                    continue;
                }
                const int64_t cx = CellX(cell.key), cy = CellY(cell.key);
                if (cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2) {
                    TakeCell(cell.entries, x1, y1, x2, y2, items);
                }
            }
            continue;
        }
        uint64_t keys[kCellsAhead];
        int count = 0;
        for (int64_t cx = cx1; cx <= cx2; cx++) {
            for (int64_t cy = cy1; cy <= cy2; cy++) {
                keys[count++] = CellKey(cx, cy);
                if (count == kCellsAhead) {
                    TakeCells(level, keys, count, x1, y1, x2, y2, items);
                    count = 0;
                }
            }
        }
        TakeCells(level, keys, count, x1, y1, x2, y2, items);
    }
}
