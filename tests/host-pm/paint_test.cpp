/*
 * Update regions, WM_PAINT and window presentation spaces.
 */
#include "pmtest.h"

#include "gpi/region.h"
#include "gpi/surface.h"
#include "pm/window/window.h"

#include "os2gpi.h"

#include <algorithm>
#include <vector>

namespace {

// Returns a copy, in the window's own coordinates. The handle must name a window that still
// exists.
gpi::Region updateOf(HWND h)
{
    return pm::findWindow(h)->update;
}

// The upper edges lie outside: rect(0, 0, 40, 30) holds x from 0 to 39 and y from 0 to 29.
gpi::Region rect(LONG x0, LONG y0, LONG x1, LONG y1)
{
    return gpi::Region(gpi::Rect{x0, y0, x1, y1});
}

uint32_t pel(LONG x, LONG y)
{
    return gpi::screenSurface().at(x, y);
}

/* Fills with an 0xRRGGBB colour. */
void fill(HPS hps, RECTL r, ULONG rgb)
{
    // Without RGB mode the number would be taken as an index into the colour table instead of a
    // colour.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &r, LONG(rgb));
}

} // namespace

class PmPaint : public PmTest {
protected:
    /* Windows paint themselves in a colour kept in their word 4. */
    void SetUp() override
    {
        PmTest::SetUp();
        rec.handler = [](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
            if (msg != WM_PAINT)
                return false;
            RECTL r;
            // The WinBeginPaint and WinEndPaint pair validates the window; a handler that returned
            // true without it would get WM_PAINT again and again.
            HPS hps = WinBeginPaint(hwnd, 0, &r);
            fill(hps, r, WinQueryWindowULong(hwnd, 4));
            WinEndPaint(hps);
            return true;
        };
    }
    HWND painted(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb, ULONG style = WS_VISIBLE)
    {
        // Creates the window hidden, since the colour word must be set before the first paint can
        // read it.
        HWND h = child(parent, x, y, cx, cy, 0);
        WinSetWindowULong(h, 4, rgb);
        if (style & WS_VISIBLE)
            WinSetWindowPos(h, 0, 0, 0, 0, 0, SWP_SHOW);
        WinSetWindowULong(h, QWL_STYLE, WinQueryWindowULong(h, QWL_STYLE) | style);
        return h;
    }
    std::vector<HWND> paintedWindows()
    {
        std::vector<HWND> out;
        for (auto &s : rec.of(WM_PAINT))
            out.push_back(s.hwnd);
        return out;
    }
};

