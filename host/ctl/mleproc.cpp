/*
 * mleproc.cpp -- the MLE's window procedure: its messages, and the table
 * of MLE states.
 *
 * Window text (WinSetWindowText, WinQueryWindowText) is the whole text in
 * the export form. Key releases are consumed: the owner sees only the
 * presses of keys the MLE does not use, once each.
 */
#include "ctl/mle.h"

#include "pm/window/state.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace ctl {

namespace {

using MleTable = std::unordered_map<HWND, std::shared_ptr<Mle>>;

/* The state of every MLE, by window. */
MleTable &table() { return pm::persistent<MleTable>(); }

/* An offset passed in a message parameter. */
IPT iptOf(MPARAM mp)
{
    // The cast to a signed type turns a parameter of all one bits into -1, the value orCursor()
    // tests for.
    return IPT(LONGFROMMP(mp));
}

/* An ipt that may stand for the cursor (-1). */
IPT orCursor(const Mle &m, MPARAM mp)
{
    IPT ipt = iptOf(mp);
    return ipt == -1 ? m.cursor : ipt;
}

/* WM_SETWINDOWPARAMS: the text replaces all of the field's. */
MRESULT setText(Mle &m, const WNDPARAMS *wp)
{
    if (!wp || !(wp->fsStatus & WPM_TEXT))
        return MRFROMLONG(FALSE);
    // strnlen() stops at cchText, so the caller's text need not end in a NUL. A null pointer gives
    // an empty string, which just clears the field.
    std::string s(wp->pszText ? wp->pszText : "", wp->pszText ? strnlen(wp->pszText, wp->cchText) : 0);
    m.deleteText(0, m.text.length());
    m.insertText(s.c_str(), Mle::Source::Message);
    m.select(0, 0);
    return MRFROMLONG(TRUE);
}

/* WM_QUERYWINDOWPARAMS: the text in the export form. */
MRESULT queryText(Mle &m, WNDPARAMS *wp)
{
    if (!wp)
        return MRFROMLONG(FALSE);
    // Lengths below count the export form, where a line end takes two bytes: "ab\ncd" is 5
    // characters in the field but 6 bytes here.
    std::string s = m.exportAll(0, m.text.length());
    if (wp->fsStatus & WPM_TEXT) {
        ULONG n = 0;
        if (wp->pszText && wp->cchText > 0) {
            // cchText includes room for the NUL, so a buffer of 4 takes 3 bytes of text. Longer
            // text is cut without an error.
            n = std::min<ULONG>(wp->cchText - 1, ULONG(s.size()));
            memcpy(wp->pszText, s.data(), n);
            wp->pszText[n] = '\0';
        }
        // On return cchText no longer holds the buffer size but the bytes copied, without the NUL;
        // it is 0 when there was no buffer.
        wp->cchText = n;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        // Reached only when WPM_TEXT is not set too. This is the full length, so a caller needs
        // one byte more for the NUL.
        wp->cchText = ULONG(s.size());
    }
    return MRFROMLONG(TRUE);
}

/* WM_CHAR: presses are used (as often as their repeat count) or go to
 * the owner; releases are used up. */
MRESULT keyDown(Mle &m, HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    if (fl & KC_KEYUP)
        return MRFROMLONG(TRUE);
    int repeat = std::max<int>(1, CHAR3FROMMP(mp1));
    // This first call both tests the key and uses it. An unused key is passed on once, whatever
    // its repeat count.
    if (!m.key(fl, ch, vk))
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // Starts at 1 because the test above already used the first press: a count of 3 gives two more
    // calls. The loop stops if WM_DESTROY arrived while a key was being handled, since the window
    // is then gone.
    for (int i = 1; i < repeat && !m.dead; i++)
        m.key(fl, ch, vk);
    return MRFROMLONG(TRUE);
}

/* The messages of the MLE itself. */
MRESULT mleMessage(Mle &m, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case MLM_SETTEXTLIMIT: {
        LONG l = LONG(LONGFROMMP(mp1));
        if (l == -1)
            l = INT32_MAX;
        // A limit below the present length is refused and the old one stays; the text is not cut
        // to fit.
        if (l < 0 || l < m.text.length())
            return MRFROMLONG(FALSE);
        m.limit = l;
        return MRFROMLONG(TRUE);
    }
    case MLM_QUERYTEXTLIMIT:
        return MRFROMLONG(m.limit);
    case MLM_QUERYTEXTLENGTH:
        return MRFROMLONG(m.text.length());
    case MLM_QUERYFORMATTEXTLENGTH: {
        LONG at = m.text.clamp(iptOf(mp1));
        LONG n = LONG(LONGFROMMP(mp2));
        // The sum is made in 64 bits because at + n can pass the range of LONG, as with at 10 and
        // n INT32_MAX. A negative n measures to the end of the text.
        LONG end = n < 0 ? m.text.length() : m.text.clamp(LONG(std::min<int64_t>(int64_t(at) + n, INT32_MAX)));
        return MRFROMLONG(exportSize(m.text.view().substr(size_t(at), size_t(end - at))));
    }
    case MLM_QUERYLINECOUNT:
        return MRFROMLONG(m.text.lineCount());
    case MLM_CHARFROMLINE: {
        LONG line = LONG(LONGFROMMP(mp1));
        // -1 asks for the cursor's line. Other numbers out of range are clamped by lineStart(), so
        // -5 gives the first line and a number too high the last.
        return MRFROMLONG(m.text.lineStart(line == -1 ? m.text.lineOf(m.cursor) : line));
    }
    case MLM_LINEFROMCHAR:
        return MRFROMLONG(m.text.lineOf(orCursor(m, mp1)));
    case MLM_QUERYLINELENGTH: {
        LONG at = m.text.clamp(orCursor(m, mp1));
        // The count runs from the given offset, not from the line's start, and leaves out the line
        // end: offset 3 in "hello" gives 2.
        return MRFROMLONG(m.text.lineEnd(m.text.lineOf(at)) - at);
    }
    case MLM_SETSEL:
        m.select(iptOf(mp1), iptOf(mp2));
        return MRFROMLONG(TRUE);
    case MLM_QUERYSEL:
        switch (SHORT1FROMMP(mp1)) {
        case MLFQS_MINSEL: return MRFROMLONG(m.selMin());
        case MLFQS_MAXSEL: return MRFROMLONG(m.selMax());
        case MLFQS_ANCHORSEL: return MRFROMLONG(m.anchor);
        default: return MRFROMLONG(m.cursor);
        }
    case MLM_SETFIRSTCHAR:
        // The offset may lie anywhere in a row; the view moves to that row's start, and
        // MLM_QUERYFIRSTCHAR then reports the start rather than the offset passed here.
        m.setTopRow(m.layout.rowOf(iptOf(mp1)));
        return MRFROMLONG(TRUE);
    case MLM_QUERYFIRSTCHAR:
        return MRFROMLONG(m.layout.rowStart(m.topRow()));
    case MLM_DELETE:
        return MRFROMLONG(m.deleteText(iptOf(mp1), LONG(LONGFROMMP(mp2))));
    case MLM_INSERT:
        return MRFROMLONG(m.insertText(static_cast<PCSZ>(mp1), Mle::Source::Message));
    case MLM_SETIMPORTEXPORT:
        if (!mp1 || LONGFROMMP(mp2) == 0)
            return MRFROMLONG(FALSE);
        m.ieBuffer = static_cast<const char *>(mp1);
        m.ieSize = LONGFROMMP(mp2);
        return MRFROMLONG(TRUE);
    case MLM_IMPORT:
        return MRFROMLONG(m.importAt(static_cast<PIPT>(mp1), LONGFROMMP(mp2)));
    case MLM_EXPORT:
        return MRFROMLONG(m.exportFrom(static_cast<PIPT>(mp1), static_cast<PULONG>(mp2)));
    case MLM_DISABLEREFRESH:
        m.refreshOff++;
        return MRFROMLONG(TRUE);
    case MLM_ENABLEREFRESH:
        // Disables nest: two of them need two enables, and a surplus enable is ignored so that the
        // count never goes below 0. While it is above 0, redraw() requests nothing and paint()
        // draws nothing, so the last enable has to ask for the repaint.
        if (m.refreshOff > 0 && --m.refreshOff == 0)
            m.redraw();
        return MRFROMLONG(TRUE);
    case MLM_CUT:
        // The selection is deleted only after the copy has succeeded, or a failed copy would lose
        // the text.
        if (!m.copy())
            return MRFROMLONG(FALSE);
        m.deleteText(m.selMin(), m.selMax() - m.selMin());
        return MRFROMLONG(TRUE);
    case MLM_COPY:
        return MRFROMLONG(m.copy());
    case MLM_PASTE:
        return MRFROMLONG(m.paste());
    case MLM_CLEAR:
        return MRFROMLONG(m.deleteText(m.selMin(), m.selMax() - m.selMin()));
    default:
        return WinDefWindowProc(m.hwnd, msg, mp1, mp2);
    }
}

