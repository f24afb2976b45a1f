// File-system primitives on translated names: rename, copy and delete a
// file, create and remove a directory.  Each returns 0, or 1 with a POSIX
// error number in the error slot.  OS/2 answers most refusals with "access
// denied"; the status of the names tells which POSIX error the caller
// should see, and a read-only attribute is cleared for a retry and put
// back when the retry fails too.
#include "kelOS2FileSys.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

// The current directory of a drive (0 for the current one) in the form
// "X:\dir"; false with the error number in *error.
bool CurrentDirOf(ULONG drive, std::string *out, int *error)
{
    ULONG current, map;
    APIRET rc = DosQueryCurrentDisk(&current, &map);
    if (rc == NO_ERROR) {
        if (drive == 0) {
            drive = current;
        }
        std::string dir(CCHMAXPATH, '\0');
        ULONG size = static_cast<ULONG>(dir.size());
        rc = DosQueryCurrentDir(drive, dir.data(), &size);
        if (rc == ERROR_BUFFER_OVERFLOW) {
            dir.assign(size, '\0');
            rc = DosQueryCurrentDir(drive, dir.data(), &size);
        }
        if (rc == NO_ERROR) {
            *out = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + dir.c_str();
            return true;
        }
    }
    *error = KelOS2ErrorOf(rc);
    return false;
}

// The absolute form "X:\dir\name" of a name, for comparing two names.
bool AbsoluteName(const char *name, std::string *out, int *error)
{
    std::string base;
    const char *rest = name;
    switch (Kel_GetPathType(name)) {
    case KEL_PATH_ABSOLUTE:
        *out = name;
        return true;
    case KEL_PATH_RELATIVE:
        if (!CurrentDirOf(0, &base, error)) {
            return false;
        }
        break;
    default:
        if (name[1] == ':') {  // "c:x": the current directory of that drive
            ULONG drive = static_cast<ULONG>(toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);
            if (!CurrentDirOf(drive, &base, error)) {
                return false;
            }
            rest = name + 2;
        } else {  // "\x": the current drive's root
            if (!CurrentDirOf(0, &base, error)) {
                return false;
            }
            base.resize(2);
            rest = name + 1;
        }
        break;
    }
    if (base.back() != '\\') {
        base += '\\';
    }
    *out = base + rest;
    return true;
}

// Why a directory could not be renamed: into itself or a drive root
// (*error EINVAL; returns true: the rename fails), or onto another drive
// (*error EXDEV).
bool DirectoryRenameRefused(const char *source, const char *target, int *error)
{
    std::string src, dst;
    if (!AbsoluteName(source, &src, error) || !AbsoluteName(target, &dst, error)) {
        return true;
    }
    for (std::string *name : {&src, &dst}) {
        for (char &c : *name) {
            if (c == '/') {
                c = '\\';
            }
        }
    }
    if (strncasecmp(src.c_str(), dst.c_str(), src.size()) == 0 &&
        (dst.size() == src.size() || dst[src.size()] == '\\')) {
        *error = EINVAL;
        return true;
    }
    int srcArgc, dstArgc;
    char **srcArgv, **dstArgv;
    Kel_SplitPath(src.c_str(), &srcArgc, &srcArgv);
    Kel_SplitPath(dst.c_str(), &dstArgc, &dstArgv);
    bool refused = srcArgc == 1;
    if (refused) {
        *error = EINVAL;
    } else if (srcArgc > 0 && dstArgc > 0 && strcasecmp(srcArgv[0], dstArgv[0]) != 0) {
        *error = EXDEV;
    }
    Kel_Free(srcArgv);
    Kel_Free(dstArgv);
    return refused;
}

// What a rename refused with "access denied" stands for.  A rename onto a
// name that exists is refused that way: the error becomes EEXIST (unless
// only the directory checks are wanted), so that the caller replaces the
// target.  Returns true when the rename must fail now.
bool AnalyseRefusal(const char *source, const char *target, ULONG srcAttr, bool targetExists,
                    bool directoryChecksOnly, int *error)
{
    if ((srcAttr & FILE_DIRECTORY) && DirectoryRenameRefused(source, target, error)) {
        return true;
    }
    if (targetExists && !directoryChecksOnly) {
        *error = EEXIST;
    }
    return false;
}

