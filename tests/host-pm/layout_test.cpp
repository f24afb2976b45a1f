/*
 * WinSetWindowPos and the questions about positions and points.
 */
#include "pmtest.h"

class PmLayout : public PmTest {};

TEST_F(PmLayout, SetWindowPosReentersTheProcedureInOrder)
{
    HWND w = child(HWND_DESKTOP, 10, 10, 100, 50);
    SWP seenNew{}, seenOld{};
    LONG cxInsideSize = 0;
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT &) {
        // mp1 points to a SWP that the call goes on to use, so the request for 200 becomes 201 in
        // the later checks of cx.
        if (msg == WM_ADJUSTWINDOWPOS)
            static_cast<PSWP>(mp1)->cx += 1; /* the window may change the request */
        if (msg == WM_WINDOWPOSCHANGED) {
            seenNew = static_cast<PSWP>(mp1)[0];
            seenOld = static_cast<PSWP>(mp1)[1];
        }
        if (msg == WM_SIZE) {
            // Asks from inside WM_SIZE, which shows that the new size is already stored when the
            // window hears of it.
            SWP now;
            WinQueryWindowPos(hwnd, &now);
            cxInsideSize = now.cx;
        }
        return false;
    };
    rec.clear();
    ASSERT_TRUE(WinSetWindowPos(w, 0, 20, 30, 200, 60, SWP_MOVE | SWP_SIZE));
    EXPECT_EQ(rec.msgsOf(w), (std::vector<ULONG>{WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(seenNew.x, 20);
    EXPECT_EQ(seenNew.cx, 201);
    EXPECT_EQ(seenNew.hwnd, w);
    EXPECT_TRUE(seenNew.fl & SWP_SIZE);
    EXPECT_EQ(seenOld.x, 10);
    EXPECT_EQ(seenOld.cx, 100);
    EXPECT_EQ(cxInsideSize, 201);
    // WM_SIZE packs the old width and height into mp1 and the new ones into mp2, width in the low
    // half: 100 is the old width, 60 the new height.
    auto size = rec.of(WM_SIZE).front();
    EXPECT_EQ(SHORT1FROMMP(size.mp1), 100);
    EXPECT_EQ(SHORT2FROMMP(size.mp2), 60);
    /* NOADJUST skips the adjustment; an unchanged position sends nothing. */
    rec.clear();
    // The handler is still installed, so without SWP_NOADJUST it would be asked again and turn 201
    // into 202, a real change.
    WinSetWindowPos(w, 0, 20, 30, 201, 60, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
    EXPECT_TRUE(rec.msgsOf(w).empty());
}

TEST_F(PmLayout, ZOrderFollowsInsertBehind)
{
    HWND p = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a = child(p, 0, 0, 10, 10), b = child(p, 0, 0, 10, 10), c = child(p, 0, 0, 10, 10);
    /* Top to bottom: c, b, a. */
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(p, QW_TOP), a);
    WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(p, QW_BOTTOM), a);
    // The order is c, b, a at this point; putting a behind c makes it c, a, b.
    WinSetWindowPos(a, c, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(c, QW_NEXT), a);
    EXPECT_EQ(WinQueryWindow(a, QW_NEXT), b);
    SWP pos;
    WinQueryWindowPos(a, &pos);
    EXPECT_EQ(pos.hwndInsertBehind, c);
    rec.clear();
    WinSetWindowPos(a, c, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_TRUE(rec.msgsOf(a).empty());
}

TEST_F(PmLayout, MinimiseAndRestoreKeepTheNormalPosition)
{
    HWND w = child(HWND_DESKTOP, 100, 200, 300, 150);
    std::vector<SWP> changes;
    rec.handler = [&](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT &) {
        if (msg == WM_WINDOWPOSCHANGED) {
            changes.push_back(static_cast<PSWP>(mp1)[0]);
            /* A redundant request from inside the notification is harmless. */
            if (changes.back().fl & SWP_MINIMIZE)
                WinSetWindowPos(static_cast<PSWP>(mp1)[0].hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
        }
        return false;
    };
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    // The nested request must not notify again: that would call the handler, which would ask once
    // more, without end.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].fl & SWP_MINIMIZE);
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_MINIMIZED);
    SWP pos;
    WinQueryWindowPos(w, &pos);
    EXPECT_TRUE(pos.fl & SWP_MINIMIZE);
    EXPECT_NE(pos.cx, 300);
    /* Moving and sizing a minimised window changes its restore position;
     * moving it alone moves the icon. */
    WinSetWindowPos(w, 0, 110, 210, 300, 150, SWP_MOVE | SWP_SIZE);
    // The restore position lives in window words. Changing it sends no WM_WINDOWPOSCHANGED, so the
    // count stays at 1.
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_XRESTORE), 110);
    EXPECT_EQ(changes.size(), 1u);
    // A move without a size does notify, but leaves the restore position at 110, 210, as the
    // restore below proves.
    WinSetWindowPos(w, 0, 500, 7, 0, 0, SWP_MOVE);
    WinQueryWindowPos(w, &pos);
    EXPECT_EQ(pos.x, 500);
    EXPECT_TRUE(pos.fl & SWP_MINIMIZE);
    ASSERT_EQ(changes.size(), 2u);
    // The zeros are ignored without SWP_MOVE and SWP_SIZE; the place comes from the stored restore
    // position.
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[2].fl & SWP_RESTORE);
    EXPECT_EQ(changes[2].x, 110);
    EXPECT_EQ(changes[2].y, 210);
    EXPECT_EQ(changes[2].cx, 300);
    EXPECT_FALSE(WinQueryWindowULong(w, QWL_STYLE) & WS_MINIMIZED);
    /* Maximising fills the parent. */
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    WinQueryWindowPos(w, &pos);
    EXPECT_EQ(pos.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_TRUE(pos.fl & SWP_MAXIMIZE);
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE);
    WinQueryWindowPos(w, &pos);
    EXPECT_EQ(pos.x, 110);
    EXPECT_EQ(pos.cx, 300);
}

