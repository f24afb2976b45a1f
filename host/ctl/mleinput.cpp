/*
 * mleinput.cpp -- keyboard editing and the mouse in the MLE.
 *
 * Keys: characters replace the selection (or, in overwrite mode, the
 * characters under them); Enter and Tab type a line end and a tab; the
 * arrows, Home, End, Page Up and Page Down move the cursor (with Ctrl by
 * words and to the ends of the text; with Shift the selection grows);
 * Backspace and Delete delete; Insert toggles overwrite mode; Shift+Delete,
 * Ctrl+Insert and Shift+Insert cut, copy and paste. Every other key,
 * Ctrl and Alt combinations among them, is not used.
 *
 * Mouse button 1 places the cursor (with Shift it extends the selection),
 * a drag selects, a double click selects a word; on the scroll bars the
 * arrows scroll by a row (or a character width), the trough by a page, and
 * the thumb can be dragged.
 */
#include "ctl/mle.h"

#include <algorithm>
#include <optional>

namespace ctl {

namespace {

/* What separates words. */
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

/* The start of the word before p. */
LONG wordLeft(const MleText &t, LONG p)
{
    while (p > 0 && blank(t.at(p - 1)))
        p--;
    while (p > 0 && !blank(t.at(p - 1)))
        p--;
    return p;
}

/* The start of the word after p. */
LONG wordRight(const MleText &t, LONG p)
{
    while (p < t.length() && !blank(t.at(p)))
        p++;
    while (p < t.length() && blank(t.at(p)))
        p++;
    return p;
}

/* Rounds a division down, also for negative numbers. */
LONG floorDiv(LONG a, LONG b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

bool Mle::key(USHORT fl, USHORT ch, USHORT vk)
{
    bool shift = fl & KC_SHIFT, ctrl = fl & KC_CTRL, alt = fl & KC_ALT;
    if ((fl & KC_VIRTUALKEY) && !alt) {
        RowPos r = layout.rowOf(cursor);
        std::optional<LONG> target;
        switch (vk) {
        case VK_LEFT:
            target = !shift && anchor != cursor ? selMin() : ctrl ? wordLeft(text, cursor) : cursor - 1;
            break;
        case VK_RIGHT:
            target = !shift && anchor != cursor ? selMax() : ctrl ? wordRight(text, cursor) : cursor + 1;
            break;
        case VK_UP:
        case VK_DOWN:
        case VK_PAGEUP:
        case VK_PAGEDOWN: {
            LONG rows = vk == VK_UP || vk == VK_DOWN ? 1 : std::max<LONG>(1, visibleRows() - 1);
            LONG delta = vk == VK_UP || vk == VK_PAGEUP ? -rows : rows;
            RowPos to = layout.step(r, delta);
            if (to == r)
                target = delta < 0 ? layout.rowStart(r) : layout.rowEnd(r);
            else
                target = layout.offsetAtX(to, layout.xOf(r, cursor));
            if (rows > 1)
                setTopRow(layout.step(topRow(), delta));
            break;
        }
        case VK_HOME:
            target = ctrl ? 0 : text.lineStart(text.lineOf(cursor));
            break;
        case VK_END:
            target = ctrl ? text.length() : text.lineEnd(text.lineOf(cursor));
            break;
        case VK_BACKSPACE:
            if (ctrl)
                return false;
            if (anchor != cursor)
                deleteText(selMin(), selMax() - selMin());
            else if (cursor > 0)
                deleteText(cursor - 1, 1);
            select(cursor, cursor);
            return true;
        case VK_DELETE:
            if (shift && !copy())
                return true;
            if (anchor != cursor)
                deleteText(selMin(), selMax() - selMin());
            else if (!shift && !ctrl)
                deleteText(cursor, 1);
            select(cursor, cursor);
            return true;
        case VK_INSERT:
            if (shift)
                paste();
            else if (ctrl)
                copy();
            else
                overwrite = !overwrite;
            redraw();
            return true;
        case VK_NEWLINE:
        case VK_ENTER:
            if (ctrl)
                return false;
            typeText("\n");
            return true;
        case VK_TAB:
            if (ctrl)
                return false;
            typeText("\t");
            return true;
        default:
            break;
        }
        if (target) {
            LONG to = text.clamp(*target);
            select(shift ? anchor : to, to);
            return true;
        }
    }
    if ((fl & KC_CHAR) && !ctrl && !alt && ch >= 0x20 && ch <= 0xFF && ch != 0x7F) {
        char c = char(ch);
        typeText(std::string_view(&c, 1));
        return true;
    }
    return false;
}

LONG Mle::offsetAt(POINTL p)
{
    RECTL t = geometry().text;
    RowPos r = layout.step(topRow(), floorDiv(t.yTop - 1 - p.y, font.lineHeight));
    return layout.offsetAtX(r, p.x - t.xLeft + xScroll);
}

MRESULT Mle::mouse(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    POINTL p = pointOf(mp1);
    Geometry g = geometry();
    setScrollRanges(g);
    switch (msg) {
    case WM_BUTTON1DOWN: {
        if (WinQueryFocus(HWND_DESKTOP) != hwnd)
            WinSetFocus(HWND_DESKTOP, hwnd);
        if (dead)
            return MRFROMLONG(TRUE);
        ScrollBar::Part vp = g.v.hit(p), hp = g.h.hit(p);
        if (vp == ScrollBar::Part::Thumb) {
            drag = Drag::VThumb;
            dragGrab = (g.v.rc.yTop - p.y) - g.v.thumbStart();
        } else if (hp == ScrollBar::Part::Thumb) {
            drag = Drag::HThumb;
            dragGrab = (p.x - g.h.rc.xLeft) - g.h.thumbStart();
        } else if (vp != ScrollBar::Part::None) {
            LONG page = std::max<LONG>(1, g.v.visible - 1);
            LONG d = vp == ScrollBar::Part::LineBack ? -1 : vp == ScrollBar::Part::LineForward ? 1
                   : vp == ScrollBar::Part::PageBack ? -page : page;
            setTopRow(layout.rowAt(std::clamp<LONG>(g.v.pos + d, 0, std::max(g.v.pos, g.v.maxPos()))));
            return MRFROMLONG(TRUE);
        } else if (hp != ScrollBar::Part::None) {
            LONG page = std::max<LONG>(1, g.h.visible - font.aveWidth);
            LONG d = hp == ScrollBar::Part::LineBack ? -font.aveWidth : hp == ScrollBar::Part::LineForward ? font.aveWidth
                   : hp == ScrollBar::Part::PageBack ? -page : page;
            xScroll = std::clamp<LONG>(xScroll + d, 0, g.h.maxPos());
            redraw();
            return MRFROMLONG(TRUE);
        } else {
            LONG at = offsetAt(p);
            bool shift = SHORT2FROMMP(mp2) & KC_SHIFT;
            select(shift ? anchor : at, at);
            drag = Drag::Select;
        }
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
        if (drag == Drag::Select)
            select(anchor, offsetAt(p));
        else if (drag == Drag::VThumb)
            setTopRow(layout.rowAt(g.v.posAt(g.v.rc.yTop - p.y - dragGrab)));
        else if (drag == Drag::HThumb) {
            xScroll = g.h.posAt(p.x - g.h.rc.xLeft - dragGrab);
            redraw();
        }
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointIn(mp1, g.text) ? SPTR_TEXT : SPTR_ARROW,
                                                       FALSE));
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
        if (drag != Drag::None) {
            drag = Drag::None;
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
        if (pointIn(mp1, g.text)) {
            LONG at = offsetAt(p);
            LONG s = at, e = at;
            while (s > 0 && !blank(text.at(s - 1)))
                s--;
            while (e < text.length() && !blank(text.at(e)))
                e++;
            select(s, e);
        }
        return MRFROMLONG(TRUE);
    default:
        return MRFROMLONG(TRUE);
    }
}

} // namespace ctl