// The directory part of a name ("" for the current directory), ending in
// a separator or a colon: a temporary name made there is on the name's
// file system.
std::string DirectoryPart(const char *name)
{
    const char *end = name;
    for (const char *p = name; *p != '\0'; p++) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            end = p + 1;
        }
    }
    return std::string(name, end);
}

// Moves target aside to a new name "kelrXXXX.TMP" beside it that did not
// exist (a move never replaces); 0 with the name, else the error number.
int MoveAside(const char *target, std::string *aside)
{
    ULONG count = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &count, sizeof(count));
    std::string dir = DirectoryPart(target);
    for (ULONG attempt = 0; attempt <= 0xFFFF; attempt++) {
        char name[16];
        snprintf(name, sizeof(name), "kelr%04x.TMP", static_cast<unsigned>((count + attempt) & 0xFFFF));
        *aside = dir + name;
        APIRET rc = DosMove(target, aside->c_str());
        kelOS2LastError = rc;
        if (rc == NO_ERROR) {
            return 0;
        }
        FILESTATUS3 status;
        if (rc != ERROR_ACCESS_DENIED || !KelOS2QueryStatus(aside->c_str(), &status)) {
            return KelOS2ErrorOf(rc);
        }
    }
    return EACCES;
}

// Replaces an existing file target with the file source: the target is
// moved aside first and put back when the source cannot take its place.
int ReplaceFile(const char *source, const char *target)
{
    std::string aside;
    if (int error = MoveAside(target, &aside)) {
        return KelOS2FailWith(error);
    }
    APIRET rc = DosMove(source, target);
    if (rc != NO_ERROR) {
        int error = KelOS2ErrorOf(rc);
        DosMove(aside.c_str(), target);
        return KelOS2FailWith(error);
    }
    FILESTATUS3 status;
    if (KelOS2QueryStatus(aside.c_str(), &status)) {
        status.attrFile = FILE_NORMAL;
        DosSetPathInfo(aside.c_str(), FIL_STANDARD, &status, sizeof(status), 0);
    }
    DosDelete(aside.c_str());
    return 0;
}

// Replaces an existing directory target with the directory source when
// the target is empty; the target is made again when the move fails.
// Returns 0, or the error number (EACCES: to be analysed once more).
int ReplaceDirectory(const char *source, const char *target, FILESTATUS3 *targetStatus)
{
    if (KelpRemoveDirectory(target, 0, nullptr) != 0) {
        return Kel_GetErrno();
    }
    APIRET rc = DosMove(source, target);
    if (rc == NO_ERROR) {
        kelOS2LastError = rc;
        return 0;
    }
    int error = KelOS2ErrorOf(rc);
    DosCreateDir(target, nullptr);
    DosSetPathInfo(target, FIL_STANDARD, targetStatus, sizeof(*targetStatus), 0);
    return error;
}

// Clears the read-only attribute of a name, runs retry, and puts the
// attribute back when the retry fails; 0 or the retry's error number.
template <typename Retry>
int RetryWritable(const char *path, const FILESTATUS3 &status, Retry retry)
{
    FILESTATUS3 writable = status;
    writable.attrFile &= ~FILE_READONLY;
    DosSetPathInfo(path, FIL_STANDARD, &writable, sizeof(writable), 0);
    APIRET rc = retry();
    int error = KelOS2ErrorOf(rc);
    if (rc != NO_ERROR) {
        FILESTATUS3 original = status;
        DosSetPathInfo(path, FIL_STANDARD, &original, sizeof(original), 0);
    }
    return error;
}

