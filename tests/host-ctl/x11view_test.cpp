/*
 * The X11 view under a real X server (Xvfb, from Debian's xvfb package):
 * the desktop shows in a window, clicks and keys sent through X come back
 * as desktop input, clipboard text crosses both ways, a client's request
 * the server refuses does not end the program, the window goes and comes
 * with the desktop's session, closing the window ends the session, and a
 * lost server ends the program. Skipped where Xvfb is not installed.
 */
#include "ctltest.h"
#include "os2ctl.h"
#include "os2dos.h"
#include "os2view.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Seen {
    ULONG msg;
    MPARAM mp1, mp2;
};
std::vector<Seen> seen;

/* A window painted red that records its input. */
MRESULT redProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, SYSCLR_HILITEBACKGROUND);
        WinEndPaint(hps);
        return nullptr;
    }
    if ((msg >= WM_MOUSEMOVE && msg <= WM_CHAR) || msg == WM_DESTROYCLIPBOARD)
        seen.push_back({msg, mp1, mp2});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class X11View : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start()) << "Xvfb did not start";
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("OS2HOST_VIEW", "x11", 1);
        x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(x, nullptr);

        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 64);
        ASSERT_EQ(HostViewKind(), ULONG(HOSTVIEW_X11));
        WinRegisterClass(hab, "Red", redProc, CS_SIZEREDRAW, 0);
        red = WinCreateWindow(HWND_DESKTOP, "Red", "", WS_VISIBLE, 100, 100, 200, 100, 0, HWND_TOP, 0, nullptr,
                              nullptr);
        WinSetFocus(HWND_DESKTOP, red);
        for (int tries = 0; tries < 100 && !view; tries++) {
            pump(10);
            view = findDesktopView(x);
        }
        ASSERT_NE(view, 0u);
    }
    /* The session ends before the server does: the view closes. */
    void TearDown() override
    {
        if (hmq)
            WinDestroyMsgQueue(hmq);
        if (hab)
            WinTerminate(hab);
        if (x)
            XCloseDisplay(x);
    }

    /* Runs the application's loop for about ms milliseconds; until()
     * ends it early. */
    void pump(int ms, std::function<bool()> until = nullptr)
    {
        ULONG t = WinStartTimer(hab, NULLHANDLE, 1, 10);
        ULONG end = WinGetCurrentTime(hab) + ULONG(ms);
        QMSG m;
        while (LONG(WinGetCurrentTime(hab) - end) < 0 && !(until && until())) {
            if (!WinGetMsg(hab, &m, 0, 0, 0))
                break;
            WinDispatchMsg(hab, &m);
            serveSelection();
        }
        WinStopTimer(hab, NULLHANDLE, t);
    }
    /* The test's own X client answers requests for its CLIPBOARD. */
    void serveSelection()
    {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type == SelectionRequest && !silent) {
                XSelectionRequestEvent &rq = e.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = rq.requestor;
                reply.selection = rq.selection;
                reply.target = rq.target;
                reply.time = rq.time;
                Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
                if (rq.target == utf8) {
                    XChangeProperty(x, rq.requestor, rq.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>(offered.data()), int(offered.size()));
                    reply.property = rq.property;
                }
                XSendEvent(x, rq.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
                XFlush(x);
            } else if (e.type == SelectionNotify) {
                notified = e.xselection;
                gotNotify = true;
            }
        }
    }
    /* The 0xRRGGBB pel of the view's window at desktop (px, py). */
    unsigned long pelAt(int px, int py)
    {
        XImage *img = XGetImage(x, view, px, 767 - py, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return ~0ul;
        unsigned long pel = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return pel;
    }
    bool seenMsg(ULONG msg) const
    {
        for (const Seen &s : seen)
            if (s.msg == msg)
                return true;
        return false;
    }
    /* An event sent to the view through the X server, at desktop (px, py). */
    void send(int type, unsigned button, int px, int py)
    {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = x;
        e.xbutton.window = view;
        e.xbutton.root = DefaultRootWindow(x);
        e.xbutton.x = px;
        e.xbutton.y = 767 - py;
        e.xbutton.same_screen = True;
        e.xbutton.button = button;
        XSendEvent(x, view, False, 0, &e);
        XFlush(x);
    }

    XServer server;
    Display *x = nullptr;
    Window view = 0;
    HAB hab = 0;
    HMQ hmq = 0;
    HWND red = 0;
    std::string offered;
    bool silent = false;    /* requests for the test's CLIPBOARD go unanswered */
    XSelectionEvent notified{};
    bool gotNotify = false;
};

