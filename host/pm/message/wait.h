/*
 * wait.h -- the blocking part of the queue's wait: one poll over the
 * descriptors watched for the caller (HostWatchFd) and those of the input
 * sources, with a time-out from the timers and the sources' own deadlines.
 */
#ifndef PM_WAIT_H
#define PM_WAIT_H

#include <cstdint>

namespace pm {

struct Queue;

/* Brackets one WinGetMsg or WinPeekMsg: the watch set is used by every poll
 * of the call and cleared when the call returns. */
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    bool outerDone_;
};

/* Polls for at most timeoutMs (-1: no limit; 0: only look). Watched
 * descriptors take part until the call has found one of them ready. */
void pollDescriptors(int64_t timeoutMs);

/* Whether the current call found a watched descriptor ready. */
bool watchedReady();

/* Lets the input sources feed input; true when one did. */
bool feedIdleSources();

/* Milliseconds the wait may sleep before a timer or a source is due, or -1
 * when nothing is due (then only descriptors can end the wait). */
int64_t msUntilDue(const Queue &q);

/* Whether anything at all could end a wait without a time limit. */
bool canWake(const Queue &q);

} // namespace pm

#endif