// Whether a directory holds any name but "." and "..".
bool HasEntries(const char *path)
{
    std::string pattern = path;
    if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\')) {
        pattern += '/';
    }
    pattern += "*.*";
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    bool found = false;
    if (DosFindFirst(pattern.c_str(), &handle,
                     FILE_DIRECTORY | FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED,
                     &entry, sizeof(entry), &count, FIL_STANDARD) == NO_ERROR) {
        do {
            if (strcmp(entry.achName, ".") != 0 && strcmp(entry.achName, "..") != 0) {
                found = true;
                break;
            }
            count = 1;
        } while (DosFindNext(handle, &entry, sizeof(entry), &count) == NO_ERROR);
        DosFindClose(handle);
    }
    return found;
}

}  // namespace

extern "C" {

// Renames source to target, replacing an existing target of the same kind
// (a directory only when it is empty).
int KelpRenameFile(const char *source, const char *target)
{
    APIRET rc = DosMove(source, target);
    if (rc == NO_ERROR) {
        kelOS2LastError = rc;
        return 0;
    }
    int error = KelOS2ErrorOf(rc);
    FILESTATUS3 srcStatus, dstStatus;
    KelOS2QueryStatus(source, &srcStatus);
    bool targetExists = KelOS2QueryStatus(target, &dstStatus);
    ULONG srcAttr = srcStatus.attrFile;
    ULONG dstAttr = dstStatus.attrFile;
    if (error == EBADF) {
        return KelOS2FailWith(EACCES);
    }
    if (error == EACCES &&
        AnalyseRefusal(source, target, srcAttr, targetExists, false, &error)) {
        return KelOS2FailWith(error);
    }
    if (error != EEXIST) {
        return KelOS2FailWith(error);
    }
    if (!(srcAttr & FILE_DIRECTORY)) {
        if (dstAttr & FILE_DIRECTORY) {
            return KelOS2FailWith(EISDIR);
        }
        return ReplaceFile(source, target);
    }
    if (!(dstAttr & FILE_DIRECTORY)) {
        return KelOS2FailWith(ENOTDIR);
    }
    error = ReplaceDirectory(source, target, &dstStatus);
    if (error == EACCES) {
        AnalyseRefusal(source, target, srcAttr, true, true, &error);
    }
    return error == 0 ? 0 : KelOS2FailWith(error);
}

// Copies the file source over target, also when target is read-only.
int KelpCopyFile(const char *source, const char *target)
{
    APIRET rc = DosCopy(source, target, DCPY_EXISTING);
    int error = KelOS2ErrorOf(rc);
    if (rc == NO_ERROR) {
        return 0;
    }
    if (error == EBADF) {
        return KelOS2FailWith(EACCES);
    }
    FILESTATUS3 srcStatus, dstStatus;
    if (error != EACCES || !KelOS2QueryStatus(source, &srcStatus)) {
        return KelOS2FailWith(error);
    }
    KelOS2QueryStatus(target, &dstStatus);
    if ((srcStatus.attrFile | dstStatus.attrFile) & FILE_DIRECTORY) {
        return KelOS2FailWith(EISDIR);
    }
    if (dstStatus.attrFile & FILE_READONLY) {
        error = RetryWritable(target, dstStatus,
                              [&] { return DosCopy(source, target, DCPY_EXISTING); });
        if (error == 0) {
            return 0;
        }
    }
    return KelOS2FailWith(error);
}

// Deletes a file, also a read-only one; a directory gives EISDIR.
int KelpDeleteFile(const char *path)
{
    APIRET rc = DosDelete(path);
    int error = KelOS2ErrorOf(rc);
    if (rc == NO_ERROR) {
        return 0;
    }
    FILESTATUS3 status;
    if (error != EACCES || !KelOS2QueryStatus(path, &status)) {
        return KelOS2FailWith(error);
    }
    if (status.attrFile & FILE_DIRECTORY) {
        return KelOS2FailWith(EISDIR);
    }
    if (status.attrFile & FILE_READONLY) {
        error = RetryWritable(path, status, [&] { return DosDelete(path); });
        if (error == 0) {
            return 0;
        }
    }
    return KelOS2FailWith(error);
}

// Creates one directory; a name that exists gives EEXIST.
int KelpCreateDirectory(const char *path)
{
    APIRET rc = DosCreateDir(path, nullptr);
    int error = KelOS2ErrorOf(rc);
    if (rc == NO_ERROR) {
        return 0;
    }
    FILESTATUS3 status;
    if (error == EACCES && KelOS2QueryStatus(path, &status)) {
        error = EEXIST;
    }
    return KelOS2FailWith(error);
}

// Removes a directory: a non-empty one gives EEXIST, unless recursive is
// set, when the whole tree goes.  The failing path is appended to errorPtr.
int KelpRemoveDirectory(const char *path, int recursive, Kel_DString *errorPtr)
{
    APIRET rc = DosDeleteDir(path);
    int error = KelOS2ErrorOf(rc);
    if (rc == NO_ERROR) {
        return 0;
    }
    FILESTATUS3 status;
    if (error == EACCES && KelOS2QueryStatus(path, &status)) {
        if (!(status.attrFile & FILE_DIRECTORY)) {
            KelOS2NoteFailure(errorPtr, path);
            return KelOS2FailWith(ENOTDIR);
        }
        if (status.attrFile & FILE_READONLY) {
            error = RetryWritable(path, status, [&] { return DosDeleteDir(path); });
            if (error == 0) {
                return 0;
            }
        }
        if (HasEntries(path)) {
            error = EEXIST;
        }
    }
    if (error == ENOTEMPTY) {
        error = EEXIST;
    }
    if (recursive && error == EEXIST) {
        return KelOS2DeleteTree(path, errorPtr);
    }
    KelOS2NoteFailure(errorPtr, path);
    return KelOS2FailWith(error);
}

}  // extern "C"

