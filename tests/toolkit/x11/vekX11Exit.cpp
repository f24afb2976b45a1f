// vekX11Exit: a program that loads the toolkit library while the host's
// X11 view is on ends cleanly however it ends: without ever opening the
// display, after opening it with windows still there, and through the
// language's exit.  The view starts while the library loads, so its X
// connection must be closed before the private X library is finalised.
//
// Run without arguments it starts a private X server (Xvfb) and runs
// itself once per way of ending, with the view on that server.  Exit
// status 0 when every run ended with status 0, 77 when Xvfb is not
// installed, 1 otherwise.
#include "vekInt.h"
#include "os2view.h"
#include "xserver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The child's part: the view must be on, then the process ends as asked.
int EndAs(const std::string &how)
{
    if (HostViewKind() != HOSTVIEW_X11) {
        fprintf(stderr, "FAILED (%s): the desktop is not shown in an X11 window\n", how.c_str());
        return 2;
    }
    if (how == "without-display") {
        return 0;
    }
    Kel_Interp *interp = Kel_CreateInterp();
    if (VekCreateMainWindow(interp, "PM:0", "x11exit") == nullptr) {
        fprintf(stderr, "FAILED (%s): no main window: %s\n", how.c_str(), interp->result);
        return 2;
    }
    if (how == "language-exit") {
        Kel_Exit(0);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (const char *how = getenv("VEK_X11_EXIT_CHILD")) {
        return EndAs(how);
    }
    if (!XServer::installed()) {
        fprintf(stderr, "Xvfb is not installed\n");
        return 77;
    }
    XServer server;
    if (!server.start()) {
        fprintf(stderr, "FAILED: Xvfb did not start\n");
        return 1;
    }
    int failures = 0;
    for (const char *how : {"without-display", "with-windows", "language-exit"}) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("OS2HOST_VIEW", "x11", 1);
            setenv("VEK_X11_EXIT_CHILD", how, 1);
            unsetenv("OS2HOST_INPUT");
            unsetenv("OS2HOST_SNAPSHOT");
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "FAILED: ending %s gave %s %d\n", how,
                    WIFEXITED(status) ? "status" : "signal",
                    WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            failures++;
        }
    }
    return failures == 0 ? 0 : 1;
}
