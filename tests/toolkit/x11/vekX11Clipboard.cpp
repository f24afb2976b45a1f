// vekX11Clipboard: text copied between a toolkit program and another
// process through the clipboard, both ways, with the host's X11 view
// bridging the PM clipboard and the X CLIPBOARD selection of a private X
// server (Xvfb).  The other process is xclip: it reads what the toolkit
// copied, copies text the toolkit then reads, and loses the clipboard when
// the toolkit copies again.
//
// Run without arguments it starts the server and runs itself again with
// the view on that server.  Exit status 0 when all is well, 77 when Xvfb or
// xclip is not installed, 1 otherwise.
#include "vekOS2Int.h"
#include "os2view.h"
#include "xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace {

int failures = 0;

void Check(bool ok, const std::string &what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what.c_str());
        failures++;
    }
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

// Runs the application's event loop (and so the view's clipboard bridge)
// until done() or about ms milliseconds.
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

// An xclip process with its standard input and output on pipes.
struct Xclip {
    pid_t pid = 0;
    int input = -1;
    int output = -1;
};

Xclip StartXclip(const std::vector<std::string> &args)
{
    Xclip x;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        return x;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&x.pid, "xclip", &actions, nullptr, argv.data(), environ) != 0) {
        x.pid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    x.input = in[1];
    x.output = out[0];
    fcntl(x.output, F_SETFL, O_NONBLOCK);
    return x;
}

// Reads what xclip wrote so far.
void Drain(const Xclip &x, std::string &text)
{
    char buffer[512];
    ssize_t n;
    while ((n = read(x.output, buffer, sizeof buffer)) > 0) {
        text.append(buffer, size_t(n));
    }
}

// Whether the process has ended (reaping it).
bool Ended(Xclip &x)
{
    if (x.pid == 0) {
        return true;
    }
    int status;
    if (waitpid(x.pid, &status, WNOHANG) == x.pid) {
        x.pid = 0;
        return true;
    }
    return false;
}

void Finish(Xclip &x)
{
    if (x.pid != 0) {
        kill(x.pid, SIGTERM);
        waitpid(x.pid, nullptr, 0);
        x.pid = 0;
    }
    if (x.input >= 0) {
        close(x.input);
    }
    close(x.output);
}

// What another process reads from the X clipboard.
std::string XclipOutOnce()
{
    Xclip x = StartXclip({"xclip", "-o", "-selection", "clipboard"});
    std::string text;
    close(x.input);
    x.input = -1;
    Pump(10000, [&] {
        Drain(x, text);
        return Ended(x);
    });
    Drain(x, text);
    Check(x.pid == 0, "xclip -o ends");
    Finish(x);
    return text;
}

// What another process reads from the X clipboard once it reads the text
// expected: the view takes the X clipboard when the program next waits,
// which a reader started at once may come before.
std::string XclipOut(const std::string &expected)
{
    std::string text;
    ULONG end = WinGetCurrentTime(0) + 10000;
    while ((text = XclipOutOnce()) != expected && LONG(WinGetCurrentTime(0) - end) < 0) {
        Pump(100, [] { return false; });
    }
    return text;
}

std::string Eval(Kel_Interp *interp, const std::string &script)
{
    std::string copy = script;
    if (Kel_Eval(interp, copy.data()) != KEL_OK) {
        Check(false, script + ": " + interp->result);
    }
    return interp->result;
}

int RunWithView()
{
    Check(HostViewKind() == HOSTVIEW_X11, "the desktop is shown in an X11 window");
    Kel_Interp *interp = Kel_CreateInterp();
    VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "x11clip");
    if (mainWindow == nullptr) {
        fprintf(stderr, "FAILED: no main window: %s\n", interp->result);
        return 1;
    }
    Pump(200, [] { return false; });

    // From the toolkit to another process: LF line ends, UTF-8 in X.
    Eval(interp, "clipboard clear; clipboard append \"from the toolkit\\nline 2 caf\\x82\"");
    const std::string copied = "from the toolkit\nline 2 caf\xc3\xa9";
    Check(XclipOut(copied) == copied, "xclip reads the toolkit's clipboard text");

    // From another process to the toolkit, which loses the clipboard.
    Xclip holder = StartXclip({"xclip", "-quiet", "-i", "-selection", "clipboard"});
    const std::string theirs = "from xclip\nsecond line";
    Check(write(holder.input, theirs.data(), theirs.size()) == ssize_t(theirs.size()),
          "xclip takes the text");
    close(holder.input);
    holder.input = -1;
    VekDisplay *vekDisplay = mainWindow->vekDisplay;
    Pump(10000, [&] { return !vekDisplay->clipboardActive; });
    Check(!vekDisplay->clipboardActive, "the toolkit's clipboard loses CLIPBOARD");
    Check(Eval(interp, "selection get -selection CLIPBOARD") == theirs,
          "the toolkit reads xclip's text");

    // And back: the toolkit copies again, the holder lets go, and the text
    // appended before is still part of the clipboard's value.
    Eval(interp, "clipboard append { and more}");
    Pump(10000, [&] { return Ended(holder); });
    Check(holder.pid == 0, "xclip ends when the toolkit takes the clipboard back");
    Check(XclipOut(copied + " and more") == copied + " and more",
          "xclip reads the toolkit's text again");
    Finish(holder);

    Vek_DestroyWindow(mainWindow);
    Kel_DeleteInterp(interp);
    return failures == 0 ? 0 : 1;
}

bool XclipInstalled()
{
    return system("command -v xclip >/dev/null 2>&1") == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (getenv("VEK_X11_CLIPBOARD_CHILD") != nullptr) {
        return RunWithView();
    }
    if (!XServer::installed() || !XclipInstalled()) {
        fprintf(stderr, "Xvfb or xclip is not installed\n");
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
        setenv("VEK_X11_CLIPBOARD_CHILD", "1", 1);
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
