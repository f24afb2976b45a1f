/*
 * palette.cpp -- WinRealizePalette.
 *
 * Realising the palette selected in a window's presentation space tells how
 * many entries changed since its last realisation. When some did, every
 * other visible top-level window gets WM_REALIZEPALETTE so that it can
 * realise its own palette again (a frame of the toolkit installs its
 * colormaps then). Without a palette nothing changes and nothing is sent.
 */
#include "pm/window/state.h"
#include "pm/window/window.h"

#include "gpi/screen.h"

#include <vector>

extern "C" LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr)
{
    static bool notifying = false;
    ULONG changed = gpi::realizePalette(hps);
    if (pcclr)
        *pcclr = changed;
    if (changed == 0 || notifying)
        return LONG(changed);
    notifying = true;
    pm::Window *self = pm::topLevelOf(pm::findWindow(hwnd));
    std::vector<HWND> others;
    for (pm::Window *c : pm::desktopWindow().children)
        if (c != self && c->visible() && !c->destroying)
            others.push_back(c->hwnd);
    for (HWND h : others)
        pm::sendMsg(h, WM_REALIZEPALETTE);
    notifying = false;
    return LONG(changed);
}