TEST_F(PmPaint, AShownWindowIsInvalidAndPaintsAfterPostedMessages)
{
    drain();
    HWND w = painted(HWND_DESKTOP, 10, 10, 40, 30, 0xFF0000);
    EXPECT_EQ(updateOf(w), rect(0, 0, 40, 30));
    // The window was invalid before this message was posted, yet the message comes first: WM_PAINT
    // is made up when the queue has nothing else.
    WinPostMsg(w, WM_USER, 0, 0);
    QMSG m;
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_USER));
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_PAINT));
    EXPECT_EQ(m.hwnd, w);
    WinDispatchMsg(hab, &m);
    EXPECT_TRUE(updateOf(w).empty());
    EXPECT_EQ(pel(10, 10), 0xFF0000u);
    // The last pel inside: 10 + 40 - 1 = 49 and 10 + 30 - 1 = 39.
    EXPECT_EQ(pel(49, 39), 0xFF0000u);
    EXPECT_NE(pel(50, 40), 0xFF0000u);
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmPaint, PaintStaysUntilValidated)
{
    drain();
    HWND w = child(HWND_DESKTOP, 0, 0, 10, 10);
    rec.handler = [](HWND, ULONG, MPARAM, MPARAM, MRESULT &) { return true; }; /* ignores WM_PAINT */
    QMSG m;
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    WinDispatchMsg(hab, &m);
    // Removing WM_PAINT from the queue does not validate; the message comes back for as long as
    // the update region is not empty.
    ASSERT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);
    RECTL r{0, 0, 10, 10};
    WinValidateRect(w, &r, FALSE);
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    /* WinDefWindowProc validates. */
    WinInvalidateRect(w, nullptr, FALSE);
    WinDefWindowProc(w, WM_PAINT, 0, 0);
    EXPECT_FALSE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PmPaint, MovingAWindowExposesExactlyWhatItUncovers)
{
    HWND low = painted(HWND_DESKTOP, 0, 0, 100, 100, 0x00FF00);
    HWND top = painted(HWND_DESKTOP, 50, 50, 100, 100, 0x0000FF);
    drain();
    EXPECT_EQ(pel(60, 60), 0x0000FFu);
    EXPECT_EQ(pel(40, 40), 0x00FF00u);
    // The old place at 50 to 149 is split among the windows beneath: low gets its overlap, 50 to
    // 99, and the desktop the rest, such as 120, 120 but not 60, 60. The moved window is invalid
    // in full, and the desktop is not told of 210, 10, which top now covers.
    WinSetWindowPos(top, 0, 200, 0, 0, 0, SWP_MOVE);
    EXPECT_EQ(updateOf(low), rect(50, 50, 100, 100));
    EXPECT_EQ(updateOf(top), rect(0, 0, 100, 100));
    gpi::Region desk = updateOf(HWND_DESKTOP);
    EXPECT_TRUE(desk.contains(120, 120));
    EXPECT_FALSE(desk.contains(60, 60));
    EXPECT_FALSE(desk.contains(210, 10));
    drain();
    EXPECT_EQ(pel(60, 60), 0x00FF00u);
    EXPECT_EQ(pel(210, 10), 0x0000FFu);
    EXPECT_EQ(pel(120, 120), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0)));
}

TEST_F(PmPaint, HidingAndRaisingOverlappingTopLevels)
{
    HWND a = painted(HWND_DESKTOP, 0, 0, 100, 100, 0x111111);
    HWND b = painted(HWND_DESKTOP, 60, 60, 100, 100, 0x222222);
    drain();
    /* Raising a shows the part b covered. */
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(updateOf(a), rect(60, 60, 100, 100));
    EXPECT_TRUE(updateOf(b).empty());
    drain();
    EXPECT_EQ(pel(70, 70), 0x111111u);
    WinShowWindow(a, FALSE);
    // The overlap, 60 to 99 on the desktop, seen from b, whose corner is at 60: it becomes 0 to
    // 39.
    EXPECT_EQ(updateOf(b), rect(0, 0, 40, 40));
    drain();
    EXPECT_EQ(pel(70, 70), 0x222222u);
}

TEST_F(PmPaint, ParentsPaintBeforeChildren)
{
    drain();
    HWND p = painted(HWND_DESKTOP, 0, 0, 100, 100, 0x101010, WS_VISIBLE);
    HWND c = painted(p, 10, 10, 20, 20, 0x202020);
    rec.clear();
    drain();
    auto order = paintedWindows();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], p);
    EXPECT_EQ(order[1], c);
    /* Without WS_CLIPCHILDREN the parent's paint covers the child, whose own
     * paint then comes after it. */
    EXPECT_EQ(pel(15, 15), 0x202020u);
}

TEST_F(PmPaint, InvalidationFollowsClipChildren)
{
    HWND p = painted(HWND_DESKTOP, 0, 0, 100, 100, 1, WS_VISIBLE | WS_CLIPCHILDREN);
    HWND c = painted(p, 10, 10, 20, 20, 2);
    drain();
    WinInvalidateRect(p, nullptr, FALSE);
    // With WS_CLIPCHILDREN and FALSE, the child's area is cut out of the parent's update region
    // and the child is left alone.
    EXPECT_TRUE(updateOf(c).empty());
    EXPECT_FALSE(updateOf(p).contains(15, 15));
    EXPECT_TRUE(updateOf(p).contains(5, 5));
    drain();
    WinInvalidateRect(p, nullptr, TRUE);
    EXPECT_EQ(updateOf(c), rect(0, 0, 20, 20));
    drain();
    WinSetWindowULong(p, QWL_STYLE, WinQueryWindowULong(p, QWL_STYLE) & ~WS_CLIPCHILDREN);
    RECTL r{0, 0, 15, 15};
    WinInvalidateRect(p, &r, FALSE);
    // Without WS_CLIPCHILDREN the child is hit even with FALSE: 10 to 14 of the parent is 0 to 4
    // in c.
    EXPECT_EQ(updateOf(c), rect(0, 0, 5, 5));
    RECTL box;
    EXPECT_TRUE(WinQueryUpdateRect(p, &box));
    EXPECT_EQ(box.xRight, 15);
}