TEST_F(PmLayout, ShowAndHideNotify)
{
    // The last argument is the style: 0 makes the window hidden, so the first WinShowWindow is a
    // real change and the second is not.
    HWND w = child(HWND_DESKTOP, 0, 0, 10, 10, 0);
    rec.clear();
    WinShowWindow(w, TRUE);
    EXPECT_EQ(rec.msgsOf(w), (std::vector<ULONG>{WM_WINDOWPOSCHANGED, WM_SHOW}));
    EXPECT_TRUE(rec.of(WM_WINDOWPOSCHANGED)[0].mp1 != nullptr);
    EXPECT_EQ(LONGFROMMP(rec.of(WM_SHOW)[0].mp1), ULONG(TRUE));
    EXPECT_TRUE(WinIsWindowVisible(w));
    rec.clear();
    WinShowWindow(w, TRUE);
    EXPECT_TRUE(rec.seen.empty());
}

TEST_F(PmLayout, WindowFromPointFindsTheTopmostDeepestVisibleWindow)
{
    // Children are placed relative to their parents, so on the desktop a covers 100 to 299, a1 110
    // to 159 and a2 115 to 124 on both axes.
    HWND a = child(HWND_DESKTOP, 100, 100, 200, 200);
    HWND a1 = child(a, 10, 10, 50, 50);
    HWND a2 = child(a1, 5, 5, 10, 10);
    // Lies over all of a, above a1; if hidden windows counted, it would take the points in a.
    HWND hidden = child(a, 0, 0, 200, 200, 0);
    // Made after a and so above it; both contain (260, 260), and b must win.
    HWND b = child(HWND_DESKTOP, 250, 250, 100, 100);
    struct Case {
        POINTL p;
        // FALSE stops at the direct children, so (116, 116) gives a and not a2.
        BOOL deep;
        HWND want;
    } cases[] = {
        {{116, 116}, TRUE, a2},     {{116, 116}, FALSE, a},  {{112, 112}, TRUE, a1},
        {{150, 200}, TRUE, a},      {{260, 260}, TRUE, b},   {{5, 5}, TRUE, HWND_DESKTOP},
        {{99, 100}, TRUE, HWND_DESKTOP},
    };
    for (auto &c : cases) {
        POINTL p = c.p;
        EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, c.deep), c.want) << c.p.x << "," << c.p.y;
    }
    POINTL outside{-1, 5};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &outside, TRUE), 0u);
    POINTL inA{12, 12};
    EXPECT_EQ(WinWindowFromPoint(a, &inA, TRUE), a1);
    (void)hidden;
}

