// The file command (names, status and the file-system subcommands), cd
// and pwd.
#include "kelInt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The options of file, in the order they are tried, with the shortest
// abbreviation each accepts.
enum FileOption {
    // The order matters twice: each value indexes its row in kOptions, and OPT_READABLE marks the
    // split Kel_FileCmd relies on. Options before it are looked up first and get the name as
    // written; those from it on are looked up only after the name is translated. A new option
    // needs its row at the same position, on the right side of that split.
    OPT_DIRNAME, OPT_TAIL, OPT_ROOTNAME, OPT_EXTENSION, OPT_PATHTYPE, OPT_SPLIT, OPT_JOIN,
    OPT_RENAME, OPT_MKDIR, OPT_DELETE, OPT_COPY, OPT_READABLE, OPT_WRITABLE, OPT_EXECUTABLE,
    OPT_EXISTS, OPT_ATIME, OPT_ISDIRECTORY, OPT_ISFILE, OPT_LSTAT, OPT_MTIME, OPT_OWNED,
    OPT_READLINK, OPT_SIZE, OPT_STAT, OPT_TYPE, OPT_COUNT
};

struct OptionName {
    const char *name;
    // Keeps options with a common start apart. "re" begins rename, readable and readlink, but the
    // last two ask for five letters, so "re" is taken as rename and "reada" as readable.
    int minLength;
};

const OptionName kOptions[OPT_COUNT] = {
    {"dirname", 1},  {"tail", 2},      {"rootname", 2},    {"extension", 3}, {"pathtype", 1},
    {"split", 2},    {"join", 1},      {"rename", 1},      {"mkdir", 1},     {"delete", 2},
    {"copy", 1},     {"readable", 5},  {"writable", 1},    {"executable", 3}, {"exists", 3},
    {"atime", 1},    {"isdirectory", 3}, {"isfile", 3},    {"lstat", 1},     {"mtime", 2},
    {"owned", 1},    {"readlink", 5},  {"size", 2},        {"stat", 2},      {"type", 2},
};

// The first option in [first, last) that word abbreviates, or -1.
int FindOption(const char *word, int first, int last)
{
    // The first row that matches wins, so table order settles any tie. A -1 means only that
    // nothing in this range matched; the word may still name an option in the other range.
    for (int i = first; i < last; i++) {
        if (KelMatchAbbrev(word, kOptions[i].name, kOptions[i].minLength)) {
            return i;
        }
    }
    return -1;
}

// The type word of a file mode.
const char *TypeName(mode_t mode)
{
    // The mask drops the permission bits: 0100644 leaves 0100000, a regular file. The words are
    // string literals, which lets StatusOption hand them out as KEL_STATIC.
    switch (mode & S_IFMT) {
    case S_IFREG: return "file";
    case S_IFDIR: return "directory";
    case S_IFCHR: return "characterSpecial";
    case S_IFIFO: return "fifo";
    case S_IFSOCK: return "socket";
    default: return "unknown";
    }
}

// "wrong # args: should be "file option name"".
int OneNameUsage(Kel_Interp *interp, const char *command, int option)
{
    // Shows the option's full name from the table, even when the script used an abbreviation.
    KelAppendMessage(interp, "wrong # args: should be \"", command, " ", kOptions[option].name,
                     " name\"", nullptr);
    return KEL_ERROR;
}

// Splits a name as dirname and tail see it: a name of one element that
// starts with "~" is expanded first.  False with a message when that fails.
bool SplitForParts(Kel_Interp *interp, const char *name, int *argc, char ***argv)
{
    Kel_SplitPath(name, argc, argv);
    // Only a lone element is expanded; a name of several elements keeps its "~" as written. The
    // count is tested first because an empty name may give no element to look at.
    if (*argc == 1 && (*argv)[0][0] == '~') {
        // The first split is released before translation, so on a false return *argv no longer
        // points to live memory and the caller must not free it. After true the caller owns the
        // new array and releases it with one Kel_Free.
        Kel_Free(*argv);
        Kel_DString home;
        if (Kel_TranslateFileName(interp, name, &home) == nullptr) {
            return false;
        }
        Kel_SplitPath(home.text, argc, argv);
        Kel_DStringFree(&home);
    }
    return true;
}

