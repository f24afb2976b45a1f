/*
 * listbox.cpp -- the list box (WC_LISTBOX): a column of text items, one of
 * which may be selected, with a vertical scroll bar.
 *
 * Button 1 selects the item under it (LN_SELECT to the owner) and a double
 * click or Enter reports it (LN_ENTER). Up, Down, Page Up, Page Down, Home
 * and End move the selection and scroll it into view; every other key
 * goes to the owner. The scroll bar's arrows scroll by an item, its trough
 * by a page, and its thumb can be dragged.
 */
#include "ctl/classes.h"

#include "ctl/fontinfo.h"
#include "ctl/scrollbar.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ctl {

namespace {

struct ListBox {
    std::vector<std::string> items;
    LONG selected = LIT_NONE;
    LONG top = 0;
    bool dragThumb = false;
    LONG grab = 0;
    FontInfo font;
};

using ListTable = std::unordered_map<HWND, std::shared_ptr<ListBox>>;

/* The state of every list box, by window. */
ListTable &table() { return pm::persistent<ListTable>(); }

struct Layout {
    RECTL items;        /* where the items are drawn */
    ScrollBar bar;
    LONG rows;          /* items that fit */
};

/* Where items and the scroll bar go in the window as it is now. */
Layout layoutOf(HWND hwnd, const ListBox &lb)
{
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    Layout l;
    LONG cxv = std::min(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), std::max<LONG>(0, r.xRight - 2));
    l.bar.rc = {r.xRight - 1 - cxv, 1, r.xRight - 1, std::max<LONG>(1, r.yTop - 1)};
    l.items = {2, 2, std::max<LONG>(2, l.bar.rc.xLeft - 1), std::max<LONG>(2, r.yTop - 2)};
    l.rows = std::max<LONG>(1, (l.items.yTop - l.items.yBottom) / lb.font.lineHeight);
    l.bar.total = LONG(lb.items.size());
    l.bar.visible = l.rows;
    l.bar.pos = lb.top;
    return l;
}

