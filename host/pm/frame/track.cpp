/*
 * track.cpp -- WinTrackRect: the modal loop of a drag.
 *
 * The loop takes the mouse (capture) and reads the queue itself: pointer
 * moves change the rectangle, releasing a button ends the drag, Esc cancels
 * it and Enter ends it; arrow keys move it by the keyboard increments.
 * Every other message is dispatched as usual, so the application goes on
 * working while the user drags. An inverted outline shows the rectangle.
 * WM_QUIT ends the drag unsuccessfully and is posted again for the outer
 * loop.
 */
#include "pm/frame/track.h"

#include "pm/input/focus.h"
#include "pm/input/input.h"
#include "pm/window/state.h"
#include "pm/window/window.h"

#include "os2gpi.h"

#include <algorithm>

namespace pm {

namespace {

constexpr const char *trackerClassName = "#tracker";

bool isMouse(ULONG msg)
{
    return msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK;
}

/* Keeps a length within [lo, hi], moving the edge that is being dragged. */
void clampLength(LONG &low, LONG &high, LONG lo, LONG hi, bool dragLow)
{
    LONG len = std::clamp(high - low, lo, std::max(lo, hi));
    if (dragLow)
        low = high - len;
    else
        high = low + len;
}

/* Inverts the outline of r (coordinates of hwnd) on the screen. */
void invertOutline(HWND hwnd, const RECTL &r)
{
    POINTL o{r.xLeft, r.yBottom};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &o, 1);
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    GpiSetMix(hps, FM_INVERT);
    POINTL corner{o.x + (r.xRight - r.xLeft) - 1, o.y + (r.yTop - r.yBottom) - 1};
    GpiMove(hps, &o);
    GpiBox(hps, DRO_OUTLINE, &corner, 0, 0);
    WinReleasePS(hps);
}

} // namespace

RECTL trackedRect(const TRACKINFO &ti, const RECTL &start, LONG dx, LONG dy)
{
    ULONG fs = ti.fs;
    if ((fs & TF_GRID) && ti.cxGrid > 1)
        dx -= dx % ti.cxGrid;
    if ((fs & TF_GRID) && ti.cyGrid > 1)
        dy -= dy % ti.cyGrid;
    RECTL r = start;
    bool move = (fs & TF_MOVE) == TF_MOVE;
    if (move || (fs & TF_LEFT))
        r.xLeft += dx;
    if (move || (fs & TF_RIGHT))
        r.xRight += dx;
    if (move || (fs & TF_BOTTOM))
        r.yBottom += dy;
    if (move || (fs & TF_TOP))
        r.yTop += dy;
    const RECTL &b = ti.rclBoundary;
    if (move) {
        if (fs & TF_ALLINBOUNDARY) {
            LONG sx = std::max(b.xLeft - r.xLeft, std::min<LONG>(0, b.xRight - r.xRight));
            LONG sy = std::max(b.yBottom - r.yBottom, std::min<LONG>(0, b.yTop - r.yTop));
            r = {r.xLeft + sx, r.yBottom + sy, r.xRight + sx, r.yTop + sy};
        }
        return r;
    }
    if (fs & TF_ALLINBOUNDARY) {
        if (fs & TF_LEFT)
            r.xLeft = std::max(r.xLeft, b.xLeft);
        if (fs & TF_RIGHT)
            r.xRight = std::min(r.xRight, b.xRight);
        if (fs & TF_BOTTOM)
            r.yBottom = std::max(r.yBottom, b.yBottom);
        if (fs & TF_TOP)
            r.yTop = std::min(r.yTop, b.yTop);
    }
    clampLength(r.xLeft, r.xRight, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x, (fs & TF_LEFT) && !(fs & TF_RIGHT));
    clampLength(r.yBottom, r.yTop, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y, (fs & TF_BOTTOM) && !(fs & TF_TOP));
    return r;
}

