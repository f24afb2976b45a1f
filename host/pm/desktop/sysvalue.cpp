/*
 * sysvalue.cpp -- WinQuerySysValue: fixed metrics of the desktop, with the
 * screen size taken from the graphics settings.
 */
#include "pm/desktop/sysvalue.h"

#include "pm/desktop/desktop.h"
#include "pm/window/state.h"

namespace pm {

// Maps a system value index to a number through one switch: most are constants, while the screen
// sizes are asked for on each call. Host code calls sysValue directly and gets a silent 0 for an
// unknown index; WinQuerySysValue wraps it and turns that 0 into an error.
LONG sysValue(LONG index)
{
    switch (index) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN: return screenSize().cx;
    case SV_CYSCREEN: return screenSize().cy;
    // The height left below a title bar: a screen 480 pels high gives 480 - 20 = 460.
    case SV_CYFULLSCREEN: return screenSize().cy - sysValue(SV_CYTITLEBAR);
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 3;
    case SV_CYTITLEBAR: return 20;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
    case SV_CXHSCROLLARROW:
    case SV_CYVSCROLLARROW: return 16;
    case SV_CXICON:
    case SV_CYICON:
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return 20;
    case SV_CXMINTRACK: return 100;
    case SV_CYMINTRACK: return 30;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return 4;
    case SV_CMOUSEBUTTONS: return 3;
    case SV_MOUSEPRESENT:
    case SV_ALARM: return 1;
    case SV_SWAPBUTTON: return 0;
    case SV_CYMENU: return 20;
    case SV_CTIMERS: return 1000;
    default: return 0;
    }
}

} // namespace pm

extern "C" LONG WinQuerySysValue(HWND, LONG iSysValue)
{
    LONG v = pm::sysValue(iSysValue);
    // SV_SWAPBUTTON is the one known index whose constant is 0, so it must be exempt here; another
    // index given a constant 0 would need the same.
    if (v == 0 && iSysValue != SV_SWAPBUTTON)
        pm::fail(PMERR_PARAMETER_OUT_OF_RANGE);
    return v;
}
