// The selection command, and the handlers and lost-selection procedures it
// installs: commands of the language, run at global level in their
// interpreter with its result saved around them.
#include "vekSelect.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The options of the subcommands, each matched by its second letter and as
// a prefix of its name.
enum Option { kCommand, kDisplayof, kFormat, kSelection, kType, kNumOptions };

const char *const optionNames[kNumOptions] = {"-command", "-displayof", "-format", "-selection",
                                              "-type"};

// The option values given, and the words after them.
struct SelectionArgs {
    const char *values[kNumOptions] = {};
    int first = 2; // the first word after the options
};

// Reads the options from the third word on while a word begins with "-";
// only the options in allowed (bits of Option) are known.
int ParseOptions(Kel_Interp *interp, int argc, char **argv, unsigned allowed, SelectionArgs *args)
{
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; i += 2) {
        size_t length = strlen(argv[i]);
        int option = 0;
        for (; option < kNumOptions; option++) {
            const char *name = optionNames[option];
            if ((allowed & (1u << option)) && argv[i][1] == name[1] &&
                strncmp(argv[i], name, length) == 0) {
                break;
            }
        }
        if (option == kNumOptions) {
            KelAppendMessage(interp, "unknown option \"", argv[i], "\"", nullptr);
            return KEL_ERROR;
        }
        if (i + 1 == argc) {
            KelAppendMessage(interp, "value for \"", argv[i], "\" missing", nullptr);
            return KEL_ERROR;
        }
        args->values[option] = argv[i + 1];
    }
    args->first = i;
    return KEL_OK;
}

int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, "\"", nullptr);
    return KEL_ERROR;
}

// The window of a path, or the main window when path is NULL.
VekWindow *WindowOf(Kel_Interp *interp, const char *path, VekWindow *mainWindow)
{
    return path == nullptr ? mainWindow : Vek_NameToWindow(interp, path, mainWindow);
}

// An atom named by an option or positional word, else the default.
Atom AtomOf(VekWindow *window, const char *name, Atom defaultAtom)
{
    return name == nullptr ? defaultAtom : Vek_InternAtom(window, name);
}

int ClearCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    SelectionArgs args;
    if (ParseOptions(interp, argc, argv, (1u << kDisplayof) | (1u << kSelection), &args) !=
        KEL_OK) {
        return KEL_ERROR;
    }
    if (argc - args.first > 1) {
        return WrongArgs(interp, argv[0], " clear ?options?");
    }
    const char *path = args.first < argc ? argv[args.first] : args.values[kDisplayof];
    VekWindow *window = WindowOf(interp, path, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    Vek_ClearSelection(window, AtomOf(window, args.values[kSelection], XA_PRIMARY));
    return KEL_OK;
}

int GetCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    SelectionArgs args;
    if (ParseOptions(interp, argc, argv,
                     (1u << kDisplayof) | (1u << kSelection) | (1u << kType), &args) != KEL_OK) {
        return KEL_ERROR;
    }
    if (argc - args.first > 1) {
        return WrongArgs(interp, argv[0], " get ?options?");
    }
    VekWindow *window = WindowOf(interp, args.values[kDisplayof], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    const char *type = args.first < argc ? argv[args.first] : args.values[kType];
    Kel_DString text;
    Kel_DStringInit(&text);
    int result = Vek_GetSelection(interp, window, AtomOf(window, args.values[kSelection], XA_PRIMARY),
                                  AtomOf(window, type, XA_STRING), SelAppendPortion, &text);
    if (result == KEL_OK) {
        Kel_DStringResult(interp, &text);
    } else {
        Kel_DStringFree(&text);
    }
    return result;
}

int HandleCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    SelectionArgs args;
    if (ParseOptions(interp, argc, argv,
                     (1u << kFormat) | (1u << kSelection) | (1u << kType), &args) != KEL_OK) {
        return KEL_ERROR;
    }
    int words = argc - args.first;
    if (words < 2 || words > 4) {
        return WrongArgs(interp, argv[0], " handle ?options? window command");
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[args.first], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    const char *command = argv[args.first + 1];
    Atom selection = AtomOf(window, args.values[kSelection], XA_PRIMARY);
    Atom target = AtomOf(window, words > 2 ? argv[args.first + 2] : args.values[kType], XA_STRING);
    if (*command == '\0') {
        Vek_DeleteSelHandler(window, selection, target);
        return KEL_OK;
    }
    Atom format = AtomOf(window, words > 3 ? argv[args.first + 3] : args.values[kFormat], XA_STRING);
    size_t length = strlen(command);
    auto *info = static_cast<CommandInfo *>(Kel_Alloc(offsetof(CommandInfo, command) + length + 1));
    info->interp = interp;
    info->cmdLength = static_cast<int>(length);
    memcpy(info->command, command, length + 1);
    Vek_CreateSelHandler(window, selection, target, SelectionScriptHandler, info, format);
    return KEL_OK;
}

int OwnCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    SelectionArgs args;
    if (ParseOptions(interp, argc, argv,
                     (1u << kCommand) | (1u << kDisplayof) | (1u << kSelection), &args) != KEL_OK) {
        return KEL_ERROR;
    }
    int words = argc - args.first;
    if (words > 2) {
        return WrongArgs(interp, argv[0], " own ?options? ?window?");
    }
    if (words == 0) {
        VekWindow *window = WindowOf(interp, args.values[kDisplayof], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        Atom selection = AtomOf(window, args.values[kSelection], XA_PRIMARY);
        VekDisplay *vekDisplay = window->vekDisplay;
        for (VekSelOwnerInfo *info = vekDisplay->selectionInfo; info != nullptr; info = info->next) {
            if (info->selection == selection && info->owner != vekDisplay->clipWindow &&
                info->owner->pathName != nullptr) {
                Kel_SetResult(interp, info->owner->pathName, KEL_VOLATILE);
            }
        }
        return KEL_OK;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[args.first], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    const char *command = words == 2 ? argv[args.first + 1] : args.values[kCommand];
    Atom selection = AtomOf(window, args.values[kSelection], XA_PRIMARY);
    if (command == nullptr || *command == '\0') {
        Vek_OwnSelection(window, selection, nullptr, nullptr);
        return KEL_OK;
    }
    size_t length = strlen(command);
    auto *lost = static_cast<LostCommand *>(Kel_Alloc(offsetof(LostCommand, command) + length + 1));
    lost->interp = interp;
    memcpy(lost->command, command, length + 1);
    Vek_OwnSelection(window, selection, SelectionScriptLost, lost);
    return KEL_OK;
}

}  // namespace

extern "C" {

// Supplies a selection from a command of the language: the command with
// the offset and the maximum appended is evaluated at global level, and at
// most maxBytes of its result are the piece; -1 when it fails (its message
// is dropped), as when that script would pass the largest length of a
// string.  The interpreter's result is kept.
int SelectionScriptHandler(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *info = static_cast<CommandInfo *>(clientData);
    Kel_Interp *interp = info->interp;
    std::string script(info->command, static_cast<size_t>(info->cmdLength));
    script.append(" ").append(std::to_string(offset)).append(" ").append(std::to_string(maxBytes));
    if (!KelLengthFits(script.size())) {
        return -1;
    }
    Kel_Preserve(interp);
    Kel_DString savedResult;
    Kel_DStringInit(&savedResult);
    Kel_DStringGetResult(interp, &savedResult);
    int count = -1;
    if (VekCopyAndGlobalEval(interp, script.c_str()) == KEL_OK) {
        size_t length = strnlen(interp->result, static_cast<size_t>(maxBytes));
        memcpy(buffer, interp->result, length);
        buffer[length] = '\0';
        count = static_cast<int>(length);
    }
    Kel_DStringResult(interp, &savedResult);
    Kel_Release(interp);
    return count;
}

// Runs a lost-selection command once at global level, its error reported
// in the background, the interpreter's result kept; frees the record.
void SelectionScriptLost(ClientData clientData)
{
    auto *lost = static_cast<LostCommand *>(clientData);
    Kel_Interp *interp = lost->interp;
    Kel_Preserve(interp);
    Kel_DString savedResult;
    Kel_DStringInit(&savedResult);
    Kel_DStringGetResult(interp, &savedResult);
    if (VekCopyAndGlobalEval(interp, lost->command) != KEL_OK) {
        Kel_BackgroundError(interp);
    }
    Kel_DStringResult(interp, &savedResult);
    Kel_Release(interp);
    Kel_Free(lost);
}

// Collects a retrieved piece in the dynamic string of clientData; fails
// with "string too long" when the selection would pass the largest length.
int SelAppendPortion(ClientData clientData, Kel_Interp *interp, char *portion)
{
    auto *text = static_cast<Kel_DString *>(clientData);
    size_t length = strlen(portion);
    if (KelDStringRoom(interp, text, length) != KEL_OK) {
        return KEL_ERROR;
    }
    Kel_DStringAppend(text, portion, static_cast<int>(length));
    return KEL_OK;
}

// The selection command: selection clear|get|handle|own ?options? ...
int Vek_SelectionCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    char message[200];
    if (argc < 2) {
        snprintf(message, sizeof message, "wrong # args: should be \"%.50s option ?arg arg ...?\"",
                 argv[0]);
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    const char *word = argv[1];
    size_t length = strlen(word);
    if (word[0] == 'c' && strncmp(word, "clear", length) == 0) {
        return ClearCmd(interp, mainWindow, argc, argv);
    }
    if (word[0] == 'g' && strncmp(word, "get", length) == 0) {
        return GetCmd(interp, mainWindow, argc, argv);
    }
    if (word[0] == 'h' && strncmp(word, "handle", length) == 0) {
        return HandleCmd(interp, mainWindow, argc, argv);
    }
    if (word[0] == 'o' && strncmp(word, "own", length) == 0) {
        return OwnCmd(interp, mainWindow, argc, argv);
    }
    snprintf(message, sizeof message, "bad option \"%.50s\": must be clear, get, handle, or own",
             word);
    Kel_SetResult(interp, message, KEL_VOLATILE);
    return KEL_ERROR;
}

}  // extern "C"
