// A script of a test run in a child process: its result and its memory
// growth come back through a pipe.
#include "childRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A field of /proc/self/status in KB ("VmHWM", "VmPeak" ...), or -1.
long StatusKB(const char *field)
{
    FILE *f = fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return -1;
    }
    char line[256];
    long value = -1;
    size_t length = strlen(field);
    while (fgets(line, sizeof line, f) != nullptr) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = atol(line + length + 1);
            break;
        }
    }
    fclose(f);
    return value;
}

}  // namespace

ChildRun RunInChild(Kel_Interp *interp, const std::string &script, unsigned seconds)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        return run;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(seconds);
        // A new process starts its peaks at what it holds.
        long resident = StatusKB("VmRSS"), size = StatusKB("VmSize");
        int code = Kel_Eval(interp, script.c_str());
        std::string out = std::to_string(StatusKB("VmHWM") - resident) + " " +
                          std::to_string(StatusKB("VmPeak") - size) + " " +
                          (code == KEL_OK ? "" : "error: ") + interp->result;
        ssize_t ignored = write(fds[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(count));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (run.ended) {
        size_t first = out.find(' '), second = out.find(' ', first + 1);
        run.peakResidentKB = atol(out.c_str());
        run.peakVirtualKB = atol(out.c_str() + first + 1);
        run.result = out.substr(second + 1);
    }
    return run;
}
