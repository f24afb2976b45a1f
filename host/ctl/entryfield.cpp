/*
 * entryfield.cpp -- the entry field (WC_ENTRYFIELD): one line of text.
 *
 * Characters replace the selection, up to the text limit (32 unless
 * EM_SETTEXTLIMIT says otherwise; what goes past it sounds the alarm);
 * Backspace and Delete delete; Left, Right, Home and End move the cursor,
 * with Shift growing the selection. Every other key, Enter and Tab among
 * them, goes to the owner. Button 1 places the cursor and a drag selects.
 * The owner hears EN_CHANGE after each change of the text and EN_SETFOCUS
 * and EN_KILLFOCUS when the focus comes and goes. The text scrolls
 * sideways to keep the cursor in view.
 */
#include "ctl/classes.h"

#include "ctl/fontinfo.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace ctl {

namespace {

struct Entry {
    std::string text;
    LONG limit = 32;
    LONG anchor = 0, cursor = 0;
    LONG xScroll = 0;
    bool selecting = false;
    FontInfo font;

    LONG lo() const { return std::min(anchor, cursor); }
    LONG hi() const { return std::max(anchor, cursor); }
};

using EntryTable = std::unordered_map<HWND, std::shared_ptr<Entry>>;

/* The state of every entry field, by window. */
EntryTable &table() { return pm::persistent<EntryTable>(); }

/* The state of an entry field, or nullptr. */
std::shared_ptr<Entry> entryOf(HWND hwnd)
{
    auto it = table().find(hwnd);
    return it == table().end() ? nullptr : it->second;
}

/* The text area: inside the border of ES_MARGIN, with room for the cursor. */
RECTL textArea(HWND hwnd)
{
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    LONG m = (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN) ? 3 : 1;
    return {r.xLeft + m, r.yBottom + m, std::max(r.xLeft + m, r.xRight - m), std::max(r.yBottom + m, r.yTop - m)};
}

/* Moves xScroll so that the cursor shows. */
void scrollToCursor(HWND hwnd, Entry &e)
{
    RECTL r = textArea(hwnd);
    LONG w = std::max<LONG>(1, r.xRight - r.xLeft - 2);
    LONG x = e.font.width(std::string_view(e.text).substr(0, size_t(e.cursor)));
    if (x < e.xScroll)
        e.xScroll = x;
    else if (x > e.xScroll + w)
        e.xScroll = x - w;
}

/* Sets the selection (clamped to the text) and shows the cursor. */
void select(HWND hwnd, Entry &e, LONG anchor, LONG cursor)
{
    LONG n = LONG(e.text.size());
    e.anchor = std::clamp<LONG>(anchor, 0, n);
    e.cursor = std::clamp<LONG>(cursor, 0, n);
    scrollToCursor(hwnd, e);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

/* Replaces the selection with s (cut to the limit); notifies the owner. */
void replaceSelection(HWND hwnd, std::shared_ptr<Entry> e, std::string s)
{
    LONG room = e->limit - (LONG(e->text.size()) - (e->hi() - e->lo()));
    if (LONG(s.size()) > room) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        s.resize(size_t(std::max<LONG>(0, room)));
    }
    if (s.empty() && e->anchor == e->cursor)
        return;
    LONG at = e->lo();
    e->text.replace(size_t(at), size_t(e->hi() - at), s);
    select(hwnd, *e, at + LONG(s.size()), at + LONG(s.size()));
    notifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
}

/* The offset closest to x (window coordinates). */
LONG offsetAt(HWND hwnd, const Entry &e, LONG x)
{
    LONG rel = x - textArea(hwnd).xLeft + e.xScroll, cx = 0;
    for (size_t i = 0; i < e.text.size(); i++) {
        LONG nx = e.font.advance(static_cast<unsigned char>(e.text[i]), cx);
        if (rel < (cx + nx + 1) / 2)
            return LONG(i);
        cx = nx;
    }
    return LONG(e.text.size());
}

/* Draws the border, the text with its selection, and the cursor while focused. */
void paint(HWND hwnd, const Entry &e)
{
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL all{};
    WinQueryWindowRect(hwnd, &all);
    fill(hps, all, SYSCLR_WINDOW);
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN)
        frameRect(hps, all, SYSCLR_WINDOWFRAME);
    RECTL r = textArea(hwnd);
    LONG base = r.yBottom + (r.yTop - r.yBottom - e.font.lineHeight) / 2 + e.font.descent;
    LONG x0 = r.xLeft - e.xScroll;
    auto xOf = [&](LONG i) { return x0 + e.font.width(std::string_view(e.text).substr(0, size_t(i))); };
    std::string_view t = e.text;
    LONG cuts[4] = {0, e.lo(), e.hi(), LONG(t.size())};
    for (int k = 0; k < 3; k++) {
        LONG a = cuts[k], b = cuts[k + 1];
        if (a >= b)
            continue;
        if (k == 1)
            fill(hps, {xOf(a), base - e.font.descent, xOf(b), base - e.font.descent + e.font.lineHeight},
                 SYSCLR_HILITEBACKGROUND);
        drawText(hps, e.font, t.substr(size_t(a), size_t(b - a)), xOf(a), base, x0,
                 k == 1 ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT);
    }
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
        LONG cx = xOf(e.cursor);
        fill(hps, {cx, base - e.font.descent, cx + 1, base - e.font.descent + e.font.lineHeight}, SYSCLR_WINDOWTEXT);
    }
    /* The border area stays clear of text that ran into it. */
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN) {
        fill(hps, {1, 1, r.xLeft, all.yTop - 1}, SYSCLR_WINDOW);
        fill(hps, {r.xRight, 1, all.xRight - 1, all.yTop - 1}, SYSCLR_WINDOW);
    }
    WinEndPaint(hps);
}

