/*
 * xclient.h -- a test program's own connection to an X server, through
 * libxcb, for the tests of the X11 view: the view's window on the server,
 * its pels, and input sent to it as a person's would come. No X header is
 * needed to use it.
 */
#ifndef XCLIENT_H
#define XCLIENT_H

#include <cstdint>
#include <string>

class XClient {
public:
    explicit XClient(const std::string &display);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    /* Whether the connection is up. */
    bool ok() const { return root_ != 0; }
    /* The root's child named "Desktop" (the view), or 0. */
    uint32_t desktopView();
    /* The 0xRRGGBB pel of a window at X coordinates, or ~0. */
    uint32_t pel(uint32_t window, int x, int y);
    /* A button going down or up, sent to a window at X coordinates. */
    void button(uint32_t window, bool down, uint8_t detail, int x, int y);
    /* A key going down, sent to a window. */
    void keyDown(uint32_t window, uint8_t keycode);
    /* The keycode whose first keysym is sym, or 0. */
    uint8_t keycodeOf(uint32_t sym);

private:
    struct Connection;
    Connection *c_;
    uint32_t root_ = 0;
};

#endif
