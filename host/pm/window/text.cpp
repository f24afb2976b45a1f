/*
 * text.cpp -- window text, set and read through WM_SETWINDOWPARAMS and
 * WM_QUERYWINDOWPARAMS so that a class can keep its text itself.
 */
#include "pm/window/state.h"
#include "pm/window/window.h"

#include <cstring>

// Turns the text calls into messages to the window's own procedure, handing it a WNDPARAMS on the
// stack whose fsStatus says what is wanted. Each call looks the handle up first, because sendMsg
// reports no error for an unknown one. The two queries return the cchText left in the structure
// after the call, or 0 when the procedure answers with null.
extern "C" BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    if (!pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return FALSE;
    }
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    wp.cchText = strlen(wp.pszText);
    return pm::sendMsg(hwnd, WM_SETWINDOWPARAMS, &wp) ? TRUE : FALSE;
}

extern "C" LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer)
{
    // Done before the handle is checked, so that a caller who ignores the 0 result still reads an
    // empty string.
    if (pchBuffer && cchBufferMax > 0)
        pchBuffer[0] = '\0';
    if (!pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    if (!pchBuffer || cchBufferMax <= 0)
        return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<ULONG>(cchBufferMax);
    wp.pszText = pchBuffer;
    if (!pm::sendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp))
        return 0;
    return static_cast<LONG>(wp.cchText);
}

extern "C" LONG WinQueryWindowTextLength(HWND hwnd)
{
    if (!pm::findWindow(hwnd)) {
        pm::fail(PMERR_INVALID_HWND);
        return 0;
    }
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!pm::sendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp))
        return 0;
    return static_cast<LONG>(wp.cchText);
}
