// The file subcommands that change the file system: rename, copy, mkdir
// and delete.  Each takes the whole argument vector of `file`, translates
// every name, calls the primitives and builds its message from the POSIX
// error they leave; the first failing name ends the command and the work
// done for earlier names stays done.
//
// Sources and delete targets are looked at without following a final
// symbolic link, so a link is renamed, copied or deleted as the link and a
// linked directory is never walked.
#include "kelFileName.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The POSIX message of an error number; errorCode is set to its POSIX form.
const char *PosixMessage(Kel_Interp *interp, int error)
{
    Kel_SetErrno(error);
    return Kel_PosixError(interp);
}

// Translated names that free themselves.
struct Translated {
    Kel_DString ds;
    const char *text;
    Translated(Kel_Interp *interp, const char *name)
        : text(Kel_TranslateFileName(interp, name, &ds))
    {
    }
    ~Translated() { Kel_DStringFree(&ds); }
    Translated(const Translated &) = delete;
    Translated &operator=(const Translated &) = delete;
};

// A dynamic string that frees itself.
struct DString {
    Kel_DString ds;
    DString() { Kel_DStringInit(&ds); }
    ~DString() { Kel_DStringFree(&ds); }
    DString(const DString &) = delete;
    DString &operator=(const DString &) = delete;
};

// Skips "-force" and "--" after the subcommand; returns the index of the
// first name, or -1 with a message for any other option.
int ParseForceOptions(Kel_Interp *interp, int argc, char **argv, bool *force)
{
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "-force") == 0) {
            *force = true;
        } else if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        } else {
            KelBadOption(interp, "option", argv[i], "should be -force or --");
            return -1;
        }
    }
    return i;
}

// The word to name in a message about a failing path: the word as written
// when the path is its translation.
const char *NameOfPath(const char *path, const char *translation, const char *word)
{
    return strcmp(path, translation) == 0 ? word : path;
}

// Whether the (translated) target lies inside the directory whose status
// is dir: the nearest directory that exists on the way from the target
// to the current directory, or that directory's parents reached through
// "..", is dir itself.  The status, not the spelling, decides, so every
// name of the directory ("./d", "d/", "C:/...", backslashes, letters of
// another case where the file system folds case, links) is seen through.
bool LiesInside(const char *target, const struct stat &dir)
{
    int count;
    char **elements;
    Kel_SplitPath(target, &count, &elements);
    bool relative = count > 0 && Kel_GetPathType(elements[0]) == KEL_PATH_RELATIVE;
    DString path;
    struct stat st;
    bool found = false;
    for (int j = count - 1; j >= 1 && !found; j--) {
        Kel_DStringSetLength(&path.ds, 0);
        Kel_JoinPath(j, elements, &path.ds);
        found = KelpStat(path.ds.text, &st) == 0;
    }
    Kel_Free(elements);
    if (!found) {
        if (!relative) {
            return false;
        }
        Kel_DStringSetLength(&path.ds, 0);
        Kel_DStringAppend(&path.ds, ".", 1);
        if (KelpStat(path.ds.text, &st) != 0) {
            return false;
        }
    }
    for (;;) {
        if (S_ISDIR(st.st_mode) && st.st_ino == dir.st_ino && st.st_dev == dir.st_dev) {
            return true;
        }
        const char *parts[] = {path.ds.text, ".."};
        DString up;
        Kel_JoinPath(2, parts, &up.ds);
        struct stat parent;
        if (KelpStat(up.ds.text, &parent) != 0 ||
            (parent.st_ino == st.st_ino && parent.st_dev == st.st_dev)) {
            return false;
        }
        Kel_DStringSetLength(&path.ds, 0);
        Kel_DStringAppend(&path.ds, up.ds.text, up.ds.length);
        st = parent;
    }
}