/* A key press; false when the field does not use it. */
bool key(HWND hwnd, std::shared_ptr<Entry> e, USHORT fl, USHORT ch, USHORT vk)
{
    bool shift = fl & KC_SHIFT, ctrl = fl & KC_CTRL, alt = fl & KC_ALT;
    LONG n = LONG(e->text.size());
    if ((fl & KC_VIRTUALKEY) && !alt && !ctrl) {
        switch (vk) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END: {
            LONG to = vk == VK_HOME ? 0 : vk == VK_END ? n
                    : !shift && e->anchor != e->cursor ? (vk == VK_LEFT ? e->lo() : e->hi())
                    : e->cursor + (vk == VK_LEFT ? -1 : 1);
            to = std::clamp<LONG>(to, 0, n);
            select(hwnd, *e, shift ? e->anchor : to, to);
            return true;
        }
        case VK_BACKSPACE:
            if (e->anchor == e->cursor && e->cursor > 0)
                e->anchor = e->cursor - 1;
            replaceSelection(hwnd, e, "");
            return true;
        case VK_DELETE:
            if (e->anchor == e->cursor && e->cursor < n)
                e->anchor = e->cursor + 1;
            replaceSelection(hwnd, e, "");
            return true;
        default:
            break;
        }
    }
    if ((fl & KC_CHAR) && !ctrl && !alt && ch >= 0x20 && ch <= 0xFF && ch != 0x7F) {
        replaceSelection(hwnd, e, std::string(1, char(ch)));
        return true;
    }
    return false;
}

/* The entry field's window procedure. */
MRESULT entryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto e = std::make_shared<Entry>();
        e->font = FontInfo::ofWindow(hwnd);
        if (auto *cs = static_cast<const CREATESTRUCT *>(mp2); cs && cs->pszText)
            e->text = std::string(cs->pszText).substr(0, size_t(e->limit));
        table()[hwnd] = e;
        return nullptr;
    }
    std::shared_ptr<Entry> e = entryOf(hwnd);
    if (!e)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        table().erase(hwnd);
        return nullptr;
    case WM_PAINT:
        paint(hwnd, *e);
        return nullptr;
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        notifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(hwnd));
        return nullptr;
    case WM_CHAR: {
        USHORT fl = SHORT1FROMMP(mp1);
        if (fl & KC_KEYUP)
            return MRFROMLONG(TRUE);
        if (key(hwnd, e, fl, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_BUTTON1DOWN: {
        WinSetFocus(HWND_DESKTOP, hwnd);
        LONG at = offsetAt(hwnd, *e, pointOf(mp1).x);
        select(hwnd, *e, (SHORT2FROMMP(mp2) & KC_SHIFT) ? e->anchor : at, at);
        e->selecting = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
        if (e->selecting)
            select(hwnd, *e, e->anchor, offsetAt(hwnd, *e, pointOf(mp1).x));
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
        if (e->selecting) {
            e->selecting = false;
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    case WM_SETWINDOWPARAMS: {
        auto *wp = static_cast<const WNDPARAMS *>(mp1);
        if (!wp || !(wp->fsStatus & WPM_TEXT))
            return MRFROMLONG(FALSE);
        std::string s(wp->pszText ? wp->pszText : "", wp->pszText ? strnlen(wp->pszText, wp->cchText) : 0);
        e->text = s.substr(0, size_t(e->limit));
        e->xScroll = 0;
        select(hwnd, *e, 0, 0);
        notifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
        return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
        auto *wp = static_cast<WNDPARAMS *>(mp1);
        if (!wp)
            return MRFROMLONG(FALSE);
        if (wp->fsStatus & WPM_TEXT) {
            ULONG n = 0;
            if (wp->pszText && wp->cchText > 0) {
                n = std::min<ULONG>(wp->cchText - 1, ULONG(e->text.size()));
                memcpy(wp->pszText, e->text.data(), n);
                wp->pszText[n] = '\0';
            }
            wp->cchText = n;
        } else if (wp->fsStatus & WPM_CCHTEXT) {
            wp->cchText = ULONG(e->text.size());
        }
        return MRFROMLONG(TRUE);
    }
    case EM_SETTEXTLIMIT: {
        LONG l = LONG(SHORT1FROMMP(mp1));
        e->limit = l;
        if (LONG(e->text.size()) > l) {
            e->text.resize(size_t(l));
            select(hwnd, *e, e->anchor, e->cursor);
        }
        return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL:
        return MRFROM2SHORT(e->lo(), e->hi());
    case EM_SETSEL:
        select(hwnd, *e, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

void registerEntryFieldClass()
{
    pm::registerSystemClass(WC_ENTRYFIELD, entryProc, CS_SIZEREDRAW, 4);
}

} // namespace ctl
