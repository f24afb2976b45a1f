/*
 * xserver.cpp -- starting and ending the tests' Xvfb.
 */
#include "xserver.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/* Xvfb's path: the first on PATH, else Debian's; empty when neither is there. */
const std::string &xvfb()
{
    static const std::string path = [] {
        std::string dirs = getenv("PATH") ? getenv("PATH") : "";
        dirs += ":/usr/bin";
        size_t at = 0;
        while (at <= dirs.size()) {
            size_t end = dirs.find(':', at);
            if (end == std::string::npos)
                end = dirs.size();
            std::string candidate = dirs.substr(at, end - at) + "/Xvfb";
            if (end > at && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            at = end + 1;
        }
        return std::string();
    }();
    return path;
}

} // namespace

bool XServer::installed()
{
    return !xvfb().empty();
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
        execl(xvfb().c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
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