// dirname and tail.
int DirnameOrTail(Kel_Interp *interp, const char *name, bool tail)
{
    int argc;
    char **argv;
    if (!SplitForParts(interp, name, &argc, &argv)) {
        return KEL_ERROR;
    }
    // A single element that isn't relative is a root, which has no tail and is its own dirname.
    bool root = argc == 1 && Kel_GetPathType(argv[0]) != KEL_PATH_RELATIVE;
    if (tail) {
        // For a root or a name without elements the result is left untouched, and the command
        // still succeeds.
        if (argc > 0 && !root) {
            Kel_SetResult(interp, argv[argc - 1], KEL_VOLATILE);
        }
    } else if (argc > 1) {
        Kel_DString joined;
        Kel_DStringInit(&joined);
        // Joins everything but the last element: with three elements the first two make the
        // dirname, and the third is what tail returns.
        Kel_JoinPath(argc - 1, argv, &joined);
        Kel_DStringResult(interp, &joined);
    } else {
        // A single relative element, or no element at all, lies in the current directory, hence
        // ".". KEL_VOLATILE because argv[0] is in the block freed just below.
        Kel_SetResult(interp, root ? argv[0] : ".", KEL_VOLATILE);
    }
    Kel_Free(argv);
    return KEL_OK;
}

// The options that only work on names (1 to 7).
int NameOption(Kel_Interp *interp, int option, int argc, char **argv)
{
    // Handled before the word count check, since join takes any number of names. Kel_FileCmd has
    // already made sure that there is at least one.
    if (option == OPT_JOIN) {
        // The joined name is never longer than the names and a separator each.
        size_t total = 0;
        // For the names "usr" and "lib" this gives 4 + 4 = 8, against 7 characters in "usr/lib".
        for (int i = 2; i < argc; i++) {
            total += strlen(argv[i]) + 1;
        }
        if (!KelLengthFits(total)) {
            return KelLengthError(interp);
        }
        Kel_DString joined;
        Kel_DStringInit(&joined);
        Kel_JoinPath(argc - 2, argv + 2, &joined);
        Kel_DStringResult(interp, &joined);
        return KEL_OK;
    }
    if (argc != 3) {
        return OneNameUsage(interp, argv[0], option);
    }
    const char *name = argv[2];
    switch (option) {
    case OPT_DIRNAME:
    case OPT_TAIL:
        return DirnameOrTail(interp, name, option == OPT_TAIL);
    case OPT_ROOTNAME: {
        const char *extension = KelGetExtension(name);
        // The extension is a pointer into name, so the difference is the length of what precedes
        // it: an extension that starts at offset 3 keeps the first three characters. Without one
        // the whole name is the root.
        size_t length = extension != nullptr ? static_cast<size_t>(extension - name) : strlen(name);
        Kel_DString root;
        Kel_DStringInit(&root);
        Kel_DStringAppend(&root, name, static_cast<int>(length));
        Kel_DStringResult(interp, &root);
        return KEL_OK;
    }
    case OPT_EXTENSION: {
        const char *extension = KelGetExtension(name);
        Kel_SetResult(interp, extension != nullptr ? extension : "", KEL_VOLATILE);
        return KEL_OK;
    }
    case OPT_PATHTYPE: {
        // Indexed directly by the value of Kel_GetPathType, so the words must stay in the order of
        // its constants.
        static const char *const kTypes[] = {"absolute", "relative", "volumerelative"};
        Kel_SetResult(interp, kTypes[Kel_GetPathType(name)], KEL_STATIC);
        return KEL_OK;
    }
    default: {  // OPT_SPLIT
        int count;
        char **elements;
        Kel_SplitPath(name, &count, &elements);
        int code = KEL_OK;
        // A failed append stops the loop but doesn't return from it, so that the elements are
        // freed on that path too.
        for (int i = 0; i < count && code == KEL_OK; i++) {
            code = KelAppendElement(interp, elements[i]);
        }
        Kel_Free(elements);
        return code;
    }
    }
}

