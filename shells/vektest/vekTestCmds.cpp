// vekTestCmds.cpp -- test commands of the toolkit's script tests: plain
// windows on the headless desktop, and scripted input served step by step.
#include "vekTestCmds.h"

#include "os2view.h"
#include "vekOS2Int.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// How long one input script may take.
constexpr std::chrono::seconds maxFeedTime{20};

// A tick of the feeding loop: nothing to do but be served.
int Tick(Kel_Event *, int)
{
    return 1;
}

// While input is fed, every pass of the event loop waits at most a few
// milliseconds and then serves a tick, so that it returns: in PM mode the
// loop dispatches window messages without returning until an event of its
// own is served.
void TickSetup(ClientData, int)
{
    Kel_Time most = {0, 5000};
    Kel_SetMaxBlockTime(&most);
}

// Whether the pass of the event loop that feeds input may still end with a
// tick; nested passes (a grab discarding events, say) get none.
bool tickArmed = false;

// Queues the tick that ends the pass, once per armed pass.
void TickCheck(ClientData, int)
{
    if (!tickArmed) {
        return;
    }
    tickArmed = false;
    auto *event = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    event->proc = Tick;
    Kel_QueueEvent(event, KEL_QUEUE_TAIL);
}

// The wrong-arguments message of a test command.
int Usage(Kel_Interp *interp, const char *usage)
{
    Kel_AppendResult(interp, "wrong # args: should be \"", usage, "\"", nullptr);
    return KEL_ERROR;
}

// testwin path ?-toplevel? ?-class name? ?-geometry WxH+X+Y? ?-unmapped?
int TestWinCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        return Usage(interp, "testwin path ?options?");
    }
    bool toplevel = false;
    bool map = true;
    const char *className = "Test";
    int width = 100, height = 100, x = 0, y = 0;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-toplevel") == 0) {
            toplevel = true;
        } else if (strcmp(argv[i], "-unmapped") == 0) {
            map = false;
        } else if (strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            className = argv[++i];
        } else if (strcmp(argv[i], "-geometry") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%dx%d+%d+%d", &width, &height, &x, &y) != 4) {
                Kel_AppendResult(interp, "bad geometry \"", argv[i], "\"", nullptr);
                return KEL_ERROR;
            }
        } else {
            Kel_AppendResult(interp, "bad option \"", argv[i], "\"", nullptr);
            return KEL_ERROR;
        }
    }
    VekWindow *window =
        Vek_CreateWindowFromPath(interp, mainWindow, argv[1], toplevel ? "" : nullptr);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    Vek_SetClass(window, className);
    if (toplevel) {
        // A top-level's frame takes its size from the request and is
        // placed by the window manager.
        Vek_GeometryRequest(window, width, height);
        Vek_MoveToplevelWindow(window, x, y);
    } else {
        Vek_MoveResizeWindow(window, x, y, width, height);
    }
    if (map) {
        Vek_MapWindow(window);
        VekTestServe();
    }
    Kel_SetResult(interp, window->pathName, KEL_VOLATILE);
    return KEL_OK;
}

// testpoint (desktop coordinates) and testroot (root coordinates, y from
// the top of the screen) of the pel at x, y of a window.
int TestPointCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    const bool root = strcmp(argv[0], "testroot") == 0;
    if (argc != 4) {
        return Usage(interp, root ? "testroot window x y" : "testpoint window x y");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
    int x, y;
    if (window == nullptr || Kel_GetInt(interp, argv[2], &x) != KEL_OK ||
        Kel_GetInt(interp, argv[3], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_MakeWindowExist(window);
    VekOS2Drawable *drawable = VekOS2DrawableOf(window->windowId);
    POINTL point = {x, VekOS2FlipRow(VekOS2WindowHeight(drawable), y)};
    WinMapWindowPoints(drawable->handle, HWND_DESKTOP, &point, 1);
    if (root) {
        point.y = VekOS2FlipRow(vekOS2PM.cyScreen, point.y);
    }
    char text[64];
    snprintf(text, sizeof(text), "%ld %ld", static_cast<long>(point.x), static_cast<long>(point.y));
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// testpel window x y: the colour "#rrggbb" that the screen shows at the pel
// x, y of the window (what a person sees there, whatever covers it).
int TestPelCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return Usage(interp, "testpel window x y");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], static_cast<VekWindow *>(clientData));
    int x, y;
    if (window == nullptr || Kel_GetInt(interp, argv[2], &x) != KEL_OK ||
        Kel_GetInt(interp, argv[3], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_MakeWindowExist(window);
    VekOS2Drawable *drawable = VekOS2DrawableOf(window->windowId);
    POINTL point = {x, VekOS2FlipRow(VekOS2WindowHeight(drawable), y)};
    WinMapWindowPoints(drawable->handle, HWND_DESKTOP, &point, 1);
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    LONG pel = GpiQueryPel(hps, &point);
    WinReleasePS(hps);
    char text[16];
    snprintf(text, sizeof(text), "#%06lx", static_cast<unsigned long>(pel) & 0xFFFFFFul);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// testmap window
int TestMapCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2) {
        return Usage(interp, "testmap window");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], static_cast<VekWindow *>(clientData));
    if (window == nullptr) {
        return KEL_ERROR;
    }
    Vek_MapWindow(window);
    VekTestServe();
    return KEL_OK;
}

