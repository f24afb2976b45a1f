/*
 * timer.h -- timers: WinStartTimer, WinStopTimer and WM_TIMER.
 *
 * A timer is due when its period has passed since it was started or last
 * delivered. A due timer yields one WM_TIMER however late it is taken; the
 * next period then starts from the time it was due, or from now when the
 * queue fell behind by more than a whole period.
 */
#ifndef PM_TIMER_H
#define PM_TIMER_H

#include "os2pm.h"

#include <cstdint>

namespace pm {

struct Queue;
struct MsgFilter;

/* Fills out with the WM_TIMER of the earliest due timer the filter accepts;
 * with remove, that timer starts its next period. */
bool takeTimer(Queue &q, const MsgFilter &f, bool remove, QMSG *out);

/* Milliseconds until the queue's next timer is due (0 when one is due now),
 * or -1 when the queue has no timer. */
int64_t msUntilNextTimer(const Queue &q);

void stopWindowTimers(HWND hwnd);
void stopQueueTimers(HMQ hmq);

} // namespace pm

#endif
