/*
 * windowps.h -- presentation spaces on windows (WinGetPS, WinBeginPaint).
 *
 * Every screen PS handed out for a window is tracked until it is released,
 * so that it follows its window when the window moves or is uncovered: its
 * origin stays at the window's lower-left corner and its visible region is
 * what of the window can be drawn (for a paint PS, only inside the update
 * region that WinBeginPaint took).
 */
#ifndef PM_WINDOWPS_H
#define PM_WINDOWPS_H

#include "os2pm.h"

#include "gpi/region.h"

#include <span>

namespace pm {

struct Window;

/* A new tracked screen PS for the window; with paintClip (desktop
 * coordinates) drawing is limited to it. */
HPS windowPS(Window *w, const gpi::Region *paintClip);

/* Limits a tracked PS to paintClip (desktop coordinates) until endPaintClip. */
bool beginPaintClip(HPS hps, HWND hwnd, const gpi::Region &paintClip);
/* Ends the paint limit of a PS, or releases a PS that WinBeginPaint made. */
bool endPaint(HPS hps);

/* Brings the PSs of root's subtree up to date after a change of the tree.
 * With areas (desktop coordinates) the change could alter nothing outside
 * them but the subtree of `changing`, so the PSs of other windows whose
 * rectangles miss every area are left as they are. */
void refreshPresentationSpaces(Window *root, std::span<const gpi::Rect> areas = {}, HWND changing = 0);

} // namespace pm

#endif