bool dragFrameTo(HWND frame, ULONG fs, const RECTL &target)
{
    TRACKINFO ti{};
    if (!findWindow(frame) || !sendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(fs), &ti))
        return false;
    const RECTL &s = ti.rclTrack;
    bool move = (fs & TF_MOVE) == TF_MOVE;
    LONG dx = move ? target.xLeft - s.xLeft : (fs & TF_LEFT) ? target.xLeft - s.xLeft : target.xRight - s.xRight;
    LONG dy = move ? target.yBottom - s.yBottom
                   : (fs & TF_BOTTOM) ? target.yBottom - s.yBottom : target.yTop - s.yTop;
    RECTL r = trackedRect(ti, s, dx, dy);
    if ((fs & TF_LEFT) && (fs & TF_RIGHT) && !move)
        r.xRight = r.xLeft + std::clamp(target.xRight - target.xLeft, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x);
    if ((fs & TF_BOTTOM) && (fs & TF_TOP) && !move)
        r.yTop = r.yBottom + std::clamp(target.yTop - target.yBottom, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y);
    return WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                           SWP_MOVE | SWP_SIZE) != FALSE;
}

void registerTrackerClass()
{
    registerSystemClass(trackerClassName, WinDefWindowProc, 0, 0);
}

} // namespace pm

extern "C" BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti)
{
    using namespace pm;
    if (!pti || !findWindow(hwnd ? hwnd : HWND_DESKTOP)) {
        fail(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    hwnd = hwnd ? hwnd : HWND_DESKTOP;
    HWND tracker = WinCreateWindow(HWND_OBJECT, trackerClassName, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                   nullptr, nullptr);
    if (!tracker)
        return FALSE;
    HWND oldCapture = captureWindow();
    WinSetCapture(HWND_DESKTOP, tracker);
    const RECTL start = pti->rclTrack;
    /* The drag starts where the pointer was for the message being handled
     * (the button press), not where fed input has moved it since. */
    POINTL origin;
    if (!WinQueryMsgPos(0, &origin))
        origin = pointerPosition();
    LONG kx = 0, ky = 0; /* keyboard offset */
    POINTL last = origin;
    RECTL r = start;
    invertOutline(hwnd, r);
    bool done = false, accepted = false;
    QMSG m;
    while (!done) {
        if (!WinGetMsg(0, &m, 0, 0, 0)) {
            WinPostMsg(0, WM_QUIT, m.mp1, m.mp2);
            invertOutline(hwnd, r);
            break;
        }
        RECTL next;
        if (isMouse(m.msg) && m.hwnd == tracker) {
            POINTL p = m.ptl;
            if (pti->fs & TF_PARTINBOUNDARY) {
                POINTL lo{pti->rclBoundary.xLeft, pti->rclBoundary.yBottom};
                POINTL hi{pti->rclBoundary.xRight - 1, pti->rclBoundary.yTop - 1};
                WinMapWindowPoints(hwnd, HWND_DESKTOP, &lo, 1);
                WinMapWindowPoints(hwnd, HWND_DESKTOP, &hi, 1);
                p.x = std::clamp(p.x, lo.x, std::max(lo.x, hi.x));
                p.y = std::clamp(p.y, lo.y, std::max(lo.y, hi.y));
            }
            last = p;
            if (m.msg == WM_BUTTON1UP || m.msg == WM_BUTTON2UP || m.msg == WM_BUTTON3UP)
                done = accepted = true;
        } else if (m.msg == WM_CHAR) {
            USHORT fl = SHORT1FROMMP(m.mp1), vk = SHORT2FROMMP(m.mp2);
            if (!(fl & KC_KEYUP) && (fl & KC_VIRTUALKEY)) {
                if (vk == VK_ESC)
                    done = true;
                else if (vk == VK_ENTER || vk == VK_NEWLINE)
                    done = accepted = true;
                kx += vk == VK_LEFT ? -pti->cxKeyboard : vk == VK_RIGHT ? pti->cxKeyboard : 0;
                ky += vk == VK_DOWN ? -pti->cyKeyboard : vk == VK_UP ? pti->cyKeyboard : 0;
            }
        } else {
            invertOutline(hwnd, r);
            WinDispatchMsg(0, &m);
            invertOutline(hwnd, r);
            continue;
        }
        next = trackedRect(*pti, start, last.x - origin.x + kx, last.y - origin.y + ky);
        bool moved = next.xLeft != r.xLeft || next.xRight != r.xRight || next.yBottom != r.yBottom ||
                     next.yTop != r.yTop;
        if (done || moved)
            invertOutline(hwnd, r);
        r = next;
        if (!done && moved)
            invertOutline(hwnd, r);
    }
    WinSetCapture(HWND_DESKTOP, findWindow(oldCapture) ? oldCapture : 0);
    WinDestroyWindow(tracker);
    pti->rclTrack = accepted ? r : start;
    return accepted ? TRUE : FALSE;
}
