// The option command: add, clear, get and readfile on the database of the
// application whose main window is the client data.
#include "vekAbbrev.h"
#include "vekOption.h"

#include <cstdlib>

namespace {

// "wrong # args: should be "option <form>"".
int WrongArgs(Kel_Interp *interp, const char *command, const char *form)
{
    // The form carries its own leading space, so the command "option" and the form " clear" join
    // as "option clear".
    KelAppendMessage(interp, "wrong # args: should be \"", command, form, "\"", nullptr);
    return KEL_ERROR;
}

// Reads a priority: a level name (abbreviated) or a whole number 0..100
// with the usual base prefixes.
int GetPriority(Kel_Interp *interp, const char *string, int *priorityPtr)
{
    static const struct {
        const char *name;
        int priority;
    } levels[] = {{"widgetDefault", kOptionWidgetDefault},
                  {"startupFile", kOptionStartupFile},
                  {"userDefault", kOptionUserDefault},
                  {"interactive", kOptionInteractive}};
    for (const auto &level : levels) {
        if (VekAbbreviates(string, level.name)) {
            *priorityPtr = level.priority;
            return KEL_OK;
        }
    }
    char *end;
    // Base 0 reads "0x20" as 32 and "010" as 8. A number too large for a long comes back as
    // LONG_MAX or LONG_MIN, which the range test below rejects.
    long priority = strtol(string, &end, 0);
    // An empty string leaves end at string, and "40x" stops at the x; both are refused. The upper
    // bound also keeps the stored form within int32_t: 100 << 24 is 1677721600.
    if (end == string || *end != '\0' || priority < 0 || priority > 100) {
        KelAppendMessage(interp, "bad priority level \"", string,
                         "\": must be widgetDefault, startupFile, userDefault, "
                         "interactive, or a number between 0 and 100",
                         nullptr);
        return KEL_ERROR;
    }
    *priorityPtr = static_cast<int>(priority);
    return KEL_OK;
}

}  // namespace

extern "C" {

// option add pattern value ?priority? | clear | get window name class |
// readfile fileName ?priority?
int Vek_OptionCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " cmd arg ?arg ...?");
    }
    const char *option = argv[1];
    // Used by add and readfile when no priority is given; GetPriority overwrites it only on
    // success.
    int priority = kOptionInteractive;
    if (VekAbbreviates(option, "add")) {
        if (argc != 4 && argc != 5) {
            return WrongArgs(interp, argv[0], " add pattern value ?priority?");
        }
        // Checked before the addition, so a bad priority leaves the database unchanged.
        if (argc == 5 && GetPriority(interp, argv[4], &priority) != KEL_OK) {
            return KEL_ERROR;
        }
        Vek_AddOption(mainWindow, argv[2], argv[3], priority);
        return KEL_OK;
    }
    if (VekAbbreviates(option, "clear")) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " clear");
        }
        VekOptionFreeDatabase(mainWindow->mainInfo);
        // The cache stacks hold copies of elements whose child pointers lead into the tree just
        // freed. Forgetting the cached window makes the next lookup clear those stacks and collect
        // from a new root, which loads the user's defaults again.
        VekOptionEmptyCache();
        return KEL_OK;
    }
    if (VekAbbreviates(option, "get")) {
        if (argc != 5) {
            return WrongArgs(interp, argv[0], " get window name class");
        }
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        Vek_Uid value = Vek_GetOption(window, argv[3], argv[4]);
        // No matching pattern is not an error: the result is left untouched and the command
        // succeeds.
        if (value != nullptr) {
            // A uid's text is never freed or moved, so the result can point at it without a copy.
            Kel_SetResult(interp, value, KEL_STATIC);
        }
        return KEL_OK;
    }
    if (VekAbbreviates(option, "readfile")) {
        if (argc != 3 && argc != 4) {
            return WrongArgs(interp, argv[0], " readfile fileName ?priority?");
        }
        if (argc == 4 && GetPriority(interp, argv[3], &priority) != KEL_OK) {
            return KEL_ERROR;
        }
        // Lines are added as they are parsed, so an error at a bad line leaves the options before
        // it in the database.
        return VekOptionReadFile(interp, mainWindow, argv[2], priority);
    }
    KelAppendMessage(interp, "bad option \"", option,
                     "\": must be add, clear, get, or readfile", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
