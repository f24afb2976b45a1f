/*
 * defproc.cpp -- WinDefWindowProc: what a window does with the messages its
 * own procedure passes on.
 */
#include "pm/input/focus.h"
#include "pm/input/pointer.h"
#include "pm/message/queue.h"
#include "pm/window/window.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

MRESULT setParams(Window *w, const WNDPARAMS *wp)
{
    if (!wp)
        return MRFROMLONG(FALSE);
    if ((wp->fsStatus & WPM_TEXT) && wp->pszText)
        w->text.assign(wp->pszText, strnlen(wp->pszText, wp->cchText));
    return MRFROMLONG(TRUE);
}

MRESULT queryParams(Window *w, WNDPARAMS *wp)
{
    if (!wp)
        return MRFROMLONG(FALSE);
    if (wp->fsStatus & WPM_TEXT) {
        ULONG n = 0;
        if (wp->pszText && wp->cchText > 0) {
            n = std::min<ULONG>(wp->cchText - 1, w->text.size());
            memcpy(wp->pszText, w->text.data(), n);
            wp->pszText[n] = '\0';
        }
        wp->cchText = n;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = w->text.size();
    }
    return MRFROMLONG(TRUE);
}

/* WM_SIZE and WM_MOVE after a change of position (mp1 of WM_WINDOWPOSCHANGED
 * holds the new position, then the old one). */
void notifyPosition(HWND hwnd, const SWP *swp)
{
    const SWP &now = swp[0], &old = swp[1];
    if ((now.fl & SWP_SIZE) && (now.cx != old.cx || now.cy != old.cy))
        sendMsg(hwnd, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(now.cx, now.cy));
    if ((now.fl & SWP_MOVE) && (now.x != old.x || now.y != old.y) && findWindow(hwnd))
        sendMsg(hwnd, WM_MOVE);
}

} // namespace

} // namespace pm

extern "C" MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    pm::Window *w = pm::findWindow(hwnd);
    if (!w)
        return nullptr;
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case WM_SETWINDOWPARAMS:
        return pm::setParams(w, static_cast<const WNDPARAMS *>(mp1));
    case WM_QUERYWINDOWPARAMS:
        return pm::queryParams(w, static_cast<WNDPARAMS *>(mp1));
    case WM_WINDOWPOSCHANGED:
        if (mp1)
            pm::notifyPosition(hwnd, static_cast<const SWP *>(mp1));
        return nullptr;
    case WM_PAINT:
        WinEndPaint(WinBeginPaint(hwnd, 0, nullptr));
        return nullptr;
    case WM_HITTEST:
        return MRFROMLONG(HT_NORMAL);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        /* A click brings the window's top-level window forward. */
        pm::activateWindow(hwnd);
        return nullptr;
    case WM_MOUSEMOVE:
        WinSetPointer(HWND_DESKTOP, pm::systemPointer(SPTR_ARROW));
        return MRFROMLONG(TRUE);
    case WM_TRANSLATEACCEL:
        /* Up the tree to the frame, which knows the accelerators. */
        if (w->parent && w->parent->parent)
            return pm::sendMsg(w->parent->hwnd, msg, mp1, mp2);
        return nullptr;
    case WM_CHAR:
        /* Keys a window does not use go to its owner. */
        if (pm::findWindow(w->owner))
            return pm::sendMsg(w->owner, msg, mp1, mp2);
        return nullptr;
    default:
        (void)mp2;
        return nullptr;
    }
}
