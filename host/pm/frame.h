/*
 * frame.h -- frame windows (WC_FRAME) and their controls.
 */
#ifndef PM_FRAME_H
#define PM_FRAME_H

#include "os2pm.h"

namespace pm {

struct Window;

struct FrameData {
    ULONG flags = 0;        /* FCF_* given at creation */
};

/* Width and height of a frame's border (0 for other windows): the sizing
 * border, else the dialog border, else the thin border. */
SIZEL frameBorder(const Window *w);

/* Told that a top-level window became active or inactive: a frame redraws
 * its title bar. */
void frameActivated(HWND hwnd, bool active);

} // namespace pm

#endif
