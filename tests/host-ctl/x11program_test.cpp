/*
 * A real program in the X11 view: the terminal shell kelshpm76 runs on a
 * private Xvfb, and a person's clicks and keys reach it through X only:
 * a double click selects a word of its text, a click puts the cursor at
 * the end, and a typed command ends it with the status it names.
 * Skipped where Xvfb is not installed.
 */
#include "ctltest.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/* Milliseconds since an arbitrary start. */
long long nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

/* X errors are expected while the program's window is not yet mapped:
 * they make the look-up fail instead of ending the test. */
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

/* The 0xRRGGBB pel of a window at X coordinates (px, py). */
unsigned long pel(Display *x, Window w, int px, int py)
{
    XImage *img = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return ~0ul;
    unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
}

/* A button or key event sent to the view through the server. */
void send(Display *x, Window view, int type, unsigned detail, int px, int py)
{
    XEvent e{};
    e.type = type;
    if (type == ButtonPress || type == ButtonRelease) {
        e.xbutton = {type, 0, False, x, view, DefaultRootWindow(x), 0, CurrentTime, px, py, px, py, 0, detail, True};
    } else {
        e.xkey = {type, 0, False, x, view, DefaultRootWindow(x), 0, CurrentTime, px, py, px, py, 0, detail, True};
    }
    XSendEvent(x, view, False, 0, &e);
    XFlush(x);
}

/* Typing text of letters, digits and blanks, key by key. */
void typeText(Display *x, Window view, const std::string &text)
{
    for (char c : text) {
        KeySym sym = c == ' ' ? XK_space : c == '\r' ? XK_Return : KeySym(c);
        unsigned code = XKeysymToKeycode(x, sym);
        send(x, view, KeyPress, code, 0, 0);
        send(x, view, KeyRelease, code, 0, 0);
    }
}

TEST(X11Program, TheTerminalTakesAClickAndKeysSentThroughX)
{
    if (!XServer::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb did not start";
    Display *x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    XSetErrorHandler(ignoreXError);
    std::string home = privateTempPath("x11program_home");
    std::filesystem::create_directories(home);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("OS2HOST_VIEW", "x11", 1);
        setenv("HOME", home.c_str(), 1);
        execl(KELSHPM_PROGRAM, "kelshpm76", static_cast<char *>(nullptr));
        _exit(127);
    }

    /* The desktop view appears, and the Terminal is drawn over the
     * desktop's background: its text area covers (100, 300) in X. */
    const long long limit = nowMs() + 30000;
    Window view = 0;
    while (!view && nowMs() < limit) {
        usleep(20000);
        view = findDesktopView(x);
    }
    ASSERT_NE(view, 0u) << "no desktop view";
    const int px = 100, py = 300;
    /* Black is the view before it first shows the desktop. */
    auto drawn = [&] {
        unsigned long desktop = pel(x, view, 1020, 760), text = pel(x, view, px, py);
        return desktop != 0 && text != 0 && text != desktop;
    };
    while (!drawn() && nowMs() < limit)
        usleep(20000);
    ASSERT_TRUE(drawn()) << "the Terminal was not drawn";

    /* The text area's top-left corner: the field's background reaches from
     * the probe to the left and then up to the border. */
    const unsigned long field = pel(x, view, px, py);
    int left = px, top = py;
    while (left > 0 && pel(x, view, left - 1, py) == field)
        left--;
    while (top > 0 && pel(x, view, left, top - 1) == field)
        top--;
    /* Pels that are not the field's background in the first word of the
     * first row ("Welcome"). */
    auto marked = [&] {
        XImage *img = XGetImage(x, view, left + 3, top + 3, 37, 10, AllPlanes, ZPixmap);
        if (!img)
            return 0;
        int n = 0;
        for (int y = 0; y < 10; y++)
            for (int x0 = 0; x0 < 37; x0++)
                n += (XGetPixel(img, x0, y) & 0xFFFFFF) != field;
        XDestroyImage(img);
        return n;
    };
    int before = marked();
    ASSERT_GT(before, 0) << "no text in the first row";

    /* A double click selects the word: its background turns. */
    for (int i = 0; i < 2; i++) {
        send(x, view, ButtonPress, Button1, left + 12, top + 8);
        send(x, view, ButtonRelease, Button1, left + 12, top + 8);
    }
    int after = before;
    while ((after = marked()) < 2 * before && nowMs() < limit)
        usleep(20000);
    EXPECT_GE(after, 2 * before) << "the word was not selected";

    /* A click below the text puts the cursor at its end; the typed command
     * ends the program (it would replace the selected word otherwise). */
    send(x, view, ButtonPress, Button1, px, py);
    send(x, view, ButtonRelease, Button1, px, py);
    typeText(x, view, "exit 7\r");

    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && nowMs() < limit)
        usleep(20000);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_EQ(done, child) << "kelshpm76 did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
    XCloseDisplay(x);
    std::filesystem::remove_all(home);
}

} // namespace
