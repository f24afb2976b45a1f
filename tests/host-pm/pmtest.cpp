/*
 * pmtest.cpp -- the shared fixture of the window-manager tests.
 */
#include "pmtest.h"

#include <cstdlib>

namespace {

/* The tests run headless on the default desktop whatever the caller's
 * environment says: a DISPLAY with a live X server would otherwise give them
 * a view whose connection keeps every wait open, and a screen, depth or
 * palette setting would change what they measure. The host reads these
 * settings when the first message queue is made, long after this runs. */
const bool defaultDesktop = [] {
    setenv("OS2HOST_VIEW", "none", 1);
    for (const char *name : {"OS2HOST_INPUT", "OS2HOST_SNAPSHOT", "OS2HOST_SCREEN", "OS2HOST_DEPTH", "OS2HOST_PALETTE"})
        unsetenv(name);
    return true;
}();

} // namespace

Recorder &Recorder::get()
{
    static Recorder r;
    return r;
}

std::vector<Seen> Recorder::of(ULONG msg) const
{
    std::vector<Seen> out;
    for (const Seen &s : seen)
        if (s.msg == msg)
            out.push_back(s);
    return out;
}

std::vector<ULONG> Recorder::msgsOf(HWND hwnd) const
{
    std::vector<ULONG> out;
    for (const Seen &s : seen)
        if (s.hwnd == hwnd)
            out.push_back(s.msg);
    return out;
}

MRESULT Recorder::proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Recorder &r = get();
    r.seen.push_back({hwnd, msg, mp1, mp2});
    MRESULT result = nullptr;
    if (r.handler && r.handler(hwnd, msg, mp1, mp2, result))
        return result;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void PmTest::SetUp()
{
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, Recorder::className, Recorder::proc, 0, 8));
    rec.handler = nullptr;
    drain(); /* what earlier tests of the process left to paint */
    rec.clear();
}

void PmTest::TearDown()
{
    rec.handler = nullptr;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

HWND PmTest::child(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style, ULONG id)
{
    return WinCreateWindow(parent, Recorder::className, "", style, x, y, cx, cy, 0, HWND_TOP, id,
                           nullptr, nullptr);
}

int PmTest::drain()
{
    QMSG q;
    int n = 0;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
        WinDispatchMsg(hab, &q);
        n++;
    }
    return n;
}
