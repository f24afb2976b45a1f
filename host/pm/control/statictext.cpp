/*
 * statictext.cpp -- static text (WC_STATIC with SS_TEXT): the window's
 * text, one line per line feed, from the top, aligned by DT_LEFT, DT_CENTER
 * or DT_RIGHT, on the dialog background.
 */
#include "pm/control/controls.h"

#include "pm/paint/draw.h"
#include "pm/window/window.h"

#include "os2gpi.h"

#include <string>

namespace pm {

namespace {

// Draws the text from the top edge down, giving each line a rectangle barely wider than the line
// itself. The alignment style only moves that rectangle, so one centring routine serves all three
// cases. New text triggers a full repaint, and mouse hits pass through to what lies behind.
void paint(HWND hwnd)
{
    Window *w = findWindow(hwnd);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    fillArea(hps, {0, 0, w->cx, w->cy}, SYSCLR_DIALOGBACKGROUND);
    FONTMETRICS fm;
    LONG lineHeight = GpiQueryFontMetrics(hps, sizeof fm, &fm) ? fm.lMaxBaselineExt : 16;
    std::string text = w->text;
    LONG top = w->cy;
    size_t start = 0;
    // With <=, empty text and the empty line after a final line feed still get a pass.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        LONG width = textWidth(hps, line.c_str());
        RECTL r{0, top - lineHeight, w->cx, top};
        if (w->style & DT_CENTER)
            r = {(w->cx - width) / 2, r.yBottom, (w->cx + width) / 2 + 1, r.yTop};
        else if (w->style & DT_RIGHT)
            r = {w->cx - width - 1, r.yBottom, w->cx, r.yTop};
        else
            r = {0, r.yBottom, width + 1, r.yTop};
        centredText(hps, r, line.c_str(), SYSCLR_WINDOWTEXT);
        top -= lineHeight;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    WinEndPaint(hps);
}

MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        // The default procedure goes first, so the repaint finds the new text.
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_HITTEST:
        return MRFROMLONG(HT_TRANSPARENT);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

void registerStaticClass()
{
    registerSystemClass(WC_STATIC, staticProc, CS_SIZEREDRAW, 0);
}

} // namespace pm
