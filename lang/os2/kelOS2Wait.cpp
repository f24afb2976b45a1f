// The platform end of the notifier: Kel_WaitForEvent blocks until something
// may have happened, on the thread's PM message queue (PM mode) or on
// operating-system handles (console mode); Kel_WatchFile names the handles
// the next wait watches and Kel_FileReady tells what the last wait found.
//
// Any handle can be watched, whatever its kind or number.  Handle ids 0 to
// 255 are kept as bits of three masks (readable, writable, exception); larger
// ids, which such masks cannot hold, go to a list beside them.  The wait
// itself is a poll over both.  In PM mode the watched handles are handed to
// the queue's own wait (HostWatchFd), so that one call waits for messages and
// handles together and neither starves the other.
//
// Every wait takes the watch set and clears it: each pass of the notifier
// rebuilds it through the sources' setup procedures.  A wait nested inside a
// message dispatch replaces the ready set; the outer wait then reports
// nothing ready for its pass (readiness is a level, so the next pass sees it
// again) rather than a readiness that the nested pass may have consumed.
#include "kelInt.h"

#include "os2pm.h"

#include <climits>
#include <cstdint>
#include <poll.h>
#include <utility>
#include <vector>

namespace {

constexpr int kDirections[3] = {KEL_READABLE, KEL_WRITABLE, KEL_EXCEPTION};
constexpr int kAllDirections = KEL_READABLE | KEL_WRITABLE | KEL_EXCEPTION;

// Handles with the directions watched or found ready.
class HandleSet {
public:
    void Clear()
    {
        for (auto &mask : bits_) {
            for (uint32_t &word : mask) {
                word = 0;
            }
        }
        large_.clear();
    }

    // Adds the directions of mask for handle id (0 and up).
    void Add(int id, int mask)
    {
        mask &= kAllDirections;
        if (id < kMaskIds) {
            for (int d = 0; d < 3; d++) {
                if (mask & kDirections[d]) {
                    bits_[d][id / 32] |= 1u << (id % 32);
                }
            }
            return;
        }
        for (auto &entry : large_) {
            if (entry.first == id) {
                entry.second |= mask;
                return;
            }
        }
        if (mask != 0) {
            large_.emplace_back(id, mask);
        }
    }

    // The directions of mask held for handle id.
    int Get(int id, int mask) const
    {
        int held = 0;
        if (id < kMaskIds) {
            for (int d = 0; d < 3; d++) {
                if (bits_[d][id / 32] & (1u << (id % 32))) {
                    held |= kDirections[d];
                }
            }
        } else {
            for (const auto &entry : large_) {
                if (entry.first == id) {
                    held = entry.second;
                }
            }
        }
        return held & mask;
    }

    // True when some direction of some handle is held.
    bool Any() const
    {
        for (const auto &mask : bits_) {
            for (uint32_t word : mask) {
                if (word != 0) {
                    return true;
                }
            }
        }
        return !large_.empty();
    }

    // Calls f(id, mask) for every handle held, ids below 256 first.
    template <class F>
    void ForEach(F f) const
    {
        for (int w = 0; w < kMaskIds / 32; w++) {
            uint32_t any = bits_[0][w] | bits_[1][w] | bits_[2][w];
            for (int b = 0; any != 0; b++, any >>= 1) {
                if (any & 1u) {
                    int id = w * 32 + b;
                    f(id, Get(id, kAllDirections));
                }
            }
        }
        for (const auto &entry : large_) {
            f(entry.first, entry.second);
        }
    }

private:
    static constexpr int kMaskIds = 256;
    uint32_t bits_[3][kMaskIds / 32] = {};
    std::vector<std::pair<int, int>> large_; // ids 256 and up, with their directions
};

HandleSet watchSet;
HandleSet readySet;
int64_t watchCount = 0;  // one more than the largest id watched since the last wait
int flushing = 0;        // 1 while KelOS2FlushEvents runs
uint32_t waitSerial = 0; // counts waits, to tell when one ran inside a dispatch

// The handle's id, after checking that the record names a known kind.
int HandleId(Kel_File file, const char *kindMessage)
{
    int kind;
    int id = Kel_GetFileInfo(file, &kind);
    if (kind < KEL_OS2_PIPE_HANDLE || kind > KEL_OS2_DEVICE_HANDLE) {
        panic("%s", kindMessage);
    }
    return id;
}

short PollEvents(int mask)
{
    short events = 0;
    if (mask & KEL_READABLE) {
        events |= POLLIN;
    }
    if (mask & KEL_WRITABLE) {
        events |= POLLOUT;
    }
    if (mask & KEL_EXCEPTION) {
        events |= POLLPRI;
    }
    return events;
}

// The directions of mask that poll's revents show ready.  End of file,
// hang-up and errors count as readable (and errors as writable), so that
// the next operation meets them; a handle that is not open is ready for
// everything asked.
int ReadyDirections(int mask, short revents)
{
    if (revents & POLLNVAL) {
        return mask;
    }
    int ready = 0;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        ready |= KEL_READABLE;
    }
    if (revents & (POLLOUT | POLLERR)) {
        ready |= KEL_WRITABLE;
    }
    if (revents & POLLPRI) {
        ready |= KEL_EXCEPTION;
    }
    return ready & mask;
}

ULONG HostEvents(int mask)
{
    return ((mask & KEL_READABLE) ? HOSTFD_READ : 0) | ((mask & KEL_WRITABLE) ? HOSTFD_WRITE : 0) |
           ((mask & KEL_EXCEPTION) ? HOSTFD_EXCEPT : 0);
}

