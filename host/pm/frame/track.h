/*
 * track.h -- moving and sizing rectangles as the user drags them.
 */
#ifndef PM_TRACK_H
#define PM_TRACK_H

#include "os2pm.h"

namespace pm {

/* The rectangle that dragging the edges named in ti.fs (all four: a move)
 * from start by dx, dy gives, kept within the minimum and maximum sizes and,
 * with TF_ALLINBOUNDARY, within the boundary. */
RECTL trackedRect(const TRACKINFO &ti, const RECTL &start, LONG dx, LONG dy);

/* A person moves or sizes a frame to target (parent coordinates) in one
 * drag: the frame is asked for its limits (WM_QUERYTRACKINFO with fs), the
 * target is kept within them, and the frame gets one WinSetWindowPos. */
bool dragFrameTo(HWND frame, ULONG fs, const RECTL &target);

void registerTrackerClass();

} // namespace pm

#endif
