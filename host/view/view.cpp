/*
 * view.cpp -- starting the view, the scripted input and the snapshot at
 * exit; the host extension calls of os2view.h.
 */
#include "view/view.h"

#include "gpi/snapshot.h"
#include "pm/window/state.h"
#include "view/scriptsource.h"
#include "view/settings.h"
#include "view/x11view.h"

#include <cstdio>
#include <cstdlib>

namespace view {

namespace {

struct ViewState {
    bool started = false;
    ULONG kind = HOSTVIEW_NONE;
    std::string exitSnapshot;   /* empty: none */
    bool atExit = false;        /* the exit handler is registered */
    bool x11AtExit = false;     /* the X11 view's exit handler is registered */
};

/* What the view of the process is. */
ViewState &state() { return pm::persistent<ViewState>(); }

/* The snapshot of OS2HOST_SNAPSHOT, at exit. */
void writeExitSnapshot()
{
    const std::string &path = state().exitSnapshot;
    if (!path.empty() && !gpi::writeScreenPng(path.c_str()))
        fprintf(stderr, "OS2HOST_SNAPSHOT: cannot write \"%s\"\n", path.c_str());
}

/* At exit the X11 view closes its connection while its private libX11 and
 * that library's extensions are still whole: their own finalisers may run
 * before those of a library that still holds a message queue (and so the
 * session) when the process ends. */
void stopX11AtExit()
{
    stopX11();
    state().kind = HOSTVIEW_NONE;
}

} // namespace

void start()
{
    ViewState &s = state();
    if (s.started)
        return;
    s.started = true;
    Settings set = parseSettings(getenv("OS2HOST_VIEW"), getenv("OS2HOST_INPUT"), getenv("OS2HOST_SNAPSHOT"));
    const char *display = getenv("DISPLAY");
    bool tryX11 = set.mode == Settings::Mode::X11 || (set.mode == Settings::Mode::Auto && display && *display);
    if (tryX11) {
        std::string why;
        if (startX11(display && *display ? display : nullptr, &why)) {
            s.kind = HOSTVIEW_X11;
            if (!s.x11AtExit) {
                s.x11AtExit = true;
                atexit(stopX11AtExit);
            }
        } else if (set.mode == Settings::Mode::X11 && !why.empty())
            fprintf(stderr, "OS2HOST_VIEW: %s; the desktop is not shown\n", why.c_str());
        else if (set.mode == Settings::Mode::X11)
            fprintf(stderr, "OS2HOST_VIEW: no X server answers on \"%s\"; the desktop is not shown\n",
                    display ? display : "");
    }
    if (!set.input.empty() && !ScriptSource::get().appendFile(set.input.c_str()))
        fprintf(stderr, "OS2HOST_INPUT: cannot read \"%s\"\n", set.input.c_str());
    s.exitSnapshot = set.snapshot;
    if (!s.exitSnapshot.empty() && !s.atExit) {
        s.atExit = true;
        atexit(writeExitSnapshot);
    }
}

void stop()
{
    ViewState &s = state();
    if (!s.started)
        return;
    stopX11();
    ScriptSource::get().reset();
    s.kind = HOSTVIEW_NONE;
    s.started = false;
}

ULONG kind()
{
    return state().kind;
}

} // namespace view

extern "C" ULONG HostViewKind(void)
{
    return view::kind();
}

extern "C" BOOL HostViewSnapshot(PCSZ pszFile)
{
    return pszFile && gpi::writeScreenPng(pszFile);
}

extern "C" BOOL HostInputScript(PCSZ pszLines)
{
    if (!pszLines)
        return FALSE;
    view::ScriptSource::get().append(pszLines, "input script");
    return TRUE;
}

extern "C" BOOL HostInputPending(void)
{
    return view::ScriptSource::get().pending();
}