/* Scrolls so that item top is the first shown (clamped). */
void setTop(HWND hwnd, ListBox &lb, LONG top)
{
    Layout l = layoutOf(hwnd, lb);
    top = std::clamp<LONG>(top, 0, l.bar.maxPos());
    if (top != lb.top) {
        lb.top = top;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

/* Scrolls as little as needed for item i to show. */
void showItem(HWND hwnd, ListBox &lb, LONG i)
{
    LONG rows = layoutOf(hwnd, lb).rows;
    if (i < lb.top)
        setTop(hwnd, lb, i);
    else if (i >= lb.top + rows)
        setTop(hwnd, lb, i - rows + 1);
}

/* Selects item i (LIT_NONE: none); the owner hears LN_SELECT when it changed. */
void select(HWND hwnd, const std::shared_ptr<ListBox> &lb, LONG i, bool notify)
{
    if (i != LIT_NONE)
        i = std::clamp<LONG>(i, 0, LONG(lb->items.size()) - 1);
    if (i == lb->selected)
        return;
    lb->selected = i;
    if (i != LIT_NONE)
        showItem(hwnd, *lb, i);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    if (notify)
        notifyOwner(hwnd, LN_SELECT, MPFROMHWND(hwnd));
}

/* The item under a point, or LIT_NONE. */
LONG itemAt(HWND hwnd, const ListBox &lb, POINTL p)
{
    Layout l = layoutOf(hwnd, lb);
    if (p.x < l.items.xLeft || p.x >= l.items.xRight || p.y < l.items.yBottom || p.y >= l.items.yTop)
        return LIT_NONE;
    LONG i = lb.top + (l.items.yTop - 1 - p.y) / lb.font.lineHeight;
    return i < LONG(lb.items.size()) ? i : LIT_NONE;
}

/* Draws the items, the selection, the border and the scroll bar. */
void paint(HWND hwnd, const ListBox &lb)
{
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL all{};
    WinQueryWindowRect(hwnd, &all);
    fill(hps, all, SYSCLR_WINDOW);
    Layout l = layoutOf(hwnd, lb);
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    LONG y = l.items.yTop;
    for (LONG i = lb.top; i < LONG(lb.items.size()) && y > l.items.yBottom; i++, y -= lb.font.lineHeight) {
        RECTL row{l.items.xLeft, y - lb.font.lineHeight, l.items.xRight, y};
        bool sel = i == lb.selected;
        if (sel)
            fill(hps, row, SYSCLR_HILITEBACKGROUND);
        drawText(hps, lb.font, lb.items[size_t(i)], row.xLeft + 2, y - lb.font.ascent, row.xLeft + 2,
                 sel ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT);
        if (sel && focused)
            frameRect(hps, row, SYSCLR_WINDOWTEXT);
    }
    fill(hps, {1, 1, l.items.xRight, l.items.yBottom}, SYSCLR_WINDOW);
    fill(hps, {l.items.xRight, 1, l.bar.rc.xLeft, all.yTop - 1}, SYSCLR_WINDOW);
    frameRect(hps, all, SYSCLR_WINDOWFRAME);
    l.bar.paint(hps);
    WinEndPaint(hps);
}

/* A key press; false when the list box does not use it. */
bool key(HWND hwnd, const std::shared_ptr<ListBox> &lb, USHORT fl, USHORT vk)
{
    if (!(fl & KC_VIRTUALKEY) || (fl & (KC_CTRL | KC_ALT)))
        return false;
    LONG n = LONG(lb->items.size()), rows = layoutOf(hwnd, *lb).rows;
    LONG cur = lb->selected;
    switch (vk) {
    case VK_UP: select(hwnd, lb, cur == LIT_NONE ? 0 : cur - 1, true); return true;
    case VK_DOWN: select(hwnd, lb, cur == LIT_NONE ? 0 : cur + 1, true); return true;
    case VK_PAGEUP: select(hwnd, lb, std::max<LONG>(0, cur - (rows - 1)), true); return true;
    case VK_PAGEDOWN: select(hwnd, lb, cur == LIT_NONE ? 0 : cur + rows - 1, true); return true;
    case VK_HOME: select(hwnd, lb, 0, true); return true;
    case VK_END: select(hwnd, lb, n - 1, true); return true;
    case VK_NEWLINE:
    case VK_ENTER:
        notifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
        return true;
    default:
        return false;
    }
}

/* Button 1 and pointer moves over the items and the scroll bar. */
MRESULT mouse(HWND hwnd, const std::shared_ptr<ListBox> &lb, ULONG msg, MPARAM mp1)
{
    POINTL p = pointOf(mp1);
    Layout l = layoutOf(hwnd, *lb);
    switch (msg) {
    case WM_BUTTON1DOWN: {
        if (WinQueryFocus(HWND_DESKTOP) != hwnd)
            WinSetFocus(HWND_DESKTOP, hwnd);
        ScrollBar::Part part = l.bar.hit(p);
        if (part == ScrollBar::Part::Thumb) {
            lb->dragThumb = true;
            lb->grab = (l.bar.rc.yTop - p.y) - l.bar.thumbStart();
            WinSetCapture(HWND_DESKTOP, hwnd);
        } else if (part != ScrollBar::Part::None) {
            LONG page = std::max<LONG>(1, l.rows - 1);
            LONG d = part == ScrollBar::Part::LineBack ? -1 : part == ScrollBar::Part::LineForward ? 1
                   : part == ScrollBar::Part::PageBack ? -page : page;
            setTop(hwnd, *lb, lb->top + d);
        } else if (LONG i = itemAt(hwnd, *lb, p); i != LIT_NONE) {
            select(hwnd, lb, i, true);
        }
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:
        if (LONG i = itemAt(hwnd, *lb, p); i != LIT_NONE) {
            select(hwnd, lb, i, true);
            notifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
        }
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        if (lb->dragThumb)
            setTop(hwnd, *lb, l.bar.posAt(l.bar.rc.yTop - p.y - lb->grab));
        return WinDefWindowProc(hwnd, msg, mp1, nullptr);
    case WM_BUTTON1UP:
        if (lb->dragThumb) {
            lb->dragThumb = false;
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    default:
        return MRFROMLONG(TRUE);
    }
}

/* The messages of the list box itself. */
MRESULT listMessage(HWND hwnd, const std::shared_ptr<ListBox> &lb, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    LONG n = LONG(lb->items.size());
    switch (msg) {
    case LM_QUERYITEMCOUNT:
        return MRFROMLONG(n);
    case LM_INSERTITEM: {
        LONG at = LONG(LONGFROMMP(mp1));
        std::string text = mp2 ? static_cast<const char *>(mp2) : "";
        if (at == LIT_SORTASCENDING)
            at = LONG(std::upper_bound(lb->items.begin(), lb->items.end(), text) - lb->items.begin());
        else if (at == LIT_END || at > n)
            at = n;
        else if (at < 0)
            return MRFROMLONG(LIT_ERROR);
        lb->items.insert(lb->items.begin() + at, text);
        if (lb->selected != LIT_NONE && lb->selected >= at)
            lb->selected++;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(at);
    }
    case LM_DELETEITEM: {
        LONG at = LONG(LONGFROMMP(mp1));
        if (at < 0 || at >= n)
            return MRFROMLONG(n);
        lb->items.erase(lb->items.begin() + at);
        if (lb->selected == at)
            lb->selected = LIT_NONE;
        else if (lb->selected > at)
            lb->selected--;
        setTop(hwnd, *lb, lb->top);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(n - 1);
    }
    case LM_DELETEALL:
        lb->items.clear();
        lb->selected = LIT_NONE;
        lb->top = 0;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
        LONG at = LONG(LONGFROMMP(mp1));
        if (at != LIT_NONE && (at < 0 || at >= n))
            return MRFROMLONG(FALSE);
        select(hwnd, lb, LONGFROMMP(mp2) ? at : LIT_NONE, true);
        return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION:
        return MRFROMLONG(lb->selected);
    case LM_QUERYITEMTEXTLENGTH: {
        LONG at = LONG(LONGFROMMP(mp1));
        return MRFROMLONG(at >= 0 && at < n ? LONG(lb->items[size_t(at)].size()) : LIT_ERROR);
    }
    case LM_QUERYITEMTEXT: {
        LONG at = SHORT1FROMMP(mp1), room = SHORT2FROMMP(mp1);
        auto *buf = static_cast<char *>(mp2);
        if (at >= n || !buf || room <= 0)
            return MRFROMLONG(0);
        const std::string &s = lb->items[size_t(at)];
        size_t k = std::min<size_t>(s.size(), size_t(room - 1));
        memcpy(buf, s.data(), k);
        buf[k] = '\0';
        return MRFROMLONG(k);
    }
    case LM_SETTOPINDEX:
        setTop(hwnd, *lb, LONG(LONGFROMMP(mp1)));
        return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX:
        return MRFROMLONG(n ? lb->top : LIT_NONE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

/* The list box's window procedure. */
MRESULT listProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto lb = std::make_shared<ListBox>();
        lb->font = FontInfo::ofWindow(hwnd);
        table()[hwnd] = lb;
        return nullptr;
    }
    auto it = table().find(hwnd);
    if (it == table().end())
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    std::shared_ptr<ListBox> lb = it->second;
    switch (msg) {
    case WM_DESTROY:
        table().erase(hwnd);
        return nullptr;
    case WM_PAINT:
        paint(hwnd, *lb);
        return nullptr;
    case WM_SIZE:
        setTop(hwnd, *lb, lb->top);
        return nullptr;
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    case WM_CHAR: {
        USHORT fl = SHORT1FROMMP(mp1);
        if (fl & KC_KEYUP)
            return MRFROMLONG(TRUE);
        if (key(hwnd, lb, fl, SHORT2FROMMP(mp2)))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
        return mouse(hwnd, lb, msg, mp1);
    default:
        return listMessage(hwnd, lb, msg, mp1, mp2);
    }
}

} // namespace

void registerListBoxClass()
{
    pm::registerSystemClass(WC_LISTBOX, listProc, CS_SIZEREDRAW, 4);
}

} // namespace ctl