TEST_F(X11View, ShowsTheDesktopAndTurnsXInputIntoDesktopInput)
{
    /* The window's colour, where the desktop has it (X rows go down). */
    const unsigned long red = static_cast<unsigned long>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
    pump(5000, [&] { return pelAt(150, 150) == red; });
    EXPECT_EQ(pelAt(150, 150), red);

    /* X's button 1 and 3 are the desktop's 1 and 2. */
    send(ButtonPress, Button1, 150, 120);
    send(ButtonRelease, Button1, 150, 120);
    pump(10000, [&] { return seenMsg(WM_BUTTON1UP); });
    send(ButtonPress, Button3, 160, 130);
    send(ButtonRelease, Button3, 160, 130);
    pump(10000, [&] { return seenMsg(WM_BUTTON2UP); });
    std::vector<ULONG> buttons;
    for (const Seen &s : seen)
        if (s.msg != WM_MOUSEMOVE && s.msg != WM_CHAR)
            buttons.push_back(s.msg);
    EXPECT_EQ(buttons, (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON2DOWN, WM_BUTTON2UP}));
    for (const Seen &s : seen)
        if (s.msg == WM_BUTTON1DOWN) {
            EXPECT_EQ(SHORT1FROMMP(s.mp1), 50);
            EXPECT_EQ(SHORT2FROMMP(s.mp1), 20);
        }

    /* A key: the letter, with KC_CHAR, to the focus window. */
    XEvent k{};
    k.xkey.type = KeyPress;
    k.xkey.display = x;
    k.xkey.window = view;
    k.xkey.root = DefaultRootWindow(x);
    k.xkey.same_screen = True;
    k.xkey.keycode = XKeysymToKeycode(x, XK_a);
    XSendEvent(x, view, False, 0, &k);
    XFlush(x);
    pump(10000, [&] { return seenMsg(WM_CHAR); });
    bool letter = false;
    for (const Seen &s : seen)
        if (s.msg == WM_CHAR)
            letter = SHORT1FROMMP(s.mp2) == 'a' && (SHORT1FROMMP(s.mp1) & KC_CHAR);
    EXPECT_TRUE(letter);

    /* What the desktop draws later reaches the window too. */
    WinSetWindowPos(this->red, HWND_TOP, 400, 100, 200, 100, SWP_MOVE);
    pump(5000, [&] { return pelAt(450, 150) == red; });
    EXPECT_EQ(pelAt(450, 150), red);
}

TEST_F(X11View, ClipboardTextCrossesBothWays)
{
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom prop = XInternAtom(x, "TEST_PROP", False);
    Window mine = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);

    /* Desktop to X: a desktop application puts text on the clipboard. */
    const char text[] = "line one\r\nline \x82t\xa0";   /* "é" and "á" in code page 850 */
    PVOID mem;
    ASSERT_EQ(DosAllocSharedMem(&mem, nullptr, sizeof text, OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE), 0u);
    memcpy(mem, text, sizeof text);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, uintptr_t(mem), CF_TEXT, CFI_POINTER);
    WinSetClipbrdOwner(hab, red);
    WinCloseClipbrd(hab);
    /* The view claims the X CLIPBOARD when the application next waits. */
    pump(5000, [&] { return XGetSelectionOwner(x, clipboard) == view; });
    XConvertSelection(x, clipboard, utf8, prop, mine, CurrentTime);
    XFlush(x);
    pump(10000, [&] { return gotNotify; });
    ASSERT_TRUE(gotNotify);
    ASSERT_EQ(notified.property, prop);
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char *data = nullptr;
    XGetWindowProperty(x, mine, prop, 0, 1000, True, AnyPropertyType, &type, &format, &n, &left, &data);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(data), n), "line one\nline \xc3\xa9t\xc3\xa1");
    XFree(data);

    /* X to desktop: another client copies; the desktop owner loses the clipboard. */
    offered = "from X\nzw\xc3\xb6lf";
    XSetSelectionOwner(x, clipboard, mine, CurrentTime);
    XFlush(x);
    std::string got;
    pump(10000, [&] {
        WinOpenClipbrd(hab);
        auto *p = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
        got = p ? p : "";
        WinCloseClipbrd(hab);
        return got != text;
    });
    EXPECT_EQ(got, "from X\r\nzw\x94lf");
    EXPECT_TRUE(seenMsg(WM_DESTROYCLIPBOARD));
    XDestroyWindow(x, mine);
}