int FromHostEvents(ULONG events)
{
    return ((events & HOSTFD_READ) ? KEL_READABLE : 0) |
           ((events & HOSTFD_WRITE) ? KEL_WRITABLE : 0) |
           ((events & HOSTFD_EXCEPT) ? KEL_EXCEPTION : 0);
}

// Milliseconds of a time for poll, rounded up so that a wait for a due time
// does not end just before it; clamped to what poll takes.
int PollTimeout(const Kel_Time *timePtr)
{
    int64_t ms = static_cast<int64_t>(timePtr->sec) * 1000 + (timePtr->usec + 999) / 1000;
    if (ms < 0) {
        return 0;
    }
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Waits on the handles of watched (console mode, or PM mode without a
// message queue) and leaves what became ready in readySet.  Returns 1 when
// nothing could ever end the wait, else 0.
int HandleWait(const Kel_Time *timePtr, const HandleSet &watched, bool watching)
{
    if (timePtr == nullptr && !watching) {
        return 1;
    }
    std::vector<pollfd> fds;
    if (watching) {
        watched.ForEach([&fds](int id, int mask) { fds.push_back({id, PollEvents(mask), 0}); });
    }
    int n = poll(fds.data(), fds.size(), timePtr != nullptr ? PollTimeout(timePtr) : -1);
    readySet.Clear();
    if (n > 0) {
        for (const pollfd &fd : fds) {
            readySet.Add(fd.fd, ReadyDirections(watched.Get(fd.fd, kAllDirections), fd.revents));
        }
    }
    return 0;
}

// Takes one message from the thread's PM queue, waiting for it as long as
// timePtr allows, together with the watched handles, and dispatches it.
// Returns 0, or -1 when the thread has no message queue.
int PmWait(const Kel_Time *timePtr, const HandleSet &watched, bool watching)
{
    HAB hab = KelOS2GetHAB();
    if (watching) {
        watched.ForEach([](int id, int mask) { HostWatchFd(id, HostEvents(mask)); });
    }
    QMSG msg = {};
    BOOL got;
    bool blocking = true;
    if (timePtr != nullptr) {
        int64_t ms = static_cast<int64_t>(timePtr->sec) * 1000 + timePtr->usec / 1000;
        if (ms > 0) {
            ULONG timer = WinStartTimer(hab, NULLHANDLE, 1,
                                        ms > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(ms));
            got = WinGetMsg(hab, &msg, NULLHANDLE, 0, 0);
            WinStopTimer(hab, NULLHANDLE, timer);
        } else {
            got = WinPeekMsg(hab, &msg, NULLHANDLE, 0, 0, PM_REMOVE);
            blocking = false;
        }
    } else {
        got = WinGetMsg(hab, &msg, NULLHANDLE, 0, 0);
    }
    if (!got && msg.msg != WM_QUIT &&
        (blocking || ERRORIDERROR(WinGetLastError(hab)) == PMERR_NO_MSG_QUEUE)) {
        // No queue on this thread: take the handles back from the host.
        if (watching) {
            watched.ForEach([](int id, int) { HostWatchFd(id, 0); });
        }
        return -1;
    }
    readySet.Clear();
    if (watching) {
        watched.ForEach([](int id, int mask) {
            readySet.Add(id, FromHostEvents(HostFdReady(id)) & mask);
        });
    }
    if (got || msg.msg == WM_QUIT) {
        // A quit ends the process with status 0, or, when it comes while
        // the process is already exiting (a wait run by an exit handler
        // that nothing more can end), with the status of that exit.
        if (msg.msg == WM_QUIT) {
            Kel_Exit(KelInExit() ? KelExitStatus() : 0);
        }
        uint32_t serial = waitSerial;
        WinDispatchMsg(hab, &msg);
        if (serial != waitSerial) {
            readySet.Clear();
        }
    }
    return 0;
}

}  // namespace

extern "C" {

// Waits until something may have happened: at most *timePtr, or without
// limit when timePtr is NULL.  Returns 1 only when nothing could ever end the
// wait (no PM queue, no time limit, nothing watched), else 0.
int Kel_WaitForEvent(const Kel_Time *timePtr)
{
    if (flushing) {
        return 0;
    }
    waitSerial++;
    bool watching = watchCount > 0 && watchSet.Any();
    HandleSet watched = std::move(watchSet);
    watchSet.Clear();
    watchCount = 0;
    readySet = watched;
    if (KelOS2GetUsePm()) {
        int result = PmWait(timePtr, watched, watching);
        if (result >= 0) {
            return result;
        }
    }
    return HandleWait(timePtr, watched, watching);
}

// Adds the directions of mask for file to the handles the next wait watches.
void Kel_WatchFile(Kel_File file, int mask)
{
    int id = HandleId(file, "Kel_WatchFile: unexpected file type");
    if (id < 0) {
        panic("Kel_WatchFile can't handle file id %d", id);
    }
    watchSet.Add(id, mask);
    if (id >= watchCount) {
        watchCount = static_cast<int64_t>(id) + 1;
    }
}

// The directions of mask in which the last wait found file ready.
int Kel_FileReady(Kel_File file, int mask)
{
    int id = HandleId(file, "Kel_FileReady: unexpected file type");
    return id < 0 ? 0 : readySet.Get(id, mask);
}

// Serves queued window events and idle callbacks, never reading a message or
// waiting, until none is left; used while PM runs a modal loop of its own.
int KelOS2FlushEvents(void)
{
    flushing = 1;
    while (Kel_DoOneEvent(KEL_DONT_WAIT | KEL_WINDOW_EVENTS | KEL_IDLE_EVENTS) != 0) {
    }
    flushing = 0;
    return 0;
}

}  // extern "C"
