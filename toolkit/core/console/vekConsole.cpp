// The console: a second interpreter, the console interpreter, runs
// console.kel from the toolkit's script library, which builds the console
// window.  What the application writes on its standard channels is handed
// to the script's vekConsoleOutput; the main interpreter's "console"
// command shows, hides, titles and scripts the console, and the console
// interpreter's own "interp" command evaluates commands in the main
// interpreter.
//
// Invariant: vekConsoleMainInterp is set only while the "console" command
// of that interpreter exists, so output never reaches a deleted one.
#include "vekInt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

Kel_Interp *vekConsoleMainInterp = nullptr;

namespace {

// Shared by the two commands and the main window's event handler; freed
// with the "console" command.
struct ConsoleInfo {
    Kel_Interp *consoleInterp;  // NULL once deleted
    Kel_Interp *mainInterp;
    VekWindow *mainWindow;  // NULL once destroyed
};

// Whether word chooses option: its first letter, then the option begins
// with the whole word.
bool Chooses(const char *word, const char *option)
{
    return word[0] == option[0] && strncmp(option, word, strlen(word)) == 0;
}

int WrongArgs(Kel_Interp *interp, const char *command)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, " option ?arg arg ...?\"",
                     nullptr);
    return KEL_ERROR;
}

// Evaluates script at global level in target, which is held for the call;
// the code.  The console interpreter may be inside one of its procedures
// (the command that asked for it came from the console), whose variables
// the script must not see in place of the global ones.
int EvalHeld(Kel_Interp *target, const char *script)
{
    Kel_Preserve(target);
    int code = Kel_GlobalEval(target, script);
    Kel_Release(target);
    return code;
}

// console title text | hide | show | eval script, in the main interpreter:
// acts in the console interpreter; what happens there is not reported.
int ConsoleCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *info = static_cast<ConsoleInfo *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0]);
    }
    const char *option = argv[1];
    Kel_DString script;
    Kel_DStringInit(&script);
    if (Chooses(option, "title") || Chooses(option, "eval")) {
        if (argc < 3) {
            return WrongArgs(interp, argv[0]);
        }
        if (option[0] == 't') {
            // The title is one list element, so it is shown as it is.
            Kel_DStringAppend(&script, "wm title .", -1);
            if (KelDStringAppendElement(interp, &script, argv[2]) != KEL_OK) {
                Kel_DStringFree(&script);
                return KEL_ERROR;
            }
        } else {
            Kel_DStringAppend(&script, argv[2], -1);
        }
    } else if (Chooses(option, "hide")) {
        Kel_DStringAppend(&script, "wm withdraw .", -1);
    } else if (Chooses(option, "show")) {
        Kel_DStringAppend(&script, "wm deiconify .", -1);
    } else {
        KelAppendMessage(interp, "bad option \"", option, "\": should be hide, show, or title",
                         nullptr);
        return KEL_ERROR;
    }
    if (info->consoleInterp != nullptr) {
        EvalHeld(info->consoleInterp, script.text);
    }
    Kel_DStringFree(&script);
    Kel_ResetResult(interp);
    return KEL_OK;
}

// interp eval script | record script, in the console interpreter: the
// script runs at global level in the main interpreter, whose result
// becomes this command's.  eval returns the script's code; record also
// enters the script in the main interpreter's history and returns OK.
int InterpCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *info = static_cast<ConsoleInfo *>(clientData);
    if (argc < 3) {
        return WrongArgs(interp, argv[0]);
    }
    const char *option = argv[1];
    bool record = Chooses(option, "record");
    if (!record && !Chooses(option, "eval")) {
        KelAppendMessage(interp, "bad option \"", option, "\": should be eval or record", nullptr);
        return KEL_ERROR;
    }
    Kel_Interp *mainInterp = info->mainInterp;
    Kel_Preserve(mainInterp);
    int code = record ? Kel_RecordAndEval(mainInterp, argv[2], KEL_HISTORY_GLOBAL)
                      : Kel_GlobalEval(mainInterp, argv[2]);
    // Output of the script may have run the console's own procedures in
    // this interpreter meanwhile: only the main interpreter's result counts.
    Kel_ResetResult(interp);
    Kel_AppendResult(interp, mainInterp->result, nullptr);
    Kel_Release(mainInterp);
    return record ? KEL_OK : code;
}

