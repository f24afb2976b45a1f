/*
 * framectl.cpp -- the frame controls: the title bar (drag to move, double
 * click to maximise or restore), the system menu (double click to close)
 * and the minimise and maximise buttons (act when released over them).
 * Each asks its frame through WM_SYSCOMMAND or WM_TRACKFRAME.
 */
#include "pm/paint/draw.h"
#include "pm/input/focus.h"
#include "pm/frame/frame.h"
#include "pm/window/window.h"

#include "gpi/screen.h"

#include <string>

namespace pm {

namespace {

HWND frameOfControl(HWND hwnd)
{
    return WinQueryWindow(hwnd, QW_PARENT);
}

void command(HWND hwnd, USHORT cmd)
{
    WinPostMsg(frameOfControl(hwnd), WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

bool frameIsActive(HWND hwnd)
{
    return activeWindow() == frameOfControl(hwnd);
}

/* Writes a title bar's text centred in all, in a system colour: put off
   until its pels are wanted, in a screen PS of its own with the paint PS's
   place and default attributes (so the font and its library are loaded
   only when someone looks at the desktop). */
void titleText(HPS hps, RECTL all, const std::string &text, LONG color)
{
    POINTL origin;
    gpi::Region visible;
    if (text.empty() || !gpi::screenPSPlace(hps, &origin, &visible)) {
        centredText(hps, all, text.c_str(), color);
        return;
    }
    gpi::deferScreenDrawing(visible, [origin, visible, all, text, color] {
        HPS ps = gpi::createScreenPS(origin, visible);
        if (!ps)
            return;
        centredText(ps, all, text.c_str(), color);
        gpi::destroyScreenPS(ps);
    });
}

bool frameMaximized(HWND hwnd)
{
    return (WinQueryWindowULong(frameOfControl(hwnd), QWL_STYLE) & WS_MAXIMIZED) != 0;
}

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        Window *w = findWindow(hwnd);
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        RECTL all{0, 0, w->cx, w->cy};
        bool active = frameIsActive(hwnd);
        fillArea(hps, all, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
        titleText(hps, all, w->text, active ? SYSCLR_TITLETEXT : SYSCLR_INACTIVETITLETEXT);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_BUTTON1DOWN:
        activateWindow(hwnd);
        return sendMsg(frameOfControl(hwnd), WM_TRACKFRAME, MPFROMSHORT(TF_MOVE | TF_PARTINBOUNDARY));
    case WM_BUTTON1DBLCLK:
        if (frameFlags(frameOfControl(hwnd)) & FCF_MAXBUTTON)
            command(hwnd, frameMaximized(hwnd) ? SC_RESTORE : SC_MAXIMIZE);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT sysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        Window *w = findWindow(hwnd);
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        RECTL all{0, 0, w->cx, w->cy};
        fillArea(hps, all, SYSCLR_BUTTONMIDDLE);
        bevel(hps, all, true);
        LONG m = w->cy / 3;
        fillArea(hps, {m, w->cy / 2 - 1, w->cx - m, w->cy / 2 + 1}, SYSCLR_WINDOWTEXT);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_BUTTON1DBLCLK:
        command(hwnd, SC_CLOSE);
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

/* The buttons of a minmax control, left to right, as the commands they give. */
struct Buttons {
    USHORT cmd[2] = {0, 0};
    int count = 0;
};

Buttons buttonsOf(HWND hwnd)
{
    ULONG fl = frameFlags(frameOfControl(hwnd));
    Buttons b;
    if (fl & FCF_MINBUTTON)
        b.cmd[b.count++] = SC_MINIMIZE;
    if (fl & FCF_MAXBUTTON)
        b.cmd[b.count++] = frameMaximized(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    return b;
}

/* The index of the button at x, or -1. */
int buttonAt(HWND hwnd, LONG x, LONG y)
{
    Window *w = findWindow(hwnd);
    Buttons b = buttonsOf(hwnd);
    if (!w || b.count == 0 || x < 0 || y < 0 || x >= w->cx || y >= w->cy)
        return -1;
    return int(x / (w->cx / b.count > 0 ? w->cx / b.count : 1));
}

MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    static int pressed = -1; /* button held down; one at a time, as the capture is one */
    switch (msg) {
    case WM_PAINT: {
        Window *w = findWindow(hwnd);
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        Buttons b = buttonsOf(hwnd);
        LONG bw = b.count ? w->cx / b.count : 0;
        for (int i = 0; i < b.count; i++) {
            RECTL r{i * bw, 0, (i + 1) * bw, w->cy};
            fillArea(hps, r, SYSCLR_BUTTONMIDDLE);
            bevel(hps, r, pressed != i);
            LONG m = bw / 4;
            RECTL g{r.xLeft + m, r.yBottom + m, r.xRight - m, r.yTop - m};
            if (b.cmd[i] == SC_MINIMIZE) {
                fillArea(hps, {g.xLeft, g.yBottom, g.xRight, g.yBottom + 2}, SYSCLR_WINDOWTEXT);
            } else if (b.cmd[i] == SC_MAXIMIZE) {
                outline(hps, g, SYSCLR_WINDOWTEXT);
                fillArea(hps, {g.xLeft, g.yTop - 2, g.xRight, g.yTop}, SYSCLR_WINDOWTEXT);
            } else {
                LONG d = (g.xRight - g.xLeft) / 3;
                outline(hps, {g.xLeft + d, g.yBottom + d, g.xRight, g.yTop}, SYSCLR_WINDOWTEXT);
                outline(hps, {g.xLeft, g.yBottom, g.xRight - d, g.yTop - d}, SYSCLR_WINDOWTEXT);
            }
        }
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        activateWindow(hwnd);
        pressed = buttonAt(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
        int at = buttonAt(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
        int was = pressed;
        pressed = -1;
        if (WinQueryCapture(HWND_DESKTOP) == hwnd)
            WinSetCapture(HWND_DESKTOP, 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        if (was >= 0 && at == was)
            command(hwnd, buttonsOf(hwnd).cmd[at]);
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

void registerFrameControlClasses()
{
    registerSystemClass(WC_TITLEBAR, titleBarProc, 0, 0);
    registerSystemClass(sysMenuClassName, sysMenuProc, 0, 0);
    registerSystemClass(minMaxClassName, minMaxProc, 0, 0);
}

} // namespace pm