TEST_F(PmLayout, MapWindowPointsBetweenNestedWindows)
{
    HWND a = child(HWND_DESKTOP, 100, 200, 300, 300);
    HWND a1 = child(a, 10, 20, 50, 50);
    HWND b = child(HWND_DESKTOP, 5, 5, 50, 50);
    POINTL p[2] = {{0, 0}, {1, 2}};
    // Points are converted in place by adding the origins on the way up: 0 + 10 + 100 = 110 and 2
    // + 20 + 200 = 222.
    ASSERT_TRUE(WinMapWindowPoints(a1, HWND_DESKTOP, p, 2));
    EXPECT_EQ(p[0].x, 110);
    EXPECT_EQ(p[0].y, 220);
    EXPECT_EQ(p[1].y, 222);
    // Goes on from the converted first point: 110 - 5 = 105 and 220 - 5 = 215.
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, b, p, 1));
    EXPECT_EQ(p[0].x, 105);
    EXPECT_EQ(p[0].y, 215);
    RECTL r;
    WinQueryWindowRect(a1, &r);
    EXPECT_EQ(r.xRight, 50);
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_FALSE(WinMapWindowPoints(0x9999, a, p, 1));
}

TEST_F(PmLayout, ShowingNeedsVisibleAncestorsAndAnUncoveredPart)
{
    HWND low = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND inner = child(low, 10, 10, 10, 10);
    EXPECT_TRUE(WinIsWindowShowing(inner));
    // Covers low from x = 50 on, which leaves a strip of it uncovered.
    HWND top = child(HWND_DESKTOP, 50, 0, 100, 100);
    EXPECT_TRUE(WinIsWindowShowing(low));
    WinSetWindowPos(top, 0, 0, 0, 100, 100, SWP_MOVE | SWP_SIZE);
    EXPECT_FALSE(WinIsWindowShowing(low));
    EXPECT_FALSE(WinIsWindowShowing(inner));
    WinShowWindow(top, FALSE);
    WinShowWindow(low, FALSE);
    EXPECT_FALSE(WinIsWindowShowing(inner));
    EXPECT_FALSE(WinIsWindowVisible(inner));
    HWND obj = child(HWND_OBJECT, 0, 0, 10, 10);
    EXPECT_FALSE(WinIsWindowShowing(obj));
}

TEST_F(PmLayout, SetParentKeepsCoordinatesAndPutsTheWindowOnTop)
{
    HWND a = child(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = child(HWND_DESKTOP, 200, 0, 100, 100);
    HWND b1 = child(b, 0, 0, 10, 10);
    HWND w = child(HWND_DESKTOP, 5, 6, 20, 20);
    ASSERT_TRUE(WinSetParent(w, b, TRUE));
    EXPECT_EQ(WinQueryWindow(w, QW_PARENT), b);
    EXPECT_EQ(WinQueryWindow(b, QW_TOP), w);
    POINTL p{0, 0};
    // The window keeps 5, 6 but now counts them from b, whose left edge is at 200.
    WinMapWindowPoints(w, HWND_DESKTOP, &p, 1);
    EXPECT_EQ(p.x, 205);
    // b1 is a child of b, so this would make b its own ancestor and must be refused.
    EXPECT_FALSE(WinSetParent(b, b1, TRUE));
    (void)a;
}
