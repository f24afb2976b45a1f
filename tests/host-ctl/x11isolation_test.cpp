/*
 * The X11 view in a program that has X names of its own, as every program
 * of the toolkit has (its library exports an Xlib-style interface under
 * Xlib's names and comes first in the lookup order). This program is
 * linked ahead of libos2host with a library (xpoison.cpp) that defines
 * every X name the view calls, each ending the process when called. The
 * view still shows the desktop on an X server (Xvfb) and turns X input
 * into desktop input: it calls only its private libX11, which is loaded
 * once a view is tried and not before. The program itself speaks to the
 * server through libxcb (xclient.cpp), whose names are its own. Skipped
 * where Xvfb is not installed.
 */
#include "os2pm.h"
#include "os2view.h"
#include "xclient.h"
#include "xserver.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/* queueholder.cpp: destroys the queue when the library is unloaded. */
extern "C" void HoldQueueUntilUnload(HMQ hmq);

/* Two of the poisoned definitions, to see that they are the ones the
 * program's lookup finds. */
extern "C" void XOpenDisplay();
extern "C" void XCreateGC();

namespace {

/* Whether a libX11 is mapped into the process. */
bool libX11Mapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libX11.so") != std::string::npos)
            return true;
    return false;
}

struct Seen {
    ULONG msg;
    MPARAM mp1, mp2;
};
std::vector<Seen> seen;

/* A window painted in the highlight colour that records its input. */
MRESULT paintedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, SYSCLR_HILITEBACKGROUND);
        WinEndPaint(hps);
        return nullptr;
    }
    if (msg >= WM_MOUSEMOVE && msg <= WM_CHAR)
        seen.push_back({msg, mp1, mp2});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

/* Runs the application's loop until done() or about ms milliseconds. */
void pump(HAB hab, int ms, const std::function<bool()> &done)
{
    ULONG timer = WinStartTimer(hab, NULLHANDLE, 1, 10);
    ULONG end = WinGetCurrentTime(hab) + ULONG(ms);
    QMSG m;
    while (LONG(WinGetCurrentTime(hab) - end) < 0 && !done() && WinGetMsg(hab, &m, 0, 0, 0))
        WinDispatchMsg(hab, &m);
    WinStopTimer(hab, NULLHANDLE, timer);
}

bool seenMsg(ULONG msg)
{
    for (const Seen &s : seen)
        if (s.msg == msg)
            return true;
    return false;
}

TEST(X11Isolation, TheViewNeverCallsTheProgramsXNames)
{
    if (!XServer::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    /* Whatever imported these names would get the poisoned ones. */
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "XOpenDisplay"), reinterpret_cast<void *>(&XOpenDisplay));
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "XCreateGC"), reinterpret_cast<void *>(&XCreateGC));

    /* A headless session does not load libX11. */
    setenv("OS2HOST_VIEW", "none", 1);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_NE(hmq, 0u);
    EXPECT_EQ(HostViewKind(), ULONG(HOSTVIEW_NONE));
    EXPECT_FALSE(libX11Mapped());
    WinDestroyMsgQueue(hmq);

    /* A session with the view on an X server. */
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb did not start";
    XClient x(server.display());
    ASSERT_TRUE(x.ok());
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("OS2HOST_VIEW", "x11", 1);
    hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_NE(hmq, 0u);
    ASSERT_EQ(HostViewKind(), ULONG(HOSTVIEW_X11));
    EXPECT_TRUE(libX11Mapped());
    /* ... privately: the program's lookup still finds its own names. */
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XCreateGC"), reinterpret_cast<void *>(&XCreateGC));

    WinRegisterClass(hab, "Painted", paintedProc, CS_SIZEREDRAW, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Painted", "", WS_VISIBLE, 100, 100, 200, 100, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    WinSetFocus(HWND_DESKTOP, w);
    uint32_t view = 0;
    pump(hab, 5000, [&] { return (view = x.desktopView()) != 0; });
    ASSERT_NE(view, 0u) << "the desktop did not appear on the X server";

    /* The window's colour reaches the server (X rows go down). */
    const uint32_t colour = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0)) & 0xFFFFFF;
    pump(hab, 5000, [&] { return x.pel(view, 150, 767 - 150) == colour; });
    EXPECT_EQ(x.pel(view, 150, 767 - 150), colour);

    /* A click and a key sent through the server come back as desktop input. */
    x.button(view, true, 1, 150, 767 - 120);
    x.button(view, false, 1, 150, 767 - 120);
    pump(hab, 10000, [] { return seenMsg(WM_BUTTON1UP); });
    uint8_t a = x.keycodeOf('a');
    ASSERT_NE(a, 0u);
    x.keyDown(view, a);
    pump(hab, 10000, [] { return seenMsg(WM_CHAR); });
    bool down = false, letter = false;
    for (const Seen &s : seen) {
        if (s.msg == WM_BUTTON1DOWN)
            down = SHORT1FROMMP(s.mp1) == 50 && SHORT2FROMMP(s.mp1) == 20;
        if (s.msg == WM_CHAR)
            letter = SHORT1FROMMP(s.mp2) == 'a' && (SHORT1FROMMP(s.mp1) & KC_CHAR);
    }
    EXPECT_TRUE(down) << "no button 1 at (50, 20) of the window";
    EXPECT_TRUE(seenMsg(WM_BUTTON1UP));
    EXPECT_TRUE(letter) << "no \"a\" typed";

    /* The session ends before the server does; the window goes. */
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    EXPECT_EQ(x.desktopView(), 0u);
}

} // namespace

/* A process that ends with the session open, its queue destroyed by a
 * library's finaliser, ends cleanly: the view's X connection is closed at
 * exit, before libX11 and its extensions are finalised. */
TEST(X11Isolation, SessionOpenAtExitEndsCleanly)
{
    if (!XServer::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb did not start";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", server.display().c_str(), 1);
            setenv("OS2HOST_VIEW", "x11", 1);
            HAB hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(hab, 64);
            if (HostViewKind() != HOSTVIEW_X11)
                _exit(2);
            HoldQueueUntilUnload(hmq);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