// Renames or copies one source to one target (the words as written).
int CopyOrRenameOne(Kel_Interp *interp, const char *source, const char *target, bool copy,
                    bool force)
{
    Translated src(interp, source);
    if (src.text == nullptr) {
        return KEL_ERROR;
    }
    Translated dst(interp, target);
    if (dst.text == nullptr) {
        return KEL_ERROR;
    }
    const char *failed = nullptr;  // the name the message is about
    int error = 0;
    DString errorPath;
    struct stat srcStat, dstStat;
    if (KelpLstat(src.text, &srcStat) != 0) {
        error = errno;
        failed = source;
    } else if (copy && S_ISDIR(srcStat.st_mode) && LiesInside(dst.text, srcStat)) {
        PosixMessage(interp, EINVAL);
        KelAppendMessage(interp, "error copying \"", source, "\" to \"", target,
                         "\": trying to copy a directory into itself", nullptr);
        return KEL_ERROR;
    } else if (KelpLstat(dst.text, &dstStat) == 0) {
        if (!force) {
            error = EEXIST;
            failed = target;
        } else if (srcStat.st_ino != 0 && dstStat.st_ino != 0 && srcStat.st_ino == dstStat.st_ino &&
                   srcStat.st_dev == dstStat.st_dev) {
            return KEL_OK;
        } else if (S_ISDIR(srcStat.st_mode) && !S_ISDIR(dstStat.st_mode)) {
            PosixMessage(interp, EISDIR);
            KelAppendMessage(interp, "can't overwrite file \"", target, "\" with directory \"",
                             source, "\"", nullptr);
            return KEL_ERROR;
        } else if (!S_ISDIR(srcStat.st_mode) && S_ISDIR(dstStat.st_mode)) {
            PosixMessage(interp, EISDIR);
            KelAppendMessage(interp, "can't overwrite directory \"", target, "\" with file \"",
                             source, "\"", nullptr);
            return KEL_ERROR;
        }
    } else if (errno != ENOENT) {
        error = errno;
        failed = target;
    }

    bool viaCopy = copy;
    if (failed == nullptr && !copy) {
        if (KelpRenameFile(src.text, dst.text) == 0) {
            return KEL_OK;
        }
        error = Kel_GetErrno();
        if (error == EINVAL) {
            PosixMessage(interp, EINVAL);
            KelAppendMessage(interp, "error renaming \"", source, "\" to \"", target,
                             "\": trying to rename a volume or ",
                             "move a directory into itself", nullptr);
            return KEL_ERROR;
        }
        if (error == EXDEV) {
            viaCopy = true;
        } else {
            failed = target;
        }
    }
    if (failed == nullptr && viaCopy) {
        bool directory = S_ISDIR(srcStat.st_mode);
        if (directory ? KelpCopyDirectory(src.text, dst.text, &errorPath.ds) != 0
                      : KelpCopyFile(src.text, dst.text) != 0) {
            error = Kel_GetErrno();
            if (!directory) {
                failed = target;
            } else if (strcmp(errorPath.ds.text, src.text) == 0) {
                failed = source;
            } else {
                failed = NameOfPath(errorPath.ds.text, dst.text, target);
            }
        } else if (!copy) {
            Kel_DStringSetLength(&errorPath.ds, 0);
            if (directory ? KelpRemoveDirectory(src.text, 1, &errorPath.ds) != 0
                          : KelpDeleteFile(src.text) != 0) {
                const char *path = directory ? NameOfPath(errorPath.ds.text, src.text, source)
                                             : source;
                KelAppendMessage(interp, "can't unlink \"", path, "\": ",
                                 PosixMessage(interp, Kel_GetErrno()), nullptr);
                return KEL_ERROR;
            }
        }
    }
    if (failed == nullptr) {
        return KEL_OK;
    }
    KelAppendMessage(interp, copy ? "error copying \"" : "error renaming \"", source, nullptr);
    if (failed != source) {
        KelAppendMessage(interp, "\" to \"", target, nullptr);
        if (failed != target) {
            KelAppendMessage(interp, "\": \"", failed, nullptr);
        }
    }
    KelAppendMessage(interp, "\": ", PosixMessage(interp, error), nullptr);
    return KEL_ERROR;
}

// The last element of a name ("~" expanded when it is all there is), or
// "" for a root; NULL with a message when the expansion fails.
const char *LastPathElement(Kel_Interp *interp, const char *name, Kel_DString *ds)
{
    int argc;
    char **argv;
    Kel_SplitPath(name, &argc, &argv);
    if (argc == 1 && argv[0][0] == '~') {
        Kel_Free(argv);
        Translated home(interp, name);
        if (home.text == nullptr) {
            return nullptr;
        }
        Kel_SplitPath(home.text, &argc, &argv);
    }
    if (argc > 1 || (argc == 1 && Kel_GetPathType(argv[0]) == KEL_PATH_RELATIVE)) {
        Kel_DStringAppend(ds, argv[argc - 1], -1);
    }
    Kel_Free(argv);
    return ds->text;
}

