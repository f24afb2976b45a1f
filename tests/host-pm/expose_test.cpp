/*
 * Many and deep windows: after every change of a random sequence (windows
 * made, moved, sized, restacked, shown, hidden and destroyed among
 * overlapping siblings and inside one another), the z-order, each window's
 * update region, the pels each window shows, hit testing and the order of
 * WM_PAINT are compared with a plain model that looks at every pel.
 */
#include "pmtest.h"

#include "gpi/region.h"
#include "pm/position/geometry.h"
#include "pm/window/window.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

/* The desktop rectangle of the model's root window, in which every pel is
 * looked at. */
constexpr LONG rootX = 50, rootY = 40, rootW = 120, rootH = 90;

/* Pels of a window, in its own coordinates. */
using Pels = std::set<std::pair<LONG, LONG>>;

/* The window tree below the root as the calls made it: positions, sizes,
 * visibility and z-order, kept by the test itself. */
struct Model {
    struct Win {
        HWND parent = 0;
        LONG x = 0, y = 0, cx = 0, cy = 0;
        bool visible = true;
        std::vector<HWND> kids; /* topmost first */
    };
    HWND root = 0;
    std::map<HWND, Win> wins;
    mutable std::vector<HWND> ownersKept; /* owners() until the next change; empty when stale */

    POINTL origin(HWND h) const
    {
        if (h == root)
            return {rootX, rootY};
        const Win &w = wins.at(h);
        POINTL p = origin(w.parent);
        return {p.x + w.x, p.y + w.y};
    }
    gpi::Rect rect(HWND h) const
    {
        POINTL o = origin(h);
        const Win &w = wins.at(h);
        return {o.x, o.y, o.x + w.cx, o.y + w.cy};
    }
    bool showing(HWND h) const
    {
        for (; h != root; h = wins.at(h).parent)
            if (!wins.at(h).visible)
                return false;
        return true;
    }
    static bool inside(const gpi::Rect &r, LONG x, LONG y)
    {
        return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
    }
    /* Every window's desktop rectangle. */
    std::map<HWND, gpi::Rect> rects() const
    {
        std::map<HWND, gpi::Rect> out;
        for (HWND h : subtree(root))
            out[h] = rect(h);
        return out;
    }
    /* The window that shows the desktop pel (x, y) of the root's rectangle. */
    HWND owner(LONG x, LONG y, const std::map<HWND, gpi::Rect> &at) const
    {
        HWND w = root;
        for (;;) {
            HWND hit = 0;
            for (HWND k : wins.at(w).kids)
                if (wins.at(k).visible && inside(at.at(k), x, y)) {
                    hit = k;
                    break;
                }
            if (!hit)
                return w;
            w = hit;
        }
    }
    /* The window that shows each pel of the root's rectangle, row by row
     * from its bottom-left corner (found on a flat copy of the tree). */
    std::vector<HWND> owners() const
    {
        if (ownersKept.empty())
            ownersKept = findOwners();
        return ownersKept;
    }
    std::vector<HWND> findOwners() const
    {
        struct Node {
            HWND hwnd;
            gpi::Rect rect;
            bool visible;
            std::vector<int> kids;
        };
        std::vector<Node> nodes;
        std::map<HWND, int> index;
        auto at = rects();
        for (HWND h : subtree(root)) {
            index[h] = int(nodes.size());
            nodes.push_back({h, at[h], h == root || wins.at(h).visible, {}});
        }
        for (Node &n : nodes)
            for (HWND k : wins.at(n.hwnd).kids)
                n.kids.push_back(index[k]);
        std::vector<HWND> out(rootW * rootH);
        for (LONG y = 0; y < rootH; y++)
            for (LONG x = 0; x < rootW; x++) {
                int w = 0;
                for (bool deeper = true; deeper;) {
                    deeper = false;
                    for (int k : nodes[w].kids)
                        if (nodes[k].visible && inside(nodes[k].rect, rootX + x, rootY + y)) {
                            w = k;
                            deeper = true;
                            break;
                        }
                }
                out[y * rootW + x] = nodes[w].hwnd;
            }
        return out;
    }
    void unlink(HWND h)
    {
        ownersKept.clear();
        auto &kids = wins.at(wins.at(h).parent).kids;
        kids.erase(std::find(kids.begin(), kids.end(), h));
    }
    /* Puts h among its parent's children as HWND_TOP, HWND_BOTTOM or behind
     * a sibling does. */
    void link(HWND h, HWND behind)
    {
        ownersKept.clear();
        auto &kids = wins.at(wins.at(h).parent).kids;
        if (behind == HWND_BOTTOM) {
            kids.push_back(h);
            return;
        }
        auto at = std::find(kids.begin(), kids.end(), behind);
        kids.insert(at == kids.end() ? kids.begin() : at + 1, h);
    }
    /* h and its descendants, parents before children. */
    std::vector<HWND> subtree(HWND h) const
    {
        std::vector<HWND> out{h};
        for (size_t i = 0; i < out.size(); i++)
            for (HWND k : wins.at(out[i]).kids)
                out.push_back(k);
        return out;
    }
    /* Painting order: parents first, lower siblings first. */
    void paintOrder(HWND h, std::vector<HWND> &out) const
    {
        out.push_back(h);
        const auto &kids = wins.at(h).kids;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            paintOrder(*it, out);
    }
};