TEST_F(PmPaint, InvalidatingACoveredWindowPaintsOnlyWhatShows)
{
    HWND low = painted(HWND_DESKTOP, 0, 0, 100, 100, 1);
    HWND top = painted(HWND_DESKTOP, 0, 50, 100, 100, 2);
    drain();
    WinInvalidateRect(low, nullptr, FALSE);
    // top covers low from y = 50 up, and the covered part is not recorded as invalid, so 0 to 49
    // remains.
    EXPECT_EQ(updateOf(low), rect(0, 0, 100, 50));
    HPS hps = WinGetPS(HWND_DESKTOP);
    HRGN h = GpiCreateRegion(hps, 0, nullptr);
    EXPECT_EQ(WinQueryUpdateRegion(low, h), RGN_RECT);
    RECTL box;
    GpiQueryRegionBox(hps, h, &box);
    EXPECT_EQ(box.yTop, 50);
    GpiDestroyRegion(hps, h);
    WinReleasePS(hps);
    (void)top;
}

TEST_F(PmPaint, BeginPaintClipsToTheUpdateRegion)
{
    HWND w = painted(HWND_DESKTOP, 0, 0, 100, 100, 0x303030);
    drain();
    rec.handler = [](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT &) {
        if (msg != WM_PAINT)
            return false;
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        fill(hps, {0, 0, 100, 100}, 0x404040); /* draws only where invalid */
        WinEndPaint(hps);
        return true;
    };
    RECTL part{10, 10, 20, 20};
    WinInvalidateRect(w, &part, FALSE);
    drain();
    EXPECT_EQ(pel(15, 15), 0x404040u);
    EXPECT_EQ(pel(25, 25), 0x303030u);
}

TEST_F(PmPaint, HeldPresentationSpaceFollowsItsWindow)
{
    HWND w = painted(HWND_DESKTOP, 0, 0, 50, 50, 0x505050);
    drain();
    // Obtained before the move, so its origin and clipping must follow the window to where it is
    // when the drawing happens: 2, 2 ends up at 302, 302.
    HPS hps = WinGetPS(w);
    WinSetWindowPos(w, 0, 300, 300, 0, 0, SWP_MOVE);
    RECTL r{0, 0, 5, 5};
    fill(hps, r, 0x606060);
    EXPECT_EQ(pel(302, 302), 0x606060u);
    EXPECT_NE(pel(2, 2), 0x606060u);
    /* A sibling above clips it (top-level windows always clip each other). */
    painted(HWND_DESKTOP, 300, 300, 3, 3, 0x707070);
    drain();
    // The fill covers 300 to 304 and the sibling 300 to 302: 301 keeps the sibling's colour and
    // 304 has the fill's.
    fill(hps, r, 0x606060);
    EXPECT_EQ(pel(301, 301), 0x707070u);
    EXPECT_EQ(pel(304, 304), 0x606060u);
    EXPECT_TRUE(WinReleasePS(hps));
    EXPECT_FALSE(WinReleasePS(hps));
}