// The shared body of rename and copy: one source to a target, or sources
// into an existing directory.
int CopyOrRenameCmd(Kel_Interp *interp, int argc, char **argv, bool copy)
{
    bool force = false;
    int i = ParseForceOptions(interp, argc, argv, &force);
    if (i < 0) {
        return KEL_ERROR;
    }
    if (argc - i < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ", argv[1],
                         " ?options? source ?source ...? target\"", nullptr);
        return KEL_ERROR;
    }
    const char *targetWord = argv[argc - 1];
    bool intoDirectory;
    {
        Translated target(interp, targetWord);
        if (target.text == nullptr) {
            return KEL_ERROR;
        }
        struct stat st;
        intoDirectory = KelpStat(target.text, &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!intoDirectory) {
        if (argc - i > 2) {
            PosixMessage(interp, ENOTDIR);
            KelAppendMessage(interp, "error ", copy ? "copying" : "renaming", ": target \"",
                             targetWord, "\" is not a directory", nullptr);
            return KEL_ERROR;
        }
        return CopyOrRenameOne(interp, argv[i], targetWord, copy, force);
    }
    for (; i < argc - 1; i++) {
        DString element, joined;
        if (LastPathElement(interp, argv[i], &element.ds) == nullptr) {
            return KEL_ERROR;
        }
        const char *parts[] = {targetWord, element.ds.text};
        if (!KelLengthFits(KelJoinedPathLength(2, parts))) {
            return KelLengthError(interp);
        }
        Kel_JoinPath(2, parts, &joined.ds);
        if (CopyOrRenameOne(interp, argv[i], joined.ds.text, copy, force) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

}  // namespace

extern "C" {

// file rename ?-force? ?--? source ?source ...? target
int KelFileRenameCmd(Kel_Interp *interp, int argc, char **argv)
{
    return CopyOrRenameCmd(interp, argc, argv, false);
}

// file copy ?-force? ?--? source ?source ...? target
int KelFileCopyCmd(Kel_Interp *interp, int argc, char **argv)
{
    return CopyOrRenameCmd(interp, argc, argv, true);
}

// file mkdir dir ?dir ...?: makes every missing directory of each path.
int KelFileMakeDirsCmd(Kel_Interp *interp, int argc, char **argv)
{
    for (int i = 2; i < argc; i++) {
        Translated name(interp, argv[i]);
        if (name.text == nullptr) {
            return KEL_ERROR;
        }
        int count;
        char **elements;
        Kel_SplitPath(name.text, &count, &elements);
        const char *failed = nullptr;
        int error = 0;
        DString path;
        if (count == 0) {
            failed = argv[i];
            error = ENOENT;
        }
        for (int j = 1; j <= count && failed == nullptr; j++) {
            Kel_DStringSetLength(&path.ds, 0);
            Kel_JoinPath(j, elements, &path.ds);
            struct stat st;
            if (KelpStat(path.ds.text, &st) == 0) {
                if (!S_ISDIR(st.st_mode)) {
                    failed = path.ds.text;
                    error = EEXIST;
                }
            } else if (errno != ENOENT || KelpCreateDirectory(path.ds.text) != 0) {
                failed = path.ds.text;
                error = Kel_GetErrno();
            }
        }
        Kel_Free(elements);
        if (failed != nullptr) {
            KelAppendMessage(interp, "can't create directory \"", failed, "\": ",
                             PosixMessage(interp, error), nullptr);
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// file delete ?-force? ?--? file ?file ...?: a missing name is no error; a
// directory goes only when it is empty, or with -force with its contents.
int KelFileDeleteCmd(Kel_Interp *interp, int argc, char **argv)
{
    bool force = false;
    int i = ParseForceOptions(interp, argc, argv, &force);
    if (i < 0) {
        return KEL_ERROR;
    }
    if (i >= argc) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ", argv[1],
                         " ?options? file ?file ...?\"", nullptr);
        return KEL_ERROR;
    }
    for (; i < argc; i++) {
        Translated name(interp, argv[i]);
        if (name.text == nullptr) {
            return KEL_ERROR;
        }
        const char *failed = nullptr;
        int error = 0;
        DString errorPath;
        struct stat st;
        if (KelpLstat(name.text, &st) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            error = errno;
            failed = argv[i];
        } else if (S_ISDIR(st.st_mode)) {
            if (KelpRemoveDirectory(name.text, force, &errorPath.ds) != 0) {
                error = Kel_GetErrno();
                if (!force && error == EEXIST) {
                    PosixMessage(interp, error);
                    KelAppendMessage(interp, "error deleting \"", argv[i],
                                     "\": directory not empty", nullptr);
                    return KEL_ERROR;
                }
                failed = NameOfPath(errorPath.ds.text, name.text, argv[i]);
            }
        } else if (KelpDeleteFile(name.text) != 0) {
            error = Kel_GetErrno();
            failed = argv[i];
        }
        if (failed != nullptr) {
            KelAppendMessage(interp, "error deleting \"", failed, "\": ",
                             PosixMessage(interp, error), nullptr);
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

}  // extern "C"
