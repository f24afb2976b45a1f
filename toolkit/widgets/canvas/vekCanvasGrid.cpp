// The canvas's items by place: a grid of square cells in levels by size.
// An item lives at the lowest level whose cells are at least as large as
// its box, in the cell that holds its box's lower corner, so its box lies
// within that cell and the next one along each axis.  A search looks at
// the cells of every level that reach the area, or, where those would be
// more than the level's cells that hold items, at those cells instead; so
// it costs about the items near the area, whatever their number in all.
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

// Cells whose entries a search fetches ahead of reading them.
constexpr int kCellsAhead = 16;

// The most cache lines of a cell's entries fetched ahead.
constexpr size_t kLinesAhead = 8;

}  // namespace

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

void VekCanvasGrid::Insert(Vek_Item *item)
{
    VekItemLinks *links = VekCanvasLinks(item);
    const Rect r = FiledBox(links);
    const int level = LevelOf(r);
    const int shift = kCanvasGridShift + level;
    const uint64_t key = CellKey(r.x1 >> shift, r.y1 >> shift);
    std::vector<Entry> &cell = levels_[level].cells[key];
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
    auto entry = level.cells.find(links->cellKey);
    std::vector<Entry> &cell = entry->second;
    cell[links->cellSlot] = cell.back();
    VekCanvasLinks(cell[links->cellSlot].item)->cellSlot = links->cellSlot;
    cell.pop_back();
    if (cell.empty()) {
        level.cells.erase(entry);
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
        Entry &entry = levels_[level].cells.find(links->cellKey)->second[links->cellSlot];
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
        if (cells > level.cells.size()) {
            for (const auto &[key, cell] : level.cells) {
                const int64_t cx = CellX(key), cy = CellY(key);
                if (cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2) {
                    TakeCell(cell, x1, y1, x2, y2, items);
                }
            }
            continue;
        }
        // The cells are found first and their entries fetched ahead, so
        // that the misses on cells far apart in memory overlap; they are
        // then read in the same order.
        const std::vector<Entry> *found[kCellsAhead];
        int count = 0;
        for (int64_t cx = cx1; cx <= cx2; cx++) {
            for (int64_t cy = cy1; cy <= cy2; cy++) {
                auto entry = level.cells.find(CellKey(cx, cy));
                if (entry == level.cells.end()) {
                    continue;
                }
                Prefetch(entry->second);
                found[count++] = &entry->second;
                if (count == kCellsAhead) {
                    for (int i = 0; i < count; i++) {
                        TakeCell(*found[i], x1, y1, x2, y2, items);
                    }
                    count = 0;
                }
            }
        }
        for (int i = 0; i < count; i++) {
            TakeCell(*found[i], x1, y1, x2, y2, items);
        }
    }
}
