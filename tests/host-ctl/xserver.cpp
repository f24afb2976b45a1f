/*
 * xserver.cpp -- starting and ending the tests' Xvfb.
 */
#include "xserver.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char *xvfb = "/usr/bin/Xvfb";

} // namespace

bool XServer::installed()
{
    return access(xvfb, X_OK) == 0;
}

bool XServer::start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        /* The server goes when the test does, even when it crashes. */
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    /* The server writes its display number when it is ready. */
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    display_ = ":" + number;
    return true;
}

XServer::~XServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

unsigned long findDesktopView(Display *x)
{
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &kids, &n);
    for (unsigned i = 0; i < n && !found; i++) {
        char *name = nullptr;
        if (XFetchName(x, kids[i], &name) && name && !strcmp(name, "Desktop"))
            found = kids[i];
        if (name)
            XFree(name);
    }
    if (kids)
        XFree(kids);
    return found;
}