// testchildren window
int TestChildrenCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2) {
        return Usage(interp, "testchildren window");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], static_cast<VekWindow *>(clientData));
    if (window == nullptr) {
        return KEL_ERROR;
    }
    for (VekWindow *child = window->firstChild; child != nullptr; child = child->nextSibling) {
        Kel_AppendElement(interp, child->pathName);
    }
    return KEL_OK;
}

// The toolkit window of a PM window (or of a frame), or NULL.
VekWindow *WindowOfHandle(HWND handle)
{
    VekOS2Drawable *drawable = VekOS2GetDrawableFromHandle(handle);
    return drawable != nullptr ? drawable->window : nullptr;
}

// testpmfocus ?window?: the window that has the PM focus (empty for none of
// ours), after giving it to the window (an empty name: to the desktop).
int TestPmFocusCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    if (argc > 2) {
        return Usage(interp, "testpmfocus ?window?");
    }
    if (argc == 2) {
        HWND handle = HWND_DESKTOP;
        if (argv[1][0] != '\0') {
            VekWindow *window =
                Vek_NameToWindow(interp, argv[1], static_cast<VekWindow *>(clientData));
            if (window == nullptr) {
                return KEL_ERROR;
            }
            Vek_MakeWindowExist(window);
            handle = VekOS2DrawableOf(window->windowId)->handle;
        }
        WinSetFocus(HWND_DESKTOP, handle);
        VekTestServe();
    }
    VekWindow *focus = WindowOfHandle(WinQueryFocus(HWND_DESKTOP));
    if (focus != nullptr) {
        Kel_SetResult(interp, focus->pathName, KEL_VOLATILE);
    }
    return KEL_OK;
}

// testcapture: the window that holds the PM capture, or empty.
int TestCaptureCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    VekWindow *holder = WindowOfHandle(WinQueryCapture(HWND_DESKTOP));
    if (holder != nullptr) {
        Kel_SetResult(interp, holder->pathName, KEL_VOLATILE);
    } else if (WinQueryCapture(HWND_DESKTOP) != NULLHANDLE) {
        Kel_SetResult(interp, "other", KEL_STATIC);
    }
    return KEL_OK;
}

// testinput line ?line ...?
int TestInputCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    std::string lines;
    for (int i = 1; i < argc; i++) {
        lines += argv[i];
        lines += '\n';
    }
    if (!VekTestFeed(lines.c_str())) {
        Kel_SetResult(interp, "the input script was refused or not done in time", KEL_STATIC);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// testserve
int TestServeCmd(ClientData, Kel_Interp *, int, char **)
{
    VekTestServe();
    return KEL_OK;
}

}  // namespace

// Serves events, messages and idle work until none is left.
void VekTestServe(void)
{
    QMSG msg;
    for (int guard = 0; guard < 100000; guard++) {
        if (!Kel_DoOneEvent(KEL_DONT_WAIT) && !WinPeekMsg(0, &msg, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
            return;
        }
    }
}

// Feeds input-script lines and serves what they cause, step by step.
bool VekTestFeed(const char *lines)
{
    if (!HostInputScript(lines)) {
        return false;
    }
    // One wait at a time feeds one step of input; everything it causes is
    // served before the next, as between a person's actions.  A script
    // that is not done after some seconds is given up.
    const auto deadline = std::chrono::steady_clock::now() + maxFeedTime;
    for (;;) {
        VekTestServe();
        if (!HostInputPending()) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Kel_CreateEventSource(TickSetup, TickCheck, nullptr);
        tickArmed = true;
        Kel_DoOneEvent(KEL_ALL_EVENTS);
        tickArmed = false;
        Kel_DeleteEventSource(TickSetup, TickCheck, nullptr);
    }
    VekTestServe();
    return true;
}

namespace {

// The commands of an application, made before its main window goes.
struct AppCommands {
    Kel_Interp *interp;
    const VekTestCommand *commands;
    size_t count;
};

// The main window is going: its commands now report the application as
// destroyed (as the toolkit's own do), so none reads the freed window.
void MainWindowGone(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type != DestroyNotify) {
        return;
    }
    auto *app = static_cast<AppCommands *>(clientData);
    if (!Kel_InterpDeleted(app->interp)) {
        for (size_t i = 0; i < app->count; i++) {
            Kel_CreateCommand(app->interp, app->commands[i].name, VekDeadAppCmd, nullptr,
                              nullptr);
        }
    }
    delete app;
}

const VekTestCommand scriptTestCommands[] = {
    {"testwin", TestWinCmd},         {"testpoint", TestPointCmd},
    {"testroot", TestPointCmd},      {"testinput", TestInputCmd},
    {"testserve", TestServeCmd},     {"testmap", TestMapCmd},
    {"testchildren", TestChildrenCmd}, {"testpel", TestPelCmd},
    {"testpmfocus", TestPmFocusCmd}, {"testcapture", TestCaptureCmd},
};

}  // namespace

// Creates the commands with the application's main window as client data.
void VekTestCreateCommands(Kel_Interp *interp, const VekTestCommand *commands, size_t count)
{
    VekWindow *mainWindow = Vek_MainWindow(interp);
    for (size_t i = 0; i < count; i++) {
        Kel_CreateCommand(interp, commands[i].name, commands[i].proc, mainWindow, nullptr);
    }
    Vek_CreateEventHandler(mainWindow, StructureNotifyMask, MainWindowGone,
                           new AppCommands{interp, commands, count});
}

// Registers the script-test commands in an interpreter with a main window.
void VekTestCmdsInit(Kel_Interp *interp)
{
    VekTestCreateCommands(interp, scriptTestCommands, std::size(scriptTestCommands));
}
