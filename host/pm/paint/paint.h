/*
 * paint.h -- update regions and WM_PAINT.
 *
 * A window's update region (window coordinates) is the part of it that must
 * be drawn again; it never reaches outside what the window shows. WM_PAINT
 * is made for it when the queue has nothing of higher priority, parents
 * before children, and keeps coming until the window is validated
 * (WinBeginPaint, WinValidateRect, or WinDefWindowProc's answer).
 */
#ifndef PM_PAINT_H
#define PM_PAINT_H

#include "os2pm.h"

#include "gpi/region.h"

namespace pm {

struct Queue;
struct MsgFilter;
struct Window;

/* Fills out with WM_PAINT for a window of the queue that needs painting. */
bool takePaint(Queue &q, const MsgFilter &f, QMSG *out);

/* Adds r (window coordinates) to the window's update region. */
void addUpdate(Window *w, const gpi::Region &r);
void clearUpdate(Window *w);
/* Replaces the window's update region. */
void setUpdate(Window *w, gpi::Region r);

/* Invalidates r (window coordinates) in w as WinInvalidateRect does:
 * descendants too with includeDescendants or when w lacks WS_CLIPCHILDREN. */
void invalidate(Window *w, const gpi::Region &r, bool includeDescendants);

} // namespace pm

#endif