TEST_F(X11View, AnOwnerThatDoesNotAnswerIsAskedAgain)
{
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    Window mine = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    offered = "late text";
    silent = true;
    XSetSelectionOwner(x, clipboard, mine, CurrentTime);
    XFlush(x);
    /* The view asks and hears nothing; later the owner answers again. */
    pump(800);
    silent = false;
    std::string got;
    pump(8000, [&] {
        WinOpenClipbrd(hab);
        auto *p = reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT));
        got = p ? p : "";
        WinCloseClipbrd(hab);
        return got == offered;
    });
    EXPECT_EQ(got, offered);
    XDestroyWindow(x, mine);
}

TEST_F(X11View, TheWindowGoesWithTheLastQueueAndComesWithTheNext)
{
    pump(50);
    WinDestroyMsgQueue(hmq);
    hmq = 0;
    EXPECT_EQ(HostViewKind(), ULONG(HOSTVIEW_NONE));
    XSync(x, False);
    EXPECT_EQ(findDesktopView(x), 0u);

    hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_EQ(HostViewKind(), ULONG(HOSTVIEW_X11));
    view = 0;
    for (int tries = 0; tries < 100 && !view; tries++) {
        pump(10);
        view = findDesktopView(x);
    }
    EXPECT_NE(view, 0u);
}

TEST_F(X11View, ARequestorThatIsGoneIsReportedAndTheViewGoesOn)
{
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom prop = XInternAtom(x, "TEST_PROP", False);
    PVOID mem;
    ASSERT_EQ(DosAllocSharedMem(&mem, nullptr, 5, OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE), 0u);
    memcpy(mem, "kept", 5);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, uintptr_t(mem), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    pump(5000, [&] { return XGetSelectionOwner(x, clipboard) == view; });
    ASSERT_EQ(XGetSelectionOwner(x, clipboard), view);

    /* A request whose requestor has gone before the view answers it: the
     * server refuses the answer. */
    Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(x, gone);
    XSync(x, False);
    XEvent e{};
    e.xselectionrequest.type = SelectionRequest;
    e.xselectionrequest.display = x;
    e.xselectionrequest.owner = view;
    e.xselectionrequest.requestor = gone;
    e.xselectionrequest.selection = clipboard;
    e.xselectionrequest.target = utf8;
    e.xselectionrequest.property = prop;
    e.xselectionrequest.time = CurrentTime;
    XSendEvent(x, view, False, 0, &e);
    /* A client that is there asks next, and is answered. */
    Window mine = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(x, clipboard, utf8, prop, mine, CurrentTime);
    XFlush(x);
    testing::internal::CaptureStderr();
    pump(10000, [&] { return gotNotify; });
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(gotNotify);
    EXPECT_EQ(notified.property, prop);
    EXPECT_NE(err.find("OS2HOST_VIEW: the X server refused request"), std::string::npos) << err;
    XDestroyWindow(x, mine);
}

TEST_F(X11View, ClosingTheWindowEndsTheSession)
{
    pump(50);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = view;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, view, False, 0, &e);
    XFlush(x);
    QMSG m;
    bool quit = false;
    ULONG end = WinGetCurrentTime(hab) + 10000;
    WinStartTimer(hab, NULLHANDLE, 1, 10);
    while (LONG(WinGetCurrentTime(hab) - end) < 0) {
        if (!WinGetMsg(hab, &m, 0, 0, 0)) {
            quit = true;
            break;
        }
        WinDispatchMsg(hab, &m);
    }
    EXPECT_TRUE(quit);
}

} // namespace

namespace {

/* The X server goes away under the view: the program ends with status 1,
 * through its own exit, so its exit handlers (here the snapshot at exit)
 * still run. */
TEST(X11ViewServer, ALostServerEndsTheProgramThroughItsOwnExit)
{
    if (!XServer::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    std::string path = privateTempPath("lost_server.png");
    remove(path.c_str());
    EXPECT_EXIT(
        {
            HAB hab = 0;
            {
                XServer server;
                if (!server.start())
                    _exit(3);
                setenv("DISPLAY", server.display().c_str(), 1);
                setenv("OS2HOST_VIEW", "x11", 1);
                setenv("OS2HOST_SNAPSHOT", path.c_str(), 1);
                hab = WinInitialize(0);
                WinCreateMsgQueue(hab, 64);
                if (HostViewKind() != HOSTVIEW_X11)
                    _exit(4);
            }
            WinStartTimer(hab, NULLHANDLE, 1, 10);
            QMSG m;
            for (int i = 0; i < 1000 && WinGetMsg(hab, &m, 0, 0, 0); i++)
                WinDispatchMsg(hab, &m);
            _exit(5);
        },
        testing::ExitedWithCode(1), "the connection to the X server is lost");
    EXPECT_EQ(access(path.c_str(), R_OK), 0) << "no snapshot at exit";
    remove(path.c_str());
}

} // namespace
