/*
 * vekCanvasIndex.h -- the canvas's index of its items: by id, by tag, by
 * place (a grid of cells in levels by size) and the union of their boxes.
 *
 * Invariants:
 * - Every item of the display list is in the index; an item leaves it
 *   before it leaves the list.
 * - The grid files every item once, under the box its links hold
 *   (VekItemLinks.box*): at the level whose cells are at least as large as
 *   the box's larger side, in the cell holding the box's lower corner.  An
 *   item whose box changed is filed again (VekCanvasRefileItem) before any
 *   search reads the grid.
 * - The union keeps every item in one slot; its tree of boxes is brought
 *   up to date when it is read.
 * - generation changes whenever an item is made, deleted, restacked or
 *   filed under a new box, so that a walk that ran scripts can tell.
 */
#ifndef VEKCANVASINDEX_H
#define VEKCANVASINDEX_H

#include "vekCanvas.h"
#include "vekCanvasTable.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/* Items by place: one table of cells per level; level L has cells of
 * 2^(kCanvasGridShift + L) units a side.  The lowest level's cells of 16
 * units keep small items (markers, dots, boxes of a few units) few to a
 * cell, so that a search near a point reads few entries. */
constexpr int kCanvasGridShift = 4;
constexpr int kCanvasGridLevels = 33 - kCanvasGridShift;

class VekCanvasGrid {
public:
    void Insert(Vek_Item *item);
    void Remove(Vek_Item *item);
    /* Files the item again after its links' box changed. */
    void Move(Vek_Item *item);
    /* Appends every item whose box meets the closed rectangle x1..x2 by
     * y1..y2 (x1 <= x2, y1 <= y2), and maybe some near it. */
    void Near(int x1, int y1, int x2, int y2, std::vector<Vek_Item *> *items) const;
    /* The same, each with a box that holds the box it is filed under. */
    void Near(int x1, int y1, int x2, int y2, std::vector<VekNearItem> *items) const;

private:
    /* An entry of a cell: the item and the box it is filed under, as
     * offsets from the cell's lower corner in steps of the level's
     * quantum (x1, y1 rounded down, x2, y2 up), so that the box the
     * entry gives holds the item's box, and equals it at the levels whose
     * offsets fit a byte exactly.  A search tests these boxes without
     * touching the item records. */
    struct Entry {
        Vek_Item *item;
        uint8_t box[4];
    };
    /* A slot of a level's table, one cache line: a cell's key and its
     * first kInline entries, the rest in spill; or no cell (key kNoCell,
     * no entries).  The inline entries are filled from the first, an
     * empty one has a NULL item; spill is NULL unless all kInline are
     * filled and more entries follow. */
    static constexpr uint64_t kNoCell = 0x8000000080000000u; /* no cell's key */
    static constexpr int kInline = 4;
    struct alignas(64) Cell {
        using Key = uint64_t;
        uint64_t key = kNoCell;
        Vek_Item *items[kInline] = {};
        uint8_t boxes[kInline][4] = {};
        std::unique_ptr<std::vector<Entry>> spill;
        bool Empty() const { return key == kNoCell; }
        uint64_t GetKey() const { return key; }
        static size_t Hash(uint64_t key);
        uint32_t Count() const;
        Entry Get(uint32_t at) const;
        void Set(uint32_t at, const Entry &entry);
        void Append(const Entry &entry);
        void DropLast(uint32_t last);
    };
    static_assert(sizeof(Cell) == 64);
    struct Level {
        VekCanvasTable<Cell> cells;
        size_t count = 0;   /* entries in all */
        int64_t widest = 0; /* no box filed here since the level was last
                             * empty had a longer side */
    };
    template <class Take>
    void Visit(int x1, int y1, int x2, int y2, Take take) const;
    template <class Take>
    static void TakeCell(int level, const Cell &cell, int x1, int y1, int x2, int y2, Take take);
    Level levels_[kCanvasGridLevels];
};

/* A slot of the table of items by id.  The ids are scattered over the
 * slots: ids rising by one, homed in neighbouring slots, would make one
 * run of full slots as long as the table's keys, which every erase and
 * every probe for an absent id would walk to its end. */
struct VekCanvasIdSlot {
    using Key = int;
    int id = 0;
    Vek_Item *item = nullptr;
    bool Empty() const { return item == nullptr; }
    int GetKey() const { return id; }
    static size_t Hash(int id)
    {
        return VekCanvasTableMix(uint32_t(id));
    }
};

/* The union of the items' boxes that are not empty ("bbox all"). */
class VekCanvasUnion {
public:
    void Insert(Vek_Item *item);
    void Remove(Vek_Item *item);
    /* The item's box changed. */
    void Changed(Vek_Item *item);
    /* False when no item has a box that is not empty. */
    bool Get(int box[4]);

private:
    struct Box {
        int x1, y1, x2, y2;
    };
    static Box Leaf(const Vek_Item *item);
    static Box Join(const Box &a, const Box &b);
    void Dirty(uint32_t slot);
    void Rebuild();

    std::vector<Vek_Item *> items_; /* by slot */
    std::vector<Box> tree_;         /* leaves at capacity_ + slot */
    uint32_t capacity_ = 0;
    std::vector<uint32_t> dirty_;
    bool rebuild_ = true;
};

struct VekCanvasIndex {
    VekCanvasTable<VekCanvasIdSlot> byId;
    std::unordered_map<Vek_Uid, std::unordered_set<Vek_Item *>> byTag;
    VekCanvasGrid grid;
    VekCanvasUnion boxes;
    std::unordered_set<Vek_Item *> alwaysRedraw; /* items of such types */
    uint64_t generation = 0;
};

#endif
