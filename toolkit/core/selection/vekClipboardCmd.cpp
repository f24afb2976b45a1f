// The clipboard command: clipboard append ?options? data, clipboard clear
// ?-displayof window?.
#include "vekInt.h"

#include <cstdio>
#include <cstring>

namespace {

// Whether word names the option: the same second letter, and a prefix of
// the name.
bool IsOption(const char *word, const char *name)
{
    // Callers pass only words that start with "-", so word[1] can be read. The second-letter test
    // turns away a lone "-", which strncmp over one character would match to any option. "-d"
    // matches "-displayof"; "-displayofx" fails at the name's terminator.
    return word[1] == name[1] && strncmp(word, name, strlen(word)) == 0;
}

int UnknownOption(Kel_Interp *interp, const char *word)
{
    KelAppendMessage(interp, "unknown option \"", word, "\"", nullptr);
    return KEL_ERROR;
}

// The pieces are joined without a separator, so usage has to begin with its own space.
int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, "\"", nullptr);
    return KEL_ERROR;
}

// clipboard append: options are read only while two words remain, so the
// last word is always the data.
int AppendCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    const char *path = nullptr;
    const char *typeName = "STRING";
    const char *formatName = "STRING";
    int i = 2;
    // With "append -type" one word remains, so "-type" is the data. With "append -type X" the
    // option takes X and nothing is left, which the count check below rejects.
    while (argc - i >= 2 && argv[i][0] == '-') {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (IsOption(argv[i], "-displayof")) {
            path = argv[i + 1];
        } else if (IsOption(argv[i], "-format")) {
            formatName = argv[i + 1];
        } else if (IsOption(argv[i], "-type")) {
            typeName = argv[i + 1];
        } else {
            return UnknownOption(interp, argv[i]);
        }
        i += 2;
    }
    if (argc - i != 1) {
        return WrongArgs(interp, argv[0], " append ?options? data");
    }
    VekWindow *window = path == nullptr ? mainWindow : Vek_NameToWindow(interp, path, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    // Both atoms are interned through the target window, because atoms are kept per display and
    // -displayof may name another one.
    return Vek_ClipboardAppend(interp, window, Vek_InternAtom(window, typeName),
                               Vek_InternAtom(window, formatName), argv[i]);
}

// clipboard clear ?-displayof window?
int ClearCmd(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    const char *path = nullptr;
    int i = 2;
    // A repeated -displayof replaces the earlier path. The missing-value check keeps i from
    // stepping past argc, so after the loop i differs from argc only when a non-option word
    // stopped it.
    for (; i < argc && argv[i][0] == '-'; i += 2) {
        if (!IsOption(argv[i], "-displayof")) {
            return UnknownOption(interp, argv[i]);
        }
        if (i + 1 == argc) {
            KelAppendMessage(interp, "value for \"", argv[i], "\" missing", nullptr);
            return KEL_ERROR;
        }
        path = argv[i + 1];
    }
    if (i != argc) {
        return WrongArgs(interp, argv[0], " clear ?options?");
    }
    VekWindow *window = path == nullptr ? mainWindow : Vek_NameToWindow(interp, path, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    return Vek_ClipboardClear(interp, window);
}

}  // namespace

extern "C" {

// The clipboard command.
int Vek_ClipboardCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?");
    }
    const char *word = argv[1];
    size_t length = strlen(word);
    // The first-letter test also rejects an empty word, for which strncmp would compare zero
    // characters and report a match.
    if (word[0] == 'a' && strncmp(word, "append", length) == 0) {
        return AppendCmd(interp, mainWindow, argc, argv);
    }
    if (word[0] == 'c' && strncmp(word, "clear", length) == 0) {
        return ClearCmd(interp, mainWindow, argc, argv);
    }
    char message[200];
    snprintf(message, sizeof message, "bad option \"%.50s\": must be clear or append", word);
    // The message is a local array that ends with this call, hence KEL_VOLATILE and not
    // KEL_STATIC.
    Kel_SetResult(interp, message, KEL_VOLATILE);
    return KEL_ERROR;
}

}  // extern "C"