TEST_F(PmPaint, ScrollCopiesPelsAndReportsWhatItUncovers)
{
    HWND w = painted(HWND_DESKTOP, 0, 0, 100, 100, 0x000000);
    drain();
    HPS hps = WinGetPS(w);
    // Marks rows 0 to 9, which the scroll by 20 must carry to rows 20 to 29; row 25 is read below.
    fill(hps, {0, 0, 100, 10}, 0xABCDEF);
    HRGN damage = GpiCreateRegion(hps, 0, nullptr);
    RECTL old{0, 90, 5, 100};
    GpiCombineRegion(hps, damage, damage, GpiCreateRegion(hps, 1, &old), CRGN_OR);
    RECTL box;
    // box gets just the newly uncovered rows 0 to 19, whereas damage is combined with them and so
    // reaches from 0 to 100.
    EXPECT_EQ(WinScrollWindow(w, 0, 20, nullptr, nullptr, damage, &box, 0), RGN_RECT);
    EXPECT_EQ(pel(50, 25), 0xABCDEFu);
    EXPECT_EQ(box.yBottom, 0);
    EXPECT_EQ(box.yTop, 20);
    /* The uncovered strip is added to what the region held. */
    RECTL all;
    GpiQueryRegionBox(hps, damage, &all);
    EXPECT_EQ(all.yTop, 100);
    // Without SW_INVALIDATERGN the uncovered strip is reported but not invalidated, and repainting
    // it is up to the caller.
    EXPECT_TRUE(updateOf(w).empty());
    EXPECT_EQ(WinScrollWindow(w, 0, 0, nullptr, nullptr, 0, nullptr, 0), NULLREGION);
    WinScrollWindow(w, 0, 20, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    EXPECT_EQ(updateOf(w), rect(0, 0, 100, 20));
    WinReleasePS(hps);
}

TEST_F(PmPaint, DestroyedWindowLeavesDesktopToRepaint)
{
    HWND w = painted(HWND_DESKTOP, 0, 0, 30, 30, 0x123456);
    drain();
    EXPECT_EQ(pel(5, 5), 0x123456u);
    HPS held = WinGetPS(w);
    WinDestroyWindow(w);
    drain();
    EXPECT_EQ(pel(5, 5), ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0)));
    /* A PS still held draws nowhere and can be released. */
    fill(held, {0, 0, 10, 10}, 0x654321);
    EXPECT_NE(pel(5, 5), 0x654321u);
    EXPECT_TRUE(WinReleasePS(held));
}

TEST_F(PmPaint, RealisingAChangedPaletteTellsTheOtherTopLevelWindows)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 50, 50);
    HWND b = child(HWND_DESKTOP, 100, 0, 50, 50);
    HWND hidden = child(HWND_DESKTOP, 200, 0, 50, 50, 0);
    HPS hps = WinGetPS(a);
    ULONG entries[3] = {0x000000, 0x112233, 0x445566};
    HPAL pal = GpiCreatePalette(hab, 0, LCOLF_CONSECRGB, 3, entries);
    GpiSelectPalette(hps, pal);
    rec.clear();
    ULONG n = 0;
    EXPECT_EQ(WinRealizePalette(a, hps, &n), 3);
    EXPECT_EQ(n, 3u);
    std::vector<HWND> told;
    for (const Seen &s : rec.of(WM_REALIZEPALETTE))
        told.push_back(s.hwnd);
    // Neither a, which realised the palette, nor the hidden window is told.
    EXPECT_EQ(told, std::vector<HWND>{b});
    rec.clear();
    // The palette is realised already, so no entry changes and nobody needs to be told.
    EXPECT_EQ(WinRealizePalette(a, hps, &n), 0);
    EXPECT_TRUE(rec.of(WM_REALIZEPALETTE).empty());
    GpiSelectPalette(hps, 0);
    GpiDeletePalette(pal);
    WinReleasePS(hps);
    (void)hidden;
}

/* Moves, sizes, restacks, hides, minimises, destroys and makes windows among
 * overlapping siblings (some with children that stick out of them), each
 * followed by the paints it caused. Whatever the change uncovered must have
 * been repainted: the screen is then the same as after repainting all. */
