// Child processes after their start: waiting for them when their channel
// closes, reporting how they ended (errorCode CHILDSTATUS, CHILDKILLED,
// CHILDSUSP) together with the error output they left, and the list of
// detached children, which are reaped whenever a new pipeline starts.
#include "kelOS2Process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

namespace {

// A detached child; the list is newest first.
struct DetachedProc {
    int pid;
    DetachedProc *next;
};

DetachedProc *detachedList = nullptr;

// The most bytes of error output taken in one read.
constexpr int kErrorPiece = 1000;

// Reports an ended child in the interpreter; returns 1 when it exited with
// a nonzero code (the caller then owes "child process exited abnormally").
int ReportStatus(Kel_Interp *interp, int pid, int status)
{
    char pidText[16];
    snprintf(pidText, sizeof(pidText), "%d", pid);
    if (WIFEXITED(status)) {
        if (interp != nullptr) {
            char codeText[16];
            snprintf(codeText, sizeof(codeText), "%d", WEXITSTATUS(status));
            Kel_SetErrorCode(interp, "CHILDSTATUS", pidText, codeText, nullptr);
        }
        return 1;
    }
    if (interp == nullptr) {
        return 0;
    }
    if (WIFSIGNALED(status) || WIFSTOPPED(status)) {
        bool killed = WIFSIGNALED(status);
        int signal = killed ? WTERMSIG(status) : WSTOPSIG(status);
        const char *message = Kel_SignalMsg(signal);
        Kel_SetErrorCode(interp, killed ? "CHILDKILLED" : "CHILDSUSP", pidText,
                         Kel_SignalId(signal), message, nullptr);
        KelAppendMessage(interp, killed ? "child killed: " : "child suspended: ", message, "\n",
                         nullptr);
    } else {
        KelAppendMessage(interp, "child wait status didn't make sense\n", nullptr);
    }
    return 0;
}

// Appends the error output of the children to the result; returns 1 when
// there was any.  When the result would pass the largest length it becomes
// "string too long" instead.
int ReportErrorOutput(Kel_Interp *interp, Kel_Channel errorChannel)
{
    int any = 0;
    Kel_Seek(errorChannel, 0, 0);
    char piece[kErrorPiece + 1];
    size_t length = strlen(interp->result);
    for (;;) {
        int count = Kel_Read(errorChannel, piece, kErrorPiece);
        if (count < 0) {
            KelAppendMessage(interp, "error reading stderr output file: ",
                             Kel_PosixError(interp), nullptr);
            break;
        }
        if (count == 0) {
            break;
        }
        any = 1;
        length += static_cast<size_t>(count);
        if (!KelLengthFits(length)) {
            KelLengthError(interp);
            break;
        }
        piece[count] = '\0';
        Kel_AppendResult(interp, piece, nullptr);
    }
    return any;
}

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

// Children that are stopped rather than ended are reported as suspended and
// detached, so that they are reaped once they end.
int KelCleanupChildren(Kel_Interp *interp, int numPids, int *pids, Kel_Channel errorChannel)
{
    int result = KEL_OK;
    int abnormal = 0;
    for (int i = 0; i < numPids; i++) {
        int status;
        if (Kel_WaitPid(pids[i], &status, WUNTRACED) < 0) {
            result = KEL_ERROR;
            if (interp != nullptr) {
                int error = Kel_GetErrno();
                const char *message = Kel_PosixError(interp);
                if (error == ECHILD) {
                    message = "child process lost (is SIGCHLD ignored or trapped?)";
                }
                KelAppendMessage(interp, "error waiting for process to exit: ", message,
                                 nullptr);
            }
            continue;
        }
        if (WIFSTOPPED(status)) {
            Kel_DetachPids(1, &pids[i]);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            continue;
        }
        result = KEL_ERROR;
        abnormal |= ReportStatus(interp, pids[i], status);
    }
    int errorOutput = 0;
    if (errorChannel != nullptr) {
        if (interp != nullptr) {
            errorOutput = ReportErrorOutput(interp, errorChannel);
            if (errorOutput) {
                result = KEL_ERROR;
            }
        }
        Kel_Close(nullptr, errorChannel);
    }
    if (abnormal && !errorOutput && interp != nullptr) {
        KelAppendMessage(interp, "child process exited abnormally", nullptr);
    }
    return result;
}

}  // extern "C"
