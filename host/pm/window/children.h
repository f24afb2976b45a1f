/*
 * children.h -- the children of a window: their z-order, where they lie,
 * and which of them have something to paint.
 *
 * The children form a list in z-order, topmost first, linked through each
 * child's Place. Each child also has a key: keys grow strictly from the top
 * of the list to its bottom, so two siblings compare in one step and a new
 * child takes a key between its neighbours' (all keys are spread out again
 * only when no key is left between them).
 *
 * A spatial index of the children's rectangles (parent coordinates) finds
 * the children that meet an area without looking at the others: a child
 * lies in one cell of the level whose cells are at least as large as its
 * longer side (cells of 16 pels at level 0, doubling per level), the cell
 * holding its lower-left corner, so it reaches at most one cell further up
 * and right. A search looks at the cells an area can reach on each level,
 * or at the level's whole list when that is shorter.
 *
 * Invariants: every child is indexed under its current rectangle (code that
 * changes a child's x, y, cx or cy calls moved() at once); a child is in the
 * paint map exactly when it or one of its descendants has an update region
 * (see notePaint in window.h).
 */
#ifndef PM_CHILDREN_H
#define PM_CHILDREN_H

#include "gpi/region.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace pm {

struct Window;

/* A child's place among its siblings; kept by the parent's Children. */
struct Place {
    Window *above = nullptr, *below = nullptr; /* neighbours in z-order */
    uint64_t key = 0;                          /* grows towards the bottom */
    int level = -1;                            /* index level; -1 while not indexed */
    uint64_t cell = 0;                         /* the cell at that level */
    uint32_t inCell = 0, inLevel = 0;          /* positions in the cell's and the level's lists */
    bool painting = false;                     /* in the parent's paint map */
};

class Children {
public:
    /* Walks the children topmost first (or lowest first when `up`). */
    class Iterator {
    public:
        Iterator(Window *w, bool up) : w_(w), up_(up) {}
        Window *operator*() const { return w_; }
        inline Iterator &operator++();
        bool operator==(const Iterator &o) const { return w_ == o.w_; }

    private:
        Window *w_;
        bool up_;
    };
    struct Range {
        Iterator first, last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };

    Children() = default;
    Children(const Children &) = delete;
    Children &operator=(const Children &) = delete;

    Iterator begin() const { return {top_, false}; }
    Iterator end() const { return {nullptr, false}; }
    /* The children lowest first. */
    Range bottomUp() const { return {{bottom_, true}, {nullptr, true}}; }
    Window *top() const { return top_; }
    Window *bottom() const { return bottom_; }
    bool empty() const { return top_ == nullptr; }
    size_t size() const { return count_; }

    /* Links w just below `above` (a child), or at the top when above is
     * nullptr, or at the bottom with atBottom. */
    void insert(Window *w, Window *above, bool atBottom = false);
    void erase(Window *w);
    /* Indexes w again after its rectangle changed. */
    void moved(Window *w);

    /* Whether a lies above b (two children of this window). */
    static bool isAbove(const Window *a, const Window *b);

    /* Fills out with the children whose rectangles meet r (parent
     * coordinates), topmost first. */
    void meeting(const gpi::Rect &r, std::vector<Window *> &out) const;

    /* Puts c into the paint map or takes it out. */
    void setPainting(Window *c, bool on);
    bool anyPainting() const { return !painting_.empty(); }
    /* The children in the paint map, lowest first. */
    const std::map<uint64_t, Window *> &painting() const { return painting_; }

private:
    struct CellHash {
        size_t operator()(uint64_t k) const
        {
            k ^= k >> 33;
            k *= 0xff51afd7ed558ccdULL;
            k ^= k >> 33;
            return static_cast<size_t>(k);
        }
    };
    struct Level {
        std::vector<Window *> all;
        std::unordered_map<uint64_t, std::vector<Window *>, CellHash> cells;
    };

    void index(Window *w);
    void unindex(Window *w);
    void spreadKeys();

    Window *top_ = nullptr, *bottom_ = nullptr;
    size_t count_ = 0;
    std::vector<Level> levels_;
    std::map<uint64_t, Window *> painting_;
};

} // namespace pm

#endif
