/*
 * wait.cpp -- the descriptor part of the queue's wait, the host extension
 * HostWatchFd/HostFdReady, and the list of input sources.
 */
#include "pm/message/wait.h"

#include "pm/message/queue.h"
#include "pm/input/source.h"
#include "pm/window/state.h"
#include "pm/message/timer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <utility>
#include <vector>

namespace pm {

namespace {

struct WaitState {
    std::vector<std::pair<int, ULONG>> watch;  /* fd and HOSTFD_* events, for the next call */
    std::vector<std::pair<int, ULONG>> ready;  /* what the last watching call found */
    std::vector<InputSource *> sources;
    int depth = 0;              /* nested calls (a wait inside a window procedure) */
    bool watchedDone = false;   /* the current call has found a watched descriptor ready */
    std::vector<pollfd> fds;    /* scratch, reused by every poll */
};

WaitState &state() { return persistent<WaitState>(); }

short pollEvents(ULONG fs)
{
    short ev = 0;
    if (fs & HOSTFD_READ)
        ev |= POLLIN;
    if (fs & HOSTFD_WRITE)
        ev |= POLLOUT;
    if (fs & HOSTFD_EXCEPT)
        ev |= POLLPRI;
    return ev;
}

/* The HOSTFD_* events of fs that revents shows ready. End of file, hang-up
 * and errors count as readable (a read then reports them); a closed
 * descriptor counts as ready for everything. */
ULONG readyEvents(ULONG fs, short revents)
{
    ULONG r = 0;
    if (revents & POLLNVAL)
        return fs;
    if ((fs & HOSTFD_READ) && (revents & (POLLIN | POLLHUP | POLLERR)))
        r |= HOSTFD_READ;
    if ((fs & HOSTFD_WRITE) && (revents & (POLLOUT | POLLERR)))
        r |= HOSTFD_WRITE;
    if ((fs & HOSTFD_EXCEPT) && (revents & POLLPRI))
        r |= HOSTFD_EXCEPT;
    return r;
}

} // namespace

WaitScope::WaitScope()
{
    WaitState &s = state();
    outerDone_ = s.watchedDone;
    /* A nested call (from inside an input source) leaves the outer call's
     * descriptors alone. */
    if (s.depth++ > 0) {
        s.watchedDone = true;
        return;
    }
    s.watchedDone = s.watch.empty();
    if (!s.watch.empty())
        s.ready.clear();
}

WaitScope::~WaitScope()
{
    WaitState &s = state();
    if (--s.depth == 0)
        s.watch.clear();
    s.watchedDone = outerDone_;
}

void pollDescriptors(int64_t timeoutMs)
{
    WaitState &s = state();
    s.fds.clear();
    size_t nWatched = 0;
    if (!s.watchedDone) {
        for (auto &[fd, fs] : s.watch)
            s.fds.push_back({fd, pollEvents(fs), 0});
        nWatched = s.fds.size();
    }
    std::vector<std::pair<InputSource *, size_t>> spans; /* source, first index */
    for (InputSource *src : s.sources) {
        size_t first = s.fds.size();
        src->descriptors(s.fds);
        spans.emplace_back(src, first);
    }
    int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
    if (s.fds.empty() && timeout == 0)
        return;
    int n = ::poll(s.fds.data(), s.fds.size(), timeout);
    if (n <= 0)
        return; /* time-out, or a signal: the caller looks at the queue again */
    if (nWatched) {
        s.ready.clear();
        for (size_t i = 0; i < nWatched; i++) {
            ULONG r = readyEvents(s.watch[i].second, s.fds[i].revents);
            if (r)
                s.ready.emplace_back(s.fds[i].fd, r);
        }
        if (!s.ready.empty())
            s.watchedDone = true;
    }
    /* Copy: a source's callback may add or remove sources. */
    std::vector<pollfd> fds = s.fds;
    for (size_t k = 0; k < spans.size(); k++) {
        size_t first = spans[k].second;
        size_t end = k + 1 < spans.size() ? spans[k + 1].second : fds.size();
        InputSource *src = spans[k].first;
        bool any = false;
        for (size_t i = first; i < end; i++)
            any |= fds[i].revents != 0;
        if (any && std::find(s.sources.begin(), s.sources.end(), src) != s.sources.end())
            src->ready(std::span<const pollfd>(fds.data() + first, end - first));
    }
}

bool watchedReady()
{
    WaitState &s = state();
    return s.depth == 1 && s.watchedDone && !s.ready.empty() && !s.watch.empty();
}

bool feedIdleSources()
{
    std::vector<InputSource *> sources = state().sources;
    for (InputSource *src : sources) {
        auto &cur = state().sources;
        if (std::find(cur.begin(), cur.end(), src) != cur.end() && src->idle())
            return true;
    }
    return false;
}

int64_t msUntilDue(const Queue &q)
{
    int64_t due = msUntilNextTimer(q);
    for (InputSource *src : state().sources) {
        int64_t d = src->msUntilDue();
        if (d >= 0 && (due < 0 || d < due))
            due = d;
    }
    return due;
}

bool canWake(const Queue &q)
{
    WaitState &s = state();
    if (!s.watchedDone && !s.watch.empty())
        return true;
    if (msUntilDue(q) >= 0)
        return true;
    std::vector<pollfd> fds;
    for (InputSource *src : s.sources)
        src->descriptors(fds);
    return !fds.empty();
}

void addInputSource(InputSource *source)
{
    state().sources.push_back(source);
}

void removeInputSource(InputSource *source)
{
    std::erase(state().sources, source);
}

} // namespace pm

extern "C" BOOL HostWatchFd(int fd, ULONG fsEvents)
{
    if (fd < 0)
        return FALSE;
    auto &watch = pm::state().watch;
    auto it = std::find_if(watch.begin(), watch.end(), [fd](auto &e) { return e.first == fd; });
    fsEvents &= HOSTFD_READ | HOSTFD_WRITE | HOSTFD_EXCEPT;
    if (fsEvents == 0) {
        if (it != watch.end())
            watch.erase(it);
    } else if (it != watch.end()) {
        it->second |= fsEvents;
    } else {
        watch.emplace_back(fd, fsEvents);
    }
    return TRUE;
}

extern "C" ULONG HostFdReady(int fd)
{
    for (auto &[f, r] : pm::state().ready)
        if (f == fd)
            return r;
    return 0;
}