// On the destruction of the main window the console script ends the
// console (its vekConsoleExit); what that returns is not looked at.
void ConsoleEventProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type != DestroyNotify) {
        return;
    }
    auto *info = static_cast<ConsoleInfo *>(clientData);
    info->mainWindow = nullptr;
    if (info->consoleInterp != nullptr) {
        EvalHeld(info->consoleInterp, "vekConsoleExit");
    }
}

// The "console" command goes with its interpreter: the console goes too.
void ConsoleDeleteProc(ClientData clientData)
{
    auto *info = static_cast<ConsoleInfo *>(clientData);
    if (info->mainWindow != nullptr) {
        Vek_DeleteEventHandler(info->mainWindow, StructureNotifyMask, ConsoleEventProc, info);
    }
    if (vekConsoleMainInterp == info->mainInterp) {
        vekConsoleMainInterp = nullptr;
    }
    Kel_Interp *consoleInterp = info->consoleInterp;
    info->consoleInterp = nullptr;
    Kel_DeleteInterp(consoleInterp);
    Kel_Free(info);
}

}  // namespace

extern "C" {

// Makes the console of interp's application: the console interpreter with
// the language and the toolkit, the two commands, and the window that
// console.kel builds.  Fails, with the console interpreter's message, only
// when that interpreter cannot be set up; a console.kel that fails is
// reported on the runtime's standard output and the application goes on
// without a console window.
int VekConsoleInit(Kel_Interp *interp)
{
    VekWindow *mainWindow = Vek_MainWindow(interp);
    if (mainWindow == nullptr) {
        return KEL_ERROR;
    }
    Kel_Interp *consoleInterp = Kel_CreateInterp();
    if (Kel_Init(consoleInterp) != KEL_OK || Vek_Init(consoleInterp) != KEL_OK) {
        Kel_SetResult(interp, consoleInterp->result, KEL_VOLATILE);
        Kel_DeleteInterp(consoleInterp);
        return KEL_ERROR;
    }
    vekConsoleMainInterp = interp;
    auto *info = static_cast<ConsoleInfo *>(Kel_Alloc(sizeof(ConsoleInfo)));
    *info = {consoleInterp, interp, mainWindow};
    Kel_CreateCommand(interp, "console", ConsoleCmd, info, ConsoleDeleteProc);
    Kel_CreateCommand(consoleInterp, "interp", InterpCmd, info, nullptr);
    Vek_CreateEventHandler(mainWindow, StructureNotifyMask, ConsoleEventProc, info);

    if (EvalHeld(consoleInterp, "source $vek_library/console.kel") != KEL_OK) {
        printf("Eval error: %s\n", consoleInterp->result);
        fflush(stdout);
    }
    return KEL_OK;
}

// Hands bytes written on a standard channel (number KEL_STDOUT or
// KEL_STDERR) to the console interpreter of interp's application, as
// "vekConsoleOutput stdout|stderr bytes"; what that returns is not looked at.
// Bytes whose command would pass the largest length of a string go in
// several commands, each with as many as surely fit.
void VekConsolePrint(Kel_Interp *interp, int devId, const char *buffer, long size)
{
    if (interp == nullptr) {
        return;
    }
    const char *head = devId == KEL_STDERR ? "vekConsoleOutput stderr" : "vekConsoleOutput stdout";
    // A list element is at most twice its text and two more, after a blank.
    const size_t most = (kelMaxLength - strlen(head) - 3) / 2;
    const size_t total = size > 0 ? static_cast<size_t>(size) : 0;
    size_t done = 0;
    do {
        // The console may go while its script runs: it is looked up anew.
        Kel_CommandInfo cmdInfo;
        if (!Kel_GetCommandInfo(interp, "console", &cmdInfo) || cmdInfo.proc != ConsoleCmd) {
            return;
        }
        auto *info = static_cast<ConsoleInfo *>(cmdInfo.clientData);
        if (info->consoleInterp == nullptr) {
            return;
        }
        const size_t count = std::min(total - done, most);
        Kel_DString command;
        Kel_DStringInit(&command);
        Kel_DStringAppend(&command, head, -1);
        Kel_DStringAppendElement(&command, std::string(buffer + done, count).c_str());
        EvalHeld(info->consoleInterp, command.text);
        Kel_DStringFree(&command);
        done += count;
    } while (done < total);
}

}  // extern "C"