// Removes a file or an empty directory with the read-only attribute of the
// folder that holds it cleared: on this host it is a folder's write
// permission, not the name's own attribute, that lets a name leave it.
// The attribute is put back when the removal still fails.
int KelOS2RemoveFromFolder(const char *path, bool directory)
{
    const char *last = nullptr;
    for (const char *p = path; *p != '\0'; p++) {
        if (*p == '/' || *p == '\\') {
            last = p;
        }
    }
    FILESTATUS3 status;
    std::string folder = last == nullptr ? "." : std::string(path, last == path ? 1 : last - path);
    if (!KelOS2QueryStatus(folder.c_str(), &status) || !(status.attrFile & FILE_READONLY)) {
        return KelOS2FailWith(EACCES);
    }
    FILESTATUS3 writable = status;
    writable.attrFile &= ~FILE_READONLY;
    DosSetPathInfo(folder.c_str(), FIL_STANDARD, &writable, sizeof(writable), 0);
    if (directory ? KelpRemoveDirectory(path, 0, nullptr) : KelpDeleteFile(path)) {
        int error = errno;
        DosSetPathInfo(folder.c_str(), FIL_STANDARD, &status, sizeof(status), 0);
        return KelOS2FailWith(error);
    }
    return 0;
}

// The standard status of a name; on failure the record is zero.
bool KelOS2QueryStatus(const char *path, FILESTATUS3 *status)
{
    if (DosQueryPathInfo(path, FIL_STANDARD, status, sizeof(*status)) == NO_ERROR) {
        return true;
    }
    memset(status, 0, sizeof(*status));
    return false;
}

int KelOS2ErrorOf(APIRET rc)
{
    kelOS2LastError = rc;
    KelOS2ConvertError(rc);
    return errno;
}

int KelOS2Fail(APIRET rc)
{
    return KelOS2FailWith(KelOS2ErrorOf(rc));
}

int KelOS2FailWith(int error)
{
    errno = error;
    return 1;
}

void KelOS2NoteFailure(Kel_DString *errorPtr, const char *path)
{
    if (errorPtr != nullptr) {
        Kel_DStringAppend(errorPtr, path, -1);
    }
}