/* The MLE's window procedure. */
MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Handled before the lookup below, because the window has no entry in the table yet.
    if (msg == WM_CREATE) {
        ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
        auto m = std::make_shared<Mle>(hwnd, style, static_cast<const MLECTLDATA *>(mp1));
        table()[hwnd] = m;
        m->relayout();
        /* The text given to WinCreateWindow, as far as the limit allows. */
        if (auto *cs = static_cast<const CREATESTRUCT *>(mp2); cs && cs->pszText) {
            // Importing comes before the cut because the limit counts internal characters:
            // "a\r\nb" becomes 3 characters and fits a limit of 3.
            std::string s = importText(cs->pszText, strlen(cs->pszText));
            s.resize(std::min<size_t>(s.size(), size_t(m->limit)));
            // This changes the text directly, so the layout must be reset by hand to the new
            // number of lines.
            m->text.insert(0, s);
            m->layout.reset(m->text.lineCount());
        }
        return nullptr;
    }
    // This copy of the pointer keeps the state alive until the message is done, even if a nested
    // WM_DESTROY removes the table's entry meanwhile.
    std::shared_ptr<Mle> m = findMle(hwnd);
    if (!m)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    try {
        switch (msg) {
        case WM_DESTROY:
            // Calls further up the stack may still hold this state; the flag tells them that the
            // window is gone.
            m->dead = true;
            table().erase(hwnd);
            return nullptr;
        case WM_PAINT:
            m->paint();
            return nullptr;
        case WM_SIZE:
            // The row width comes from the window's size, so rows are laid out anew before the
            // repaint is requested.
            m->relayout();
            m->redraw();
            return nullptr;
        case WM_SETFOCUS:
            // Sent on both gaining and losing the focus. paint() draws the cursor only in the
            // focused window, so either change needs a repaint.
            m->redraw();
            return nullptr;
        case WM_CHAR:
            return keyDown(*m, hwnd, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_MOUSEMOVE:
            return m->mouse(msg, mp1, mp2);
        case WM_SETWINDOWPARAMS:
            return setText(*m, static_cast<const WNDPARAMS *>(mp1));
        case WM_QUERYWINDOWPARAMS:
            return queryText(*m, static_cast<WNDPARAMS *>(mp1));
        default:
            return mleMessage(*m, msg, mp1, mp2);
        }
    } catch (const std::bad_alloc &) {
        // An allocation failure must not leave the window procedure as an exception. The owner is
        // told, unless the window was destroyed while the message was being handled.
        if (!m->dead)
            notifyOwner(hwnd, MLN_MEMERROR, nullptr);
        return nullptr;
    }
}

} // namespace

// Gives null for a window that is not an MLE or whose WM_DESTROY has been handled. The caller
// shares ownership while it holds the result.
std::shared_ptr<Mle> findMle(HWND hwnd)
{
    auto it = table().find(hwnd);
    return it == table().end() ? nullptr : it->second;
}

void registerMleClass()
{
    pm::registerSystemClass(WC_MLE, mleProc, CS_SIZEREDRAW, 4);
}

} // namespace ctl
