// Child processes after their start: the wait for a child, and the list of
// detached children, which are reaped whenever a new pipeline starts.
#include "kelOS2Process.h"

#include <cerrno>
#include <sys/wait.h>

namespace {

// A detached child; the list is newest first.
struct DetachedProc {
    int pid;
    DetachedProc *next;
};

DetachedProc *detachedList = nullptr;

}  // namespace

extern "C" {

int Kel_WaitPid(int pid, int *statusOut, int options)
{
    int result;
    do {
        result = waitpid(pid, statusOut, options);
    } while (result < 0 && errno == EINTR);
    return result;
}

void Kel_DetachPids(int numPids, const int *pids)
{
    for (int i = 0; i < numPids; i++) {
        auto *node = static_cast<DetachedProc *>(Kel_Alloc(sizeof(DetachedProc)));
        node->pid = pids[i];
        node->next = detachedList;
        detachedList = node;
    }
}

void Kel_ReapDetachedProcs(void)
{
    DetachedProc **link = &detachedList;
    while (*link != nullptr) {
        DetachedProc *node = *link;
        int status;
        int result = Kel_WaitPid(node->pid, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno != ECHILD)) {
            link = &node->next;
        } else {
            *link = node->next;
            Kel_Free(node);
        }
    }
}

}  // extern "C"
