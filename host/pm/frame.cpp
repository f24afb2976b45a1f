/*
 * frame.cpp -- frame windows.
 */
#include "pm/frame.h"

#include "pm/sysvalue.h"
#include "pm/window.h"

namespace pm {

// Picks a frame's border size from its creation flags, with the widest border winning when several
// are set, and has the title bar repainted on activation changes.
SIZEL frameBorder(const Window *w)
{
    if (!w || !w->frame)
        return {0, 0};
    ULONG fl = w->frame->flags;
    if (fl & FCF_SIZEBORDER)
        return {sysValue(SV_CXSIZEBORDER), sysValue(SV_CYSIZEBORDER)};
    if (fl & FCF_DLGBORDER)
        return {sysValue(SV_CXDLGFRAME), sysValue(SV_CYDLGFRAME)};
    if (fl & FCF_BORDER)
        return {sysValue(SV_CXBORDER), sysValue(SV_CYBORDER)};
    return {0, 0};
}

void frameActivated(HWND hwnd, bool)
{
    // A window without a title bar needs no repaint here.
    if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
        WinInvalidateRect(title, nullptr, FALSE);
}

} // namespace pm
