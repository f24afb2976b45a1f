// vekTest.cpp -- the fixture of the toolkit's C-level tests, the event log
// and the pump that serves scripted input.
#include "vekTest.h"

#include "os2view.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool exitGuardArmed = false;

void ExitGuard()
{
    if (exitGuardArmed) {
        fprintf(stderr, "the process ended inside a test\n");
        fflush(stderr);
        _exit(1);
    }
}

// A tick of the test's event source: nothing to do but be served.
int Tick(Kel_Event *, int)
{
    return 1;
}

// While the test waits for input, the pass of the event loop waits at most
// a few milliseconds and then serves a tick, so that it returns: in PM mode
// the loop dispatches window messages without returning until an event of
// its own is served.
void TickSetup(ClientData, int)
{
    Kel_Time most = {0, 5000};
    Kel_SetMaxBlockTime(&most);
}

void TickCheck(ClientData, int)
{
    auto *event = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    event->proc = Tick;
    Kel_QueueEvent(event, KEL_QUEUE_TAIL);
}

}  // namespace

void ArmExitGuard()
{
    static bool registered = false;
    if (!registered) {
        atexit(ExitGuard);
        registered = true;
    }
    exitGuardArmed = true;
}

void DisarmExitGuard()
{
    exitGuardArmed = false;
}

void EventLog::Start()
{
    Vek_CreateGenericHandler(Record, this);
}

void EventLog::Stop()
{
    Vek_DeleteGenericHandler(Record, this);
}

int EventLog::Record(ClientData clientData, XEvent *event)
{
    static_cast<EventLog *>(clientData)->events.push_back(*event);
    return 0;
}

std::vector<XEvent> EventLog::Of(int type) const
{
    std::vector<XEvent> out;
    for (const XEvent &event : events) {
        if (event.type == type) {
            out.push_back(event);
        }
    }
    return out;
}

std::vector<XEvent> EventLog::Of(int type, const VekWindow *window) const
{
    std::vector<XEvent> out;
    for (const XEvent &event : events) {
        if (event.type == type && event.xany.window == window->windowId) {
            out.push_back(event);
        }
    }
    return out;
}

std::vector<int> EventLog::TypesOf(const VekWindow *window) const
{
    std::vector<int> out;
    for (const XEvent &event : events) {
        if (event.xany.window == window->windowId) {
            out.push_back(event.type);
        }
    }
    return out;
}

void VekTest::SetUp()
{
    ArmExitGuard();
    interp = Kel_CreateInterp();
    mainWindow = VekCreateMainWindow(interp, "PM:0", "vektest");
    ASSERT_NE(mainWindow, nullptr) << interp->result;
    log.Start();
}

void VekTest::TearDown()
{
    log.Stop();
    if (interp != nullptr) {
        VekWindow *window = Vek_MainWindow(interp);
        if (window != nullptr) {
            Vek_DestroyWindow(window);
        }
        Serve();
        Kel_DeleteInterp(interp);
    }
    for (const std::string &name : tempFiles) {
        unlink(name.c_str());
    }
    DisarmExitGuard();
}

std::string VekTest::TempFile(const std::string &bytes)
{
    char name[] = "/tmp/vekTestXXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    tempFiles.push_back(name);
    return name;
}

VekWindow *VekTest::Create(const char *path, bool toplevel)
{
    VekWindow *window = Vek_CreateWindowFromPath(interp, mainWindow, path, toplevel ? "" : nullptr);
    EXPECT_NE(window, nullptr) << interp->result;
    return window;
}

void VekTest::ShowTopLevel(VekWindow *top, int x, int y, int width, int height)
{
    Vek_GeometryRequest(top, width, height);
    Vek_MapWindow(top);
    Serve();
    int rootX, rootY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    Vek_MoveToplevelWindow(top, x - (rootX - top->windowChanges.x),
                           y - (rootY - top->windowChanges.y));
    Serve();
}

void VekTest::Serve()
{
    QMSG msg;
    for (int guard = 0; guard < 100000; guard++) {
        if (!Kel_DoOneEvent(KEL_DONT_WAIT) && !WinPeekMsg(0, &msg, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
            return;
        }
    }
}

void VekTest::Feed(const std::string &lines)
{
    ASSERT_TRUE(HostInputScript(lines.c_str()));
    // One wait at a time feeds one step of input; everything it causes
    // (idle work such as held pointer motion included) is served before the
    // next, as between a person's actions.
    for (int guard = 0; guard < 100000; guard++) {
        Serve();
        if (!HostInputPending()) {
            break;
        }
        Kel_CreateEventSource(TickSetup, TickCheck, nullptr);
        Kel_DoOneEvent(KEL_ALL_EVENTS);
        Kel_DeleteEventSource(TickSetup, TickCheck, nullptr);
    }
    Serve();
}

HWND VekTest::Handle(const VekWindow *window)
{
    return window->windowId == None ? NULLHANDLE : VekOS2DrawableOf(window->windowId)->handle;
}