TEST_F(PmPaint, ChangesAmongOverlappingSiblingsRepaintAllTheyUncover)
{
    constexpr LONG side = 400;
    // Goes row by row, so the pel at x, y has the index y * side + x; the failure message turns
    // the index back with % and /.
    auto screen = [] {
        std::vector<uint32_t> out;
        out.reserve(size_t(side) * side);
        for (LONG y = 0; y < side; y++)
            for (LONG x = 0; x < side; x++)
                out.push_back(pel(x, y));
        return out;
    };
    // A fixed seed gives the same changes on each run, so that a failing step can be reached
    // again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Takes the high bits, since the low bits of such a generator repeat after short periods.
        // n must not be 0.
        return (seed >> 16) % n;
    };
    ULONG colour = 0x102030;
    auto make = [&](HWND parent, LONG x, LONG y, LONG cx, LONG cy) {
        // Steps the colour so that neighbours differ; a stale pel in the colour of its new owner
        // would go unnoticed.
        colour += 0x0B0907;
        return painted(parent, x, y, cx, cy, colour & 0xFFFFFF,
                       WS_VISIBLE | (next(2) ? WS_CLIPSIBLINGS : 0));
    };
    HWND p = painted(HWND_DESKTOP, 20, 20, 350, 350, 0xF0F0F0, WS_VISIBLE | WS_CLIPCHILDREN);
    std::vector<HWND> wins;
    for (int i = 0; i < 10; i++) {
        HWND w = make(p, LONG(next(250)), LONG(next(250)), 40 + LONG(next(80)), 40 + LONG(next(80)));
        wins.push_back(w);
        // At -10 these children begin outside their parent, so part of them must be clipped away.
        if (i < 4)
            wins.push_back(make(w, -10, -10, 40, 40));
    }
    drain();
    for (int step = 0; step < 60; step++) {
        HWND w = wins[next(uint32_t(wins.size()))];
        LONG x = LONG(next(320)) - 30, y = LONG(next(320)) - 30;
        LONG cx = LONG(next(150)), cy = LONG(next(150));
        switch (next(7)) {
        case 0: WinSetWindowPos(w, 0, x, y, 0, 0, SWP_MOVE); break;
        case 1: WinSetWindowPos(w, 0, 0, 0, cx, cy, SWP_SIZE); break;
        case 2: WinSetWindowPos(w, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE); break;
        case 3: {
            HWND behind[] = {HWND_TOP, HWND_BOTTOM, wins[next(uint32_t(wins.size()))]};
            WinSetWindowPos(w, behind[next(3)], 0, 0, 0, 0, SWP_ZORDER);
            break;
        }
        case 4: WinShowWindow(w, !WinIsWindowVisible(w)); break;
        case 5: {
            SWP swp;
            WinQueryWindowPos(w, &swp);
            WinSetWindowPos(w, 0, 0, 0, 0, 0, (swp.fl & SWP_MINIMIZE) ? SWP_RESTORE : SWP_MINIMIZE);
            break;
        }
        default: {
            HWND parent = WinQueryWindow(w, QW_PARENT);
            WinDestroyWindow(w);
            // Destroying w takes its children along, and their handles must leave the list too, or
            // a later step would use them.
            std::erase_if(wins, [](HWND h) { return !WinIsWindow(0, h); });
            // A direct child of p is replaced under p. Otherwise the old parent, itself in the
            // list, has survived, so the list cannot be empty when a new parent is drawn from it.
            wins.push_back(make(parent == p ? p : wins[next(uint32_t(wins.size()))], x, y, 20 + cx, 20 + cy));
            break;
        }
        }
        drain();
        // Taken after the paints the step caused and before everything is invalidated, as the full
        // repaint would hide what the first one missed.
        auto shown = screen();
        WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
        drain();
        auto repainted = screen();
        auto diff = std::mismatch(shown.begin(), shown.end(), repainted.begin());
        ASSERT_TRUE(diff.first == shown.end())
            << "step " << step << ": pel (" << (diff.first - shown.begin()) % side << ", "
            << (diff.first - shown.begin()) / side << ") was not repainted";
    }
}
