// vekX11View: a toolkit window shown through the host's X11 view on a
// private X server (Xvfb).  The toolkit library exports Xlib's names itself
// and comes first in the lookup order; the view reaches its libX11
// privately, so neither ever calls the other's functions.  The program
// checks that the toolkit's names are the ones the process finds, that the
// window's background reaches the server, and that a click and a key sent
// through the server come back to the toolkit window as X events with the
// right coordinates and keysym.
//
// Run without arguments it starts the server and runs itself again with
// the view on that server (the library makes its message queue, and so
// chooses the view, when it is loaded).  Exit status 0 when all is well,
// 77 when Xvfb is not installed, 1 otherwise.
#include "vekOS2Int.h"
#include "os2view.h"
#include "xclient.h"
#include "xserver.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const std::string &what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what.c_str());
        failures++;
    }
}

bool LibX11Mapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libX11.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

int Tick(Kel_Event *, int)
{
    return 1;
}

void TickSetup(ClientData, int)
{
    Kel_Time most = {0, 10000};
    Kel_SetMaxBlockTime(&most);
}

void TickCheck(ClientData, int)
{
    auto *event = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    event->proc = Tick;
    Kel_QueueEvent(event, KEL_QUEUE_TAIL);
}

// Runs the application's event loop until done() or about ms milliseconds.
void Pump(int ms, const std::function<bool()> &done)
{
    ULONG end = WinGetCurrentTime(0) + ULONG(ms);
    while (LONG(WinGetCurrentTime(0) - end) < 0 && !done()) {
        while (Kel_DoOneEvent(KEL_DONT_WAIT)) {
        }
        Kel_CreateEventSource(TickSetup, TickCheck, nullptr);
        Kel_DoOneEvent(KEL_ALL_EVENTS);
        Kel_DeleteEventSource(TickSetup, TickCheck, nullptr);
    }
}

std::vector<XEvent> seen;

int Record(ClientData, XEvent *event)
{
    seen.push_back(*event);
    return 0;
}

const XEvent *Seen(int type)
{
    for (const XEvent &event : seen) {
        if (event.type == type) {
            return &event;
        }
    }
    return nullptr;
}

// Paints the window's background whenever it is exposed.
void ClearOnExpose(ClientData clientData, XEvent *event)
{
    auto *window = static_cast<VekWindow *>(clientData);
    XClearWindow(window->display, window->windowId);
}

// The toolkit's part, in the process whose view is on the server.
int RunWithView(const std::string &display)
{
    Check(HostViewKind() == HOSTVIEW_X11, "the desktop is shown in an X11 window");
    Check(LibX11Mapped(), "the view loaded libX11");
    Check(dlsym(RTLD_DEFAULT, "XOpenDisplay") == reinterpret_cast<void *>(&XOpenDisplay),
          "the process finds the toolkit's XOpenDisplay");
    Check(dlsym(RTLD_DEFAULT, "XInternAtom") == reinterpret_cast<void *>(&XInternAtom),
          "the process finds the toolkit's XInternAtom");

    Kel_Interp *interp = Kel_CreateInterp();
    VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "x11view");
    if (mainWindow == nullptr) {
        fprintf(stderr, "FAILED: no main window: %s\n", interp->result);
        return 1;
    }
    Vek_CreateGenericHandler(Record, nullptr);
    VekWindow *top = Vek_CreateWindowFromPath(interp, mainWindow, ".top", "");
    Vek_GeometryRequest(top, 200, 100);
    const uint32_t green = 0x00C000;
    Vek_SetWindowBackground(top, green);
    Vek_CreateEventHandler(top, ExposureMask, ClearOnExpose, top);
    Vek_MapWindow(top);
    // The client's top-left corner at (100, 100) of the screen.
    int rootX, rootY;
    Vek_GetRootCoords(top, &rootX, &rootY);
    Vek_MoveToplevelWindow(top, 100 - (rootX - top->windowChanges.x),
                           100 - (rootY - top->windowChanges.y));
    WinSetFocus(HWND_DESKTOP, VekOS2DrawableOf(top->windowId)->handle);

    XClient x(display);
    Check(x.ok(), "the program's own X connection");
    uint32_t view = 0;
    Pump(5000, [&] { return (view = x.desktopView()) != 0; });
    Check(view != 0, "the desktop appears on the X server");
    if (view != 0) {
        Pump(5000, [&] { return x.pel(view, 150, 150) == green; });
        Check(x.pel(view, 150, 150) == green, "the window's background reaches the server");
        Check(x.pel(view, 99, 150) != green, "the window ends at its left edge");

        x.button(view, true, 1, 150, 130);
        x.button(view, false, 1, 150, 130);
        Pump(5000, [] { return Seen(ButtonRelease) != nullptr; });
        const XEvent *press = Seen(ButtonPress);
        Check(press != nullptr && press->xbutton.window == top->windowId &&
                  press->xbutton.x == 50 && press->xbutton.y == 30 &&
                  press->xbutton.x_root == 150 && press->xbutton.y_root == 130 &&
                  press->xbutton.button == 1,
              "a click through the server is a ButtonPress at (50, 30) of the window");
        Check(Seen(ButtonRelease) != nullptr, "the release comes too");

        uint8_t a = x.keycodeOf('a');
        Check(a != 0, "the server has a key for a");
        x.keyDown(view, a);
        Pump(5000, [] { return Seen(KeyPress) != nullptr; });
        const XEvent *key = Seen(KeyPress);
        char chars[4];
        int count = key != nullptr ? XLookupString(const_cast<XKeyEvent *>(&key->xkey), chars,
                                                   sizeof(chars), nullptr, nullptr)
                                   : 0;
        Check(key != nullptr && key->xkey.window == top->windowId &&
                  XKeycodeToKeysym(top->display, key->xkey.keycode, 0) == 'a' && count == 1 &&
                  chars[0] == 'a',
              "a key through the server is a KeyPress of a with the character a");
    }
    Vek_DeleteGenericHandler(Record, nullptr);
    Vek_DestroyWindow(mainWindow);
    Kel_DeleteInterp(interp);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *child = getenv("VEK_X11_VIEW_CHILD");
    if (child != nullptr) {
        return RunWithView(child);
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
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("OS2HOST_VIEW", "x11", 1);
        setenv("VEK_X11_VIEW_CHILD", server.display().c_str(), 1);
        unsetenv("OS2HOST_INPUT");
        unsetenv("OS2HOST_SNAPSHOT");
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) {
        fprintf(stderr, "FAILED: the program with the view ended abnormally (status %d)\n", status);
        return 1;
    }
    return WEXITSTATUS(status);
}