// "couldn't stat "name": message" (or lstat), errorCode set.
int StatError(Kel_Interp *interp, const char *verb, const char *name)
{
    // Call this straight after the failing operation: Kel_PosixError builds its text from the
    // current errno, which a call in between could change.
    KelAppendMessage(interp, "couldn't ", verb, " \"", name, "\": ", Kel_PosixError(interp),
                     nullptr);
    return KEL_ERROR;
}

// Fills the array varName with the fields of a status record.
int StoreStat(Kel_Interp *interp, const char *varName, const struct stat &st)
{
    char text[32];
    struct Field {
        const char *name;
        long value;
    };
    const Field fields[] = {
        {"dev", static_cast<long>(st.st_dev)},   {"ino", static_cast<long>(st.st_ino)},
        {"mode", static_cast<long>(st.st_mode)}, {"nlink", static_cast<long>(st.st_nlink)},
        {"uid", static_cast<long>(st.st_uid)},   {"gid", static_cast<long>(st.st_gid)},
    };
    // Fields are stored one by one, and the first failure ends the work with the reason in the
    // result. Those already stored stay in the array.
    for (const Field &field : fields) {
        snprintf(text, sizeof(text), "%ld", field.value);
        if (Kel_SetVar2(interp, varName, field.name, text, KEL_LEAVE_ERR_MSG) == nullptr) {
            return KEL_ERROR;
        }
    }
    // Kept out of the tables because it is printed as unsigned, while Field holds a signed long.
    snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(st.st_size));
    if (Kel_SetVar2(interp, varName, "size", text, KEL_LEAVE_ERR_MSG) == nullptr) {
        return KEL_ERROR;
    }
    const Field times[] = {
        {"atime", static_cast<long>(st.st_atime)},
        {"mtime", static_cast<long>(st.st_mtime)},
        {"ctime", static_cast<long>(st.st_ctime)},
    };
    for (const Field &field : times) {
        snprintf(text, sizeof(text), "%ld", field.value);
        if (Kel_SetVar2(interp, varName, field.name, text, KEL_LEAVE_ERR_MSG) == nullptr) {
            return KEL_ERROR;
        }
    }
    if (Kel_SetVar2(interp, varName, "type", TypeName(st.st_mode), KEL_LEAVE_ERR_MSG) == nullptr) {
        return KEL_ERROR;
    }
    return KEL_OK;
}

// The options that look at the file itself (12 to 25); path is the
// translated name, argv[2] the name as written.
int StatusOption(Kel_Interp *interp, int option, int argc, char **argv, const char *path)
{
    bool twoWords = option == OPT_STAT || option == OPT_LSTAT;
    // stat and lstat take a variable name as a fourth word; the other options take just the file
    // name.
    if (argc != (twoWords ? 4 : 3)) {
        if (twoWords) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ",
                             kOptions[option].name, " name varName\"", nullptr);
            return KEL_ERROR;
        }
        return OneNameUsage(interp, argv[0], option);
    }
    const char *name = argv[2];
    struct stat st;
    char text[32];
    switch (option) {
    case OPT_READABLE:
    case OPT_WRITABLE:
    case OPT_EXECUTABLE:
    case OPT_EXISTS: {
        int mode = option == OPT_READABLE ? R_OK
                   : option == OPT_WRITABLE ? W_OK
                   : option == OPT_EXECUTABLE ? X_OK
                                              : F_OK;
        // Any failure of the check, a missing file included, answers "0" and is not an error of
        // the command.
        Kel_SetResult(interp, KelpAccess(path, mode) == 0 ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    case OPT_ISDIRECTORY:
    case OPT_ISFILE:
    case OPT_OWNED: {
        // st is filled only when KelpStat succeeds, so that test must come first. A file that
        // can't be examined gives "0", and for owned a successful KelpStat is the whole test.
        bool yes = KelpStat(path, &st) == 0 &&
                   (option == OPT_OWNED ||
                    (st.st_mode & S_IFMT) == (option == OPT_ISDIRECTORY ? S_IFDIR : S_IFREG));
        Kel_SetResult(interp, yes ? "1" : "0", KEL_STATIC);
        return KEL_OK;
    }
    case OPT_READLINK:
        // No link is read here: the option fails for every name, and errno is set by hand so that
        // StatError has a defined error to report.
        Kel_SetErrno(EINVAL);
        return StatError(interp, "readlink", name);
    case OPT_STAT:
    case OPT_LSTAT:
        // Both options make the same KelpStat call; they differ only in the verb of the error
        // message.
        if (KelpStat(path, &st) != 0) {
            return StatError(interp, option == OPT_STAT ? "stat" : "lstat", name);
        }
        return StoreStat(interp, argv[3], st);
    default:
        break;
    }
    // Only atime, mtime, size and type get this far. They share one call, and unlike the yes/no
    // options above they report a failure as an error.
    if (KelpStat(path, &st) != 0) {
        return StatError(interp, "stat", name);
    }
    switch (option) {
    case OPT_ATIME:
        snprintf(text, sizeof(text), "%ld", static_cast<long>(st.st_atime));
        break;
    case OPT_MTIME:
        snprintf(text, sizeof(text), "%ld", static_cast<long>(st.st_mtime));
        break;
    case OPT_SIZE:
        snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(st.st_size));
        break;
    default:  // OPT_TYPE
        // Returns directly because the word is a literal; the other three leave their number in
        // text, a local buffer, which is why it is passed as KEL_VOLATILE below.
        Kel_SetResult(interp, TypeName(st.st_mode), KEL_STATIC);
        return KEL_OK;
    }
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

}  // namespace

