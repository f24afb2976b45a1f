// What the user types into the Terminal: Enter takes the line after the
// input point into the command buffer and evaluates the command once it is
// complete; Ctrl+C drops the line and the partly collected command.
//
// A command may process events itself (update, vwait), and new input then
// enters here again.  The command being evaluated is therefore a private
// copy: the command buffer is emptied before evaluation, and input typed
// meanwhile collects in it as a new command, which the prompt after the
// result continues when it is still incomplete.
#include "kelshpm.h"

#include <algorithm>

namespace {

// The event queued by WakeEventLoop: nothing to do but be served.
int Woken(Kel_Event *, int flags)
{
    return (flags & KEL_WINDOW_EVENTS) ? 1 : 0;
}

// Commands typed here run inside a message dispatch, which the event loop
// does not count as an event.  A window event queued after each one lets a
// loop that waits for a variable (vwait) look at it again.
void WakeEventLoop()
{
    Kel_Event *event = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    event->proc = Woken;
    Kel_QueueEvent(event, KEL_QUEUE_TAIL);
}

// Exports the rest of the line that starts at the input point, whatever its
// length, and moves the input point past it.  Returns false when the MLE
// refuses the export buffer.
bool TakeTypedLine(std::string *line)
{
    HWND mle = kelshTerminal.mle;
    LONG length = LONGFROMMR(
        WinSendMsg(mle, MLM_QUERYLINELENGTH, MPFROMLONG(kelshTerminal.inputPoint), nullptr));
    length = std::max<LONG>(length, 0);
    // One byte more than the line, so that an empty line has a buffer too.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    if (!WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()),
                    MPFROMLONG(buffer.size()))) {
        return false;
    }
    ULONG count = static_cast<ULONG>(length);
    ULONG written = LONGFROMMR(
        WinSendMsg(mle, MLM_EXPORT, MPFROMP(&kelshTerminal.inputPoint), MPFROMP(&count)));
    buffer.resize(std::min<size_t>(written, static_cast<size_t>(length)));
    *line = std::move(buffer);
    return true;
}

}  // namespace

// Turns Enter into the Terminal's Enter notification; every other message
// goes to the MLE's own procedure.  Releases of Enter go there too, so that
// a key stroke evaluates once.
MRESULT TerminalInputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CHAR) {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT ch = SHORT1FROMMP(mp2);
        if ((flags & KC_CHAR) && !(flags & KC_KEYUP) && (ch == '\r' || ch == '\n')) {
            WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_CONTROL,
                       MPFROM2SHORT(KELSHPM_MLE_ID, KELSHPM_MLN_ENTER), MPFROMHWND(hwnd));
            return nullptr;
        }
    }
    return kelshTerminal.mleProc(hwnd, msg, mp1, mp2);
}

// Enter: the typed line, less a prompt copied along with it, joins the
// command buffer; a complete command is recorded in the history and
// evaluated, and its result (or error message) shown before the next prompt.
void TerminalEnter(Kel_Interp *interp)
{
    std::string line;
    if (!TakeTypedLine(&line)) {
        return;
    }
    const char *text = line.c_str();
    if (*text == '%' || *text == '>') {
        text++;
        if (*text == ' ') {
            text++;
        }
    }
    Kel_DString *buffer = &kelshTerminal.command;
    Kel_DStringAppend(buffer, text, static_cast<int>(line.size() - (text - line.c_str())));
    Kel_DStringAppend(buffer, "\n", 1);
    TerminalOutput("", 1);
    if (!Kel_CommandComplete(buffer->text)) {
        TerminalOutput("> ", 0);
        return;
    }
    std::string command(buffer->text, static_cast<size_t>(buffer->length));
    Kel_DStringFree(buffer);
    Kel_RecordAndEval(interp, command.c_str(), 0);
    WakeEventLoop();
    if (interp->result[0] != '\0') {
        TerminalOutput(interp->result, 1);
    }
    // Lines entered while the command ran may have left a command
    // incomplete: the prompt says so.
    TerminalOutput(kelshTerminal.command.length == 0 ? "% " : "> ", 0);
}

// Ctrl+C: the text typed after the input point is taken out of the input,
// a partly collected command is dropped, and a fresh prompt follows.
void TerminalInterrupt(Kel_Interp *interp)
{
    std::string line;
    TakeTypedLine(&line);
    Kel_DStringFree(&kelshTerminal.command);
    Kel_Eval(interp, "break");
    WakeEventLoop();
    TerminalOutput("", 1);
    TerminalOutput("% ", 0);
}
