/*
 * children.cpp -- z-order keys, the spatial index and the paint map of a
 * window's children.
 */
#include "pm/window/children.h"

#include "pm/window/window.h"

#include <algorithm>
#include <limits>

namespace pm {

namespace {

constexpr int cellShift = 4;                  /* level 0 has cells of 16 pels */
constexpr uint64_t keyStep = uint64_t{1} << 32; /* room left beside a child added at an end */

/* The level of a rectangle cx by cy: the first whose cells are at least as
 * large as its longer side. */
int levelOf(int64_t cx, int64_t cy)
{
    int64_t side = std::max<int64_t>({cx, cy, 0});
    int level = 0;
    while ((int64_t{1} << (cellShift + level)) < side)
        level++;
    return level;
}

uint64_t cellKey(int64_t cx, int64_t cy)
{
    return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy);
}

/* The rectangle of a child in its parent, in 64 bits. */
struct Box {
    int64_t x0, y0, x1, y1;
};

Box boxOf(const Window *w)
{
    return {w->x, w->y, int64_t{w->x} + w->cx, int64_t{w->y} + w->cy};
}

bool meets(const Box &b, const Box &r)
{
    return b.x0 < b.x1 && b.y0 < b.y1 && b.x0 < r.x1 && r.x0 < b.x1 && b.y0 < r.y1 && r.y0 < b.y1;
}

} // namespace

void Children::insert(Window *w, Window *above, bool atBottom)
{
    Place &p = w->place;
    Window *below = atBottom ? nullptr : above ? above->place.below : top_;
    if (atBottom)
        above = bottom_;
    p.above = above;
    p.below = below;
    (above ? above->place.below : top_) = w;
    (below ? below->place.above : bottom_) = w;
    count_++;

    /* A key between the neighbours': one step beyond the end one at an end. */
    uint64_t lo = above ? above->place.key : 0;
    uint64_t hi = below ? below->place.key : std::numeric_limits<uint64_t>::max();
    if (hi - lo < 2)
        spreadKeys();
    else if (!above && below && hi > keyStep)
        p.key = hi - keyStep;
    else if (above && !below && lo < hi - keyStep)
        p.key = lo + keyStep;
    else
        p.key = lo + (hi - lo) / 2;
    index(w);
}

void Children::erase(Window *w)
{
    Place &p = w->place;
    if (p.painting)
        setPainting(w, false);
    unindex(w);
    (p.above ? p.above->place.below : top_) = p.below;
    (p.below ? p.below->place.above : bottom_) = p.above;
    p.above = p.below = nullptr;
    count_--;
}

void Children::moved(Window *w)
{
    Place &p = w->place;
    int level = levelOf(w->cx, w->cy);
    int shift = cellShift + level;
    if (level == p.level && cellKey(int64_t{w->x} >> shift, int64_t{w->y} >> shift) == p.cell)
        return;
    unindex(w);
    index(w);
}

bool Children::isAbove(const Window *a, const Window *b)
{
    return a->place.key < b->place.key;
}

/* Gives every child a key again, evenly spread over the whole range. */
void Children::spreadKeys()
{
    uint64_t step = std::numeric_limits<uint64_t>::max() / (count_ + 1);
    uint64_t key = 0;
    for (Window *c : *this)
        c->place.key = key += step;
    std::map<uint64_t, Window *> painting;
    for (auto &entry : painting_)
        painting.emplace(entry.second->place.key, entry.second);
    painting_.swap(painting);
}

void Children::index(Window *w)
{
    Place &p = w->place;
    p.level = levelOf(w->cx, w->cy);
    int shift = cellShift + p.level;
    p.cell = cellKey(int64_t{w->x} >> shift, int64_t{w->y} >> shift);
    if (levels_.size() <= size_t(p.level))
        levels_.resize(p.level + 1);
    Level &level = levels_[p.level];
    auto &cell = level.cells[p.cell];
    p.inCell = uint32_t(cell.size());
    cell.push_back(w);
    p.inLevel = uint32_t(level.all.size());
    level.all.push_back(w);
}

void Children::unindex(Window *w)
{
    Place &p = w->place;
    if (p.level < 0)
        return;
    Level &level = levels_[p.level];
    auto it = level.cells.find(p.cell);
    auto &cell = it->second;
    cell[p.inCell] = cell.back();
    cell[p.inCell]->place.inCell = p.inCell;
    cell.pop_back();
    if (cell.empty())
        level.cells.erase(it);
    level.all[p.inLevel] = level.all.back();
    level.all[p.inLevel]->place.inLevel = p.inLevel;
    level.all.pop_back();
    p.level = -1;
}

void Children::meeting(const gpi::Rect &rect, std::vector<Window *> &out) const
{
    out.clear();
    Box r{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop};
    if (r.x0 >= r.x1 || r.y0 >= r.y1 || empty())
        return;
    /* Per level, the cells the area can reach (a child reaches one cell
     * beyond its own up and right); a level whose cells outnumber its
     * children is read whole. */
    struct Span {
        int64_t x0, x1, y0, y1;
        bool whole;
    };
    std::vector<Span> spans(levels_.size());
    size_t wholeCount = 0;
    for (size_t l = 0; l < levels_.size(); l++) {
        const Level &level = levels_[l];
        if (level.all.empty())
            continue;
        int shift = cellShift + int(l);
        Span &s = spans[l];
        s.x0 = (r.x0 >> shift) - 1;
        s.x1 = (r.x1 - 1) >> shift;
        s.y0 = (r.y0 >> shift) - 1;
        s.y1 = (r.y1 - 1) >> shift;
        uint64_t width = uint64_t(s.x1 - s.x0 + 1), height = uint64_t(s.y1 - s.y0 + 1);
        s.whole = width > level.all.size() || height > level.all.size() || width * height > level.all.size();
        if (s.whole)
            wholeCount += level.all.size();
    }
    /* When most children are to be looked at anyway, the z-order list gives
     * them in order without sorting. */
    if (2 * wholeCount >= count_) {
        for (Window *c : *this)
            if (meets(boxOf(c), r))
                out.push_back(c);
        return;
    }
    for (size_t l = 0; l < levels_.size(); l++) {
        const Level &level = levels_[l];
        if (level.all.empty())
            continue;
        const Span &s = spans[l];
        if (s.whole) {
            for (Window *c : level.all)
                if (meets(boxOf(c), r))
                    out.push_back(c);
            continue;
        }
        for (int64_t cx = s.x0; cx <= s.x1; cx++)
            for (int64_t cy = s.y0; cy <= s.y1; cy++) {
                auto it = level.cells.find(cellKey(cx, cy));
                if (it == level.cells.end())
                    continue;
                for (Window *c : it->second)
                    if (meets(boxOf(c), r))
                        out.push_back(c);
            }
    }
    std::sort(out.begin(), out.end(), [](const Window *a, const Window *b) { return a->place.key < b->place.key; });
}

void Children::setPainting(Window *c, bool on)
{
    if (c->place.painting == on)
        return;
    c->place.painting = on;
    if (on)
        painting_.emplace(c->place.key, c);
    else
        painting_.erase(c->place.key);
}

} // namespace pm
