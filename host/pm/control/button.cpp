/*
 * button.cpp -- push buttons (WC_BUTTON).
 *
 * A button is pressed with mouse button 1 (it takes the focus and the
 * capture; releasing it over the button clicks it), with Space or Enter
 * while it has the focus, or with BM_CLICK. A click posts WM_COMMAND to the
 * owner: mp1 the button's id, mp2 CMDSRC_PUSHBUTTON and whether the mouse
 * made it. Other keys go to the owner. BS_DEFAULT draws a heavier border.
 */
#include "pm/control/controls.h"

#include "pm/paint/draw.h"
#include "pm/input/focus.h"
#include "pm/window/window.h"

namespace pm {

namespace {

/* Window word 0: whether the button is shown pressed. */
bool pressed(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, 0) != 0;
}

void setPressed(HWND hwnd, bool on)
{
    if (pressed(hwnd) != on) {
        WinSetWindowULong(hwnd, 0, on ? 1 : 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

void click(HWND hwnd, bool mouse)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    WinPostMsg(owner ? owner : WinQueryWindow(hwnd, QW_PARENT), WM_COMMAND,
               MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, mouse));
}

bool inside(HWND hwnd, MPARAM mp1)
{
    Window *w = findWindow(hwnd);
    SHORT x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    return w && x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

void paint(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    RECTL r{0, 0, w->cx, w->cy};
    bool down = pressed(hwnd);
    fillArea(hps, r, SYSCLR_BUTTONMIDDLE);
    if (w->style & BS_DEFAULT) {
        outline(hps, r, SYSCLR_BUTTONDEFAULT);
        r = {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    }
    outline(hps, r, SYSCLR_WINDOWFRAME);
    RECTL face{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    bevel(hps, face, !down);
    RECTL text = face;
    if (down) {
        text.xLeft += 1;
        text.yBottom -= 1;
        text.xRight += 1;
        text.yTop -= 1;
    }
    centredText(hps, text, w->text.c_str(), SYSCLR_WINDOWTEXT);
    if (focusWindow() == hwnd)
        outline(hps, {face.xLeft + 2, face.yBottom + 2, face.xRight - 2, face.yTop - 2}, SYSCLR_WINDOWTEXT);
    WinEndPaint(hps);
}

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        WinSetFocus(HWND_DESKTOP, hwnd);
        WinSetCapture(HWND_DESKTOP, hwnd);
        setPressed(hwnd, true);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        if (WinQueryCapture(HWND_DESKTOP) == hwnd)
            setPressed(hwnd, inside(hwnd, mp1));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
        if (WinQueryCapture(HWND_DESKTOP) != hwnd)
            return MRFROMLONG(TRUE);
        WinSetCapture(HWND_DESKTOP, 0);
        setPressed(hwnd, false);
        if (inside(hwnd, mp1))
            click(hwnd, true);
        return MRFROMLONG(TRUE);
    case WM_CHAR: {
        USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        bool presses = (fl & KC_VIRTUALKEY) && (vk == VK_SPACE || vk == VK_ENTER || vk == VK_NEWLINE);
        if (!presses)
            break;
        if (!(fl & KC_KEYUP))
            click(hwnd, false);
        return MRFROMLONG(TRUE);
    }
    case BM_CLICK:
        click(hwnd, false);
        return nullptr;
    case WM_SETFOCUS:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void registerButtonClass()
{
    registerSystemClass(WC_BUTTON, buttonProc, CS_SIZEREDRAW, 4);
}

} // namespace pm
