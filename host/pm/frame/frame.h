/*
 * frame.h -- frame windows (WC_FRAME) and their controls.
 *
 * A frame's controls follow its creation flags: a title bar (FID_TITLEBAR)
 * across the top inside the border, with the system menu (FID_SYSMENU) at
 * its left and the minimise and maximise buttons (FID_MINMAX) at its right;
 * the client (FID_CLIENT) fills the rest inside the border. The border is
 * the sizing border with FCF_SIZEBORDER, else the dialog border with
 * FCF_DLGBORDER, else the thin border with FCF_BORDER, else none.
 */
#ifndef PM_FRAME_H
#define PM_FRAME_H

#include "os2pm.h"

namespace pm {

struct Window;

struct FrameData {
    ULONG flags = 0;        /* FCF_* given at creation */
};

inline constexpr const char *sysMenuClassName = "#sysmenu";
inline constexpr const char *minMaxClassName = "#minmax";

/* Width and height of a frame's border (0 for other windows). */
SIZEL frameBorder(const Window *w);
/* The FCF_* flags of a frame, 0 for other windows. */
ULONG frameFlags(HWND hwnd);

/* Told that a top-level window became active or inactive: a frame redraws
 * its border and title bar. */
void frameActivated(HWND hwnd, bool active);

void registerFrameClasses();
/* The classes of the title bar, system menu and minimise/maximise buttons. */
void registerFrameControlClasses();

} // namespace pm

#endif