extern "C" {

// file option name ?arg ...?
int Kel_FileCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    // Guarantees argv[2], which the translation below and the option functions read without a
    // check of their own.
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "option name ?arg ...?");
    }
    // The first of two searches, made before any translation, so these options receive the words
    // just as the script wrote them.
    int option = FindOption(argv[1], OPT_DIRNAME, OPT_READABLE);
    switch (option) {
    case OPT_RENAME: return KelFileRenameCmd(interp, argc, argv);
    case OPT_MKDIR: return KelFileMakeDirsCmd(interp, argc, argv);
    case OPT_DELETE: return KelFileDeleteCmd(interp, argc, argv);
    case OPT_COPY: return KelFileCopyCmd(interp, argc, argv);
    // Not an error yet: the word may still be one of the status options, which are searched below.
    case -1: break;
    default: return NameOption(interp, option, argc, argv);
    }
    Kel_DString path;
    // Comes before the second search, so an unknown option with a name that can't be translated
    // reports the translation error, not the bad option.
    if (Kel_TranslateFileName(interp, argv[2], &path) == nullptr) {
        return KEL_ERROR;
    }
    option = FindOption(argv[1], OPT_READABLE, OPT_COUNT);
    int code;
    if (option < 0) {
        code = KelBadOption(interp, "option", argv[1],
                            "should be atime, copy, delete, dirname, executable, "
                            "exists, extension, isdirectory, isfile, join, "
                            "lstat, mtime, mkdir, owned, pathtype, readable, readlink, "
                            "rename, root, size, split, stat, tail, type, "
                            "or writable");
    } else {
        code = StatusOption(interp, option, argc, argv, path.text);
    }
    // Both branches only set code, so that the translated name is released whatever the outcome.
    Kel_DStringFree(&path);
    return code;
}

// cd ?dirName?: the home directory by default.
int Kel_CdCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc > 2) {
        return KelWrongNumArgs(interp, argv[0], "dirName");
    }
    Kel_DString path;
    // A missing argument is replaced by "~", so the default home directory goes through the same
    // translation, and can fail in the same way, as a name given by the script.
    if (Kel_TranslateFileName(interp, argc == 2 ? argv[1] : "~", &path) == nullptr) {
        return KEL_ERROR;
    }
    int code = KelChdir(interp, path.text);
    Kel_DStringFree(&path);
    return code;
}

// pwd: the current drive and directory, "X:/dir".
int Kel_PwdCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc != 1) {
        return KelWrongNumArgs(interp, argv[0], "");
    }
    const char *cwd = KelGetCwd(interp);
    if (cwd == nullptr) {
        return KEL_ERROR;
    }
    Kel_SetResult(interp, cwd, KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