class PmExpose : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        model.root = child(HWND_DESKTOP, rootX, rootY, rootW, rootH);
        model.wins[model.root] = {};
        model.wins[model.root].cx = rootW;
        model.wins[model.root].cy = rootH;
        drain();
        rec.clear();
    }

    /* The state before a change, for working out what it exposes. */
    struct Before {
        std::vector<HWND> owners;
        std::map<HWND, gpi::Rect> rects;
    };
    Before snapshot() const { return {model.owners(), model.rects()}; }

    /* What the model expects of every update region after a change: what a
     * window newly shows is added (all it shows when its rectangle moved or
     * it is new), and a window that no longer shows has nothing to paint. */
    void expectExposure(const Before &before)
    {
        for (auto it = expected.begin(); it != expected.end();)
            it = model.wins.count(it->first) ? std::next(it) : expected.erase(it);
        std::map<HWND, gpi::Rect> rects = model.rects();
        std::map<HWND, bool> moved;
        for (auto &[h, w] : model.wins) {
            if (!model.showing(h))
                expected[h].clear();
            auto was = before.rects.find(h);
            moved[h] = was == before.rects.end() || !(was->second == rects[h]);
        }
        std::vector<HWND> now = model.owners();
        for (size_t p = 0; p < now.size(); p++)
            if (moved[now[p]] || before.owners[p] != now[p]) {
                const gpi::Rect &r = rects[now[p]];
                expected[now[p]].insert({rootX + LONG(p % rootW) - r.xLeft, rootY + LONG(p / rootW) - r.yBottom});
            }
    }

    /* Compares the desktop with the model. */
    void check(const char *what, int step)
    {
        SCOPED_TRACE(testing::Message() << what << " at step " << step);
        std::vector<HWND> owners = model.owners();
        std::map<HWND, gpi::Rect> rects = model.rects();
        for (auto &[h, w] : model.wins) {
            /* Z-order both ways. */
            std::vector<HWND> down, up;
            for (HWND k = WinQueryWindow(h, QW_TOP); k; k = WinQueryWindow(k, QW_NEXT))
                down.push_back(k);
            for (HWND k = WinQueryWindow(h, QW_BOTTOM); k; k = WinQueryWindow(k, QW_PREV))
                up.insert(up.begin(), k);
            ASSERT_EQ(down, w.kids);
            ASSERT_EQ(up, w.kids);
            /* The pels it shows, and its update region. */
            pm::Window *pw = pm::findWindow(h);
            ASSERT_NE(pw, nullptr);
            gpi::Region shows = pm::visibleRegion(pw, false);
            gpi::Rect r = rects[h];
            bool any = false;
            for (LONG y = std::max(r.yBottom, rootY); y < std::min(r.yTop, rootY + rootH); y++)
                for (LONG x = std::max(r.xLeft, rootX); x < std::min(r.xRight, rootX + rootW); x++) {
                    size_t p = (y - rootY) * rootW + (x - rootX);
                    any = any || owners[p] == h;
                    ASSERT_EQ(shows.contains(x, y), owners[p] == h) << "shows " << h << " at " << x << "," << y;
                }
            ASSERT_EQ(shows.empty(), !any);
            std::vector<gpi::Rect> pels;
            for (auto [x, y] : expected[h])
                pels.push_back({x, y, x + 1, y + 1});
            ASSERT_TRUE(pw->update.region() == gpi::Region::fromRects(pels)) << "update of " << h;
        }
        /* Hit testing at scattered points. */
        for (LONG y = 0; y < rootH; y += 7)
            for (LONG x = 0; x < rootW; x += 5) {
                POINTL p{x, y};
                ASSERT_EQ(WinWindowFromPoint(model.root, &p, TRUE), owners[y * rootW + x]) << "at " << x << "," << y;
            }
    }

    /* Dispatches what is to paint and compares the order of WM_PAINT with
     * the model's painting order of the windows that had something. */
    void checkPainting(int step)
    {
        SCOPED_TRACE(testing::Message() << "painting after step " << step);
        std::vector<HWND> order, want;
        model.paintOrder(model.root, order);
        for (HWND h : order)
            if (!expected[h].empty())
                want.push_back(h);
        rec.clear();
        drain();
        std::vector<HWND> got;
        for (const Seen &s : rec.of(WM_PAINT))
            got.push_back(s.hwnd);
        ASSERT_EQ(got, want);
        for (auto &[h, pels] : expected)
            pels.clear();
    }

    /* Changes made on the desktop and in the model alike. */
    HWND make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, bool visible, HWND behind)
    {
        HWND h = WinCreateWindow(parent, Recorder::className, "", visible ? WS_VISIBLE : 0, x, y, cx, cy, 0, behind,
                                 0, nullptr, nullptr);
        EXPECT_NE(h, 0u);
        model.wins[h] = {parent, x, y, cx, cy, visible, {}};
        model.link(h, behind == model.root ? HWND_TOP : behind);
        return h;
    }
    void place(HWND h, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
    {
        model.ownersKept.clear();
        Model::Win &w = model.wins.at(h);
        if (fl & SWP_MOVE) {
            w.x = x;
            w.y = y;
        }
        if (fl & SWP_SIZE) {
            w.cx = cx;
            w.cy = cy;
        }
        EXPECT_TRUE(WinSetWindowPos(h, 0, x, y, cx, cy, fl | SWP_NOADJUST));
    }
    void restack(HWND h, HWND behind)
    {
        EXPECT_TRUE(WinSetWindowPos(h, behind, 0, 0, 0, 0, SWP_ZORDER));
        if (behind != model.root) {
            model.unlink(h);
            model.link(h, behind);
        }
    }
    void show(HWND h, bool visible)
    {
        model.ownersKept.clear();
        model.wins.at(h).visible = visible;
        EXPECT_TRUE(WinShowWindow(h, visible));
    }
    void destroy(HWND h)
    {
        EXPECT_TRUE(WinDestroyWindow(h));
        model.unlink(h);
        for (HWND d : model.subtree(h))
            model.wins.erase(d);
    }

    HWND randomWindow(std::mt19937 &random, bool rootToo)
    {
        std::vector<HWND> all;
        for (auto &[h, w] : model.wins)
            if (rootToo || h != model.root)
                all.push_back(h);
        return all[random() % all.size()];
    }

    /* A place behind which a window goes among parent's children (other
     * than h): the top, the bottom, a sibling, or a window of elsewhere
     * (which means the top). */
    HWND randomBehind(std::mt19937 &random, HWND parent, HWND h)
    {
        std::vector<HWND> kids;
        for (HWND k : model.wins.at(parent).kids)
            if (k != h)
                kids.push_back(k);
        switch (random() % 5) {
        case 0: return HWND_TOP;
        case 1: return HWND_BOTTOM;
        case 2: return model.root;
        default: return kids.empty() ? HWND_TOP : kids[random() % kids.size()];
        }
    }

    /* Runs steps random changes among windows at most `depth` below the
     * root, of sides up to `side` pels. */
    void run(unsigned seed, int steps, int maxWindows, int depth, LONG side)
    {
        std::mt19937 random(seed);
        auto level = [&](HWND h) {
            int n = 0;
            for (; h != model.root; h = model.wins.at(h).parent)
                n++;
            return n;
        };
        auto coordinate = [&](LONG span) { return LONG(random() % (span + 40)) - 20; };
        auto size = [&]() {
            switch (random() % 6) {
            case 0: return LONG(0);
            case 1: return LONG(1 + random() % 4);
            default: return LONG(1 + random() % side);
            }
        };
        for (int step = 0; step < steps; step++) {
            Before before = snapshot();
            int op = random() % 10;
            if (model.wins.size() < 4 || (op < 3 && int(model.wins.size()) < maxWindows)) {
                HWND parent;
                do
                    parent = randomWindow(random, true);
                while (level(parent) >= depth);
                const Model::Win &p = model.wins.at(parent);
                LONG x = coordinate(p.cx), y = coordinate(p.cy), cx = size(), cy = size();
                bool visible = random() % 5 != 0;
                make(parent, x, y, cx, cy, visible, randomBehind(random, parent, 0));
            } else if (op < 5) {
                HWND h = randomWindow(random, false);
                const Model::Win &w = model.wins.at(h);
                const Model::Win &p = model.wins.at(w.parent);
                ULONG fl = 0;
                LONG x = w.x, y = w.y, cx = w.cx, cy = w.cy;
                if (random() % 3 != 0) {
                    fl |= SWP_MOVE;
                    x = random() % 4 == 0 ? w.x + LONG(random() % 5) - 2 : coordinate(p.cx);
                    y = random() % 4 == 0 ? w.y + LONG(random() % 5) - 2 : coordinate(p.cy);
                }
                if (fl == 0 || random() % 2 == 0) {
                    fl |= SWP_SIZE;
                    cx = size();
                    cy = size();
                }
                place(h, x, y, cx, cy, fl);
            } else if (op < 7) {
                HWND h = randomWindow(random, false);
                restack(h, randomBehind(random, model.wins.at(h).parent, h));
            } else if (op < 9) {
                HWND h = randomWindow(random, false);
                show(h, !model.wins.at(h).visible);
            } else {
                destroy(randomWindow(random, false));
            }
            expectExposure(before);
            check("change", step);
            if (HasFatalFailure())
                return;
            if (step % 10 == 9) {
                checkPainting(step);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    Model model;
    std::map<HWND, Pels> expected; /* update regions as the model has them */
};

} // namespace

TEST_F(PmExpose, SiblingsOverlappingInEveryWay)
{
    for (unsigned seed : {1u, 2u})
        run(seed, 100, 30, 1, 70);
}

TEST_F(PmExpose, SmallAndLargeWindowsThreeLevelsDeep)
{
    run(11, 120, 40, 3, 110);
}

/* A chain of windows each inside the one before, with siblings at some
 * levels: a change deep down or high up shows what it must, and what the
 * desktop keeps of each window's place follows every change above it. */
TEST_F(PmExpose, DeepChainWithSiblings)
{
    HWND parent = model.root;
    for (int i = 0; i < 90; i++) {
        HWND h = make(parent, i % 3 == 0 ? 1 : 0, i % 4 == 0 ? 1 : 0, std::max<LONG>(rootW - i, 4),
                      std::max<LONG>(rootH - i, 4), true, HWND_TOP);
        if (i % 10 == 5)
            make(parent, 30, 20, 25, 15, true, HWND_TOP);
        parent = h;
    }
    drain();
    expected.clear();
    check("chain made", 0);
    std::mt19937 random(5);
    std::vector<HWND> all;
    for (auto &[h, w] : model.wins)
        if (h != model.root)
            all.push_back(h);
    for (int step = 1; step <= 30 && !HasFatalFailure(); step++) {
        Before before = snapshot();
        HWND h = all[random() % all.size()];
        const Model::Win &w = model.wins.at(h);
        if (step % 3 == 0)
            show(h, !w.visible);
        else
            place(h, w.x + LONG(random() % 7) - 3, w.y + LONG(random() % 7) - 3,
                  std::max<LONG>(0, w.cx + LONG(random() % 5) - 2), w.cy, SWP_MOVE | SWP_SIZE);
        expectExposure(before);
        check("chain change", step);
        if (step % 8 == 0 && !HasFatalFailure())
            checkPainting(step);
    }
}

/* Hundreds of windows put one after another just below the same sibling
 * leave no room between the places of the two: the z-order, the painting
 * order and the exposure stay right while the places are spread out again. */
TEST_F(PmExpose, ManyWindowsBehindOneSibling)
{
    std::mt19937 random(9);
    HWND first = make(model.root, 0, 0, 20, 20, true, HWND_TOP);
    make(model.root, 10, 10, 20, 20, true, HWND_BOTTOM);
    drain();
    expected.clear();
    for (int i = 0; i < 160 && !HasFatalFailure(); i++) {
        Before before = snapshot();
        make(model.root, LONG(random() % 110), LONG(random() % 80), LONG(1 + random() % 12), LONG(1 + random() % 12),
             true, first);
        expectExposure(before);
        if (i % 40 == 39) {
            check("many behind one", i);
            if (!HasFatalFailure())
                checkPainting(i);
        }
    }
}

/* A window with many overlapping children moves, hides and shows with all
 * of them, its children are restacked, and then destroyed one by one while
 * nothing is painted: the window gathers every piece they uncover. */
TEST_F(PmExpose, ManyOverlappingChildrenOfOneWindow)
{
    std::mt19937 random(21);
    HWND holder = make(model.root, 10, 10, 100, 70, true, HWND_TOP);
    std::vector<HWND> kids;
    for (int i = 0; i < 50; i++)
        kids.push_back(make(holder, LONG(random() % 95), LONG(random() % 65), LONG(5 + random() % 30),
                            LONG(5 + random() % 30), random() % 6 != 0, HWND_TOP));
    drain();
    expected.clear();
    check("children made", 0);
    for (int step = 1; step <= 12 && !HasFatalFailure(); step++) {
        Before before = snapshot();
        if (step % 3 == 0) {
            show(holder, !model.wins.at(holder).visible);
        } else if (step % 3 == 1) {
            const Model::Win &w = model.wins.at(holder);
            place(holder, w.x + LONG(random() % 11) - 5, w.y + LONG(random() % 11) - 5, 0, 0, SWP_MOVE);
        } else {
            HWND h = kids[random() % kids.size()];
            restack(h, randomBehind(random, holder, h));
        }
        expectExposure(before);
        check("holder change", step);
    }
    if (!model.wins.at(holder).visible) {
        Before before = snapshot();
        show(holder, true);
        expectExposure(before);
    }
    checkPainting(12);
    for (int i = 0; i < 40 && !HasFatalFailure(); i++) {
        Before before = snapshot();
        destroy(kids[i]);
        expectExposure(before);
    }
    check("children destroyed", 13);
    if (!HasFatalFailure())
        checkPainting(13);
}
