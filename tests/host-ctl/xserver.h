/*
 * xserver.h -- a private X server (Xvfb, from Debian's xvfb package) for
 * the tests of the X11 view, and the look-ups those tests share.
 */
#ifndef XSERVER_H
#define XSERVER_H

#include <string>
#include <sys/types.h>

/* Xvfb on a free display, 1024 x 768 x 24, ended with the object (or with
 * the test process, should that die first). */
class XServer {
public:
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer();

    /* Whether Xvfb is installed at all (on PATH or in /usr/bin). */
    static bool installed();
    /* Starts the server; false when it did not come up. */
    bool start();
    /* ":N", once started. */
    const std::string &display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

/* The window of the desktop view among the root's children of a
 * connection, or 0 (desktopview.cpp, which needs libX11). (Xlib's own
 * names are kept out of this header: they clash with GoogleTest's.) */
unsigned long findDesktopView(struct _XDisplay *x);

#endif
