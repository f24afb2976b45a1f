/*
 * stdwin.cpp -- WinCreateStdWindow: a frame with its controls and a client.
 *
 * The frame is made hidden with the flags' controls, then the client (id
 * FID_CLIENT, owned by the frame); FCF_SHELLPOSITION then gives the frame a
 * position and size of the host's choosing (cascading from the top left of
 * the desktop), and a visible style shows it at the end.
 */
#include "pm/window/state.h"
#include "pm/desktop/sysvalue.h"
#include "pm/window/window.h"

#include <algorithm>

namespace pm {

namespace {

/* The n-th shell position: two thirds of the screen, cascading. */
RECTL shellPosition()
{
    static int count = 0;
    LONG cx = sysValue(SV_CXSCREEN), cy = sysValue(SV_CYSCREEN);
    LONG w = cx * 2 / 3, h = cy * 2 / 3;
    LONG step = sysValue(SV_CYTITLEBAR) + sysValue(SV_CYSIZEBORDER);
    LONG k = count++ % std::max<LONG>(1, std::min(cx - w, cy - h) / std::max<LONG>(1, step));
    LONG x = k * step, top = cy - k * step;
    return {x, top - h, x + w, top};
}

} // namespace

} // namespace pm

extern "C" HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                   PCSZ pszTitle, ULONG flClientStyle, HMODULE, ULONG idResources,
                                   PHWND phwndClient)
{
    if (phwndClient)
        *phwndClient = 0;
    ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA fcd{sizeof(FRAMECDATA), fl, 0, static_cast<USHORT>(idResources)};
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP,
                                 idResources, &fcd, nullptr);
    if (!frame)
        return 0;
    if (pszClientClass && *pszClientClass) {
        HWND client = WinCreateWindow(frame, pszClientClass, "", flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            WinDestroyWindow(frame);
            return 0;
        }
        if (phwndClient)
            *phwndClient = client;
        WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(fl), nullptr);
    }
    if (fl & FCF_SHELLPOSITION) {
        RECTL r = pm::shellPosition();
        WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    }
    if (flStyle & WS_VISIBLE)
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    return frame;
}
