// Walking a directory tree, and the two walks built on it: copying a tree
// and deleting one.  Names are looked at without following a final
// symbolic link, so a link to a directory is handled as a file (copied or
// deleted as the link) and what it points to is never entered.
#include "kelOS2FileSys.h"

#include <cerrno>
#include <cstring>

namespace {

// Appends a separator when the text does not end in one.
void EndWithSeparator(Kel_DString *ds)
{
    if (ds->length == 0 || (ds->text[ds->length - 1] != '/' && ds->text[ds->length - 1] != '\\')) {
        Kel_DStringAppend(ds, "/", 1);
    }
}

// The text of an optional string.
const char *TextOf(Kel_DString *ds)
{
    return ds != nullptr ? ds->text : nullptr;
}

// Copy callback: makes each directory, copies each file.
int CopyProc(const char *source, const char *target, ULONG attr, int kind, Kel_DString *errorPtr)
{
    int failed = 0;
    if (kind == KEL_WALK_PRE_DIR) {
        failed = KelpCreateDirectory(target);
    } else if (kind == KEL_WALK_FILE) {
        failed = KelpCopyFile(source, target);
    }
    if (failed) {
        KelOS2NoteFailure(errorPtr, target);
    }
    return failed;
}

// The length of the path at the top of the tree being deleted: the names
// longer than it lie in folders of that tree.
size_t deleteRootLength = 0;

// Delete callback: deletes each file, and each directory once it is empty.
// A name refused because the folder of the tree that holds it is read-only
// is removed again with that folder's attribute cleared.
int DeleteProc(const char *source, const char *target, ULONG attr, int kind, Kel_DString *errorPtr)
{
    if (kind == KEL_WALK_PRE_DIR) {
        return 0;
    }
    bool directory = kind == KEL_WALK_POST_DIR;
    int failed = directory ? KelpRemoveDirectory(source, 0, nullptr) : KelpDeleteFile(source);
    if (failed && errno == EACCES && strlen(source) > deleteRootLength) {
        failed = KelOS2RemoveFromFolder(source, directory);
    }
    if (failed) {
        KelOS2NoteFailure(errorPtr, source);
    }
    return failed;
}

// The walk below one listed directory: every entry but "." and "..".
int WalkEntries(KelOS2WalkProc *proc, HDIR handle, FILEFINDBUF3 *entry, Kel_DString *sourcePtr,
                Kel_DString *targetPtr, Kel_DString *errorPtr)
{
    int sourceLength = sourcePtr->length;
    int targetLength = targetPtr != nullptr ? targetPtr->length : 0;
    for (;;) {
        if (strcmp(entry->achName, ".") != 0 && strcmp(entry->achName, "..") != 0) {
            Kel_DStringAppend(sourcePtr, entry->achName, -1);
            if (targetPtr != nullptr) {
                Kel_DStringAppend(targetPtr, entry->achName, -1);
            }
            int result = KelOS2WalkTree(proc, sourcePtr, targetPtr, errorPtr);
            Kel_DStringSetLength(sourcePtr, sourceLength);
            if (targetPtr != nullptr) {
                Kel_DStringSetLength(targetPtr, targetLength);
            }
            if (result != 0) {
                return result;
            }
        }
        ULONG count = 1;
        APIRET rc = DosFindNext(handle, entry, sizeof(*entry), &count);
        if (rc == ERROR_NO_MORE_FILES) {
            return 0;
        }
        if (rc != NO_ERROR) {
            KelOS2Fail(rc);
            KelOS2NoteFailure(errorPtr, sourcePtr->text);
            return 1;
        }
    }
}

}  // namespace

// Walks the tree at the source: the callback sees a directory before its
// contents (with a separator after its name) and after them, and every
// other name once.
int KelOS2WalkTree(KelOS2WalkProc *proc, Kel_DString *sourcePtr, Kel_DString *targetPtr,
                   Kel_DString *errorPtr)
{
    FILESTATUS3 status;
    APIRET rc = DosQueryPathInfo(sourcePtr->text, FIL_STANDARD, &status, sizeof(status));
    if (rc != NO_ERROR) {
        KelOS2Fail(rc);
        KelOS2NoteFailure(errorPtr, sourcePtr->text);
        return 1;
    }
    if (!(status.attrFile & FILE_DIRECTORY)) {
        return proc(sourcePtr->text, TextOf(targetPtr), status.attrFile, KEL_WALK_FILE, errorPtr);
    }
    int sourceLength = sourcePtr->length;
    int targetLength = targetPtr != nullptr ? targetPtr->length : 0;
    EndWithSeparator(sourcePtr);
    Kel_DStringAppend(sourcePtr, "*.*", 3);
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    rc = DosFindFirst(sourcePtr->text, &handle,
                      FILE_DIRECTORY | FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED,
                      &entry, sizeof(entry), &count, FIL_STANDARD);
    Kel_DStringSetLength(sourcePtr, sourcePtr->length - 3);
    bool listed = rc == NO_ERROR;
    if (!listed && rc != ERROR_NO_MORE_FILES) {
        KelOS2Fail(rc);
        KelOS2NoteFailure(errorPtr, sourcePtr->text);
        Kel_DStringSetLength(sourcePtr, sourceLength);
        return 1;
    }
    int result = proc(sourcePtr->text, TextOf(targetPtr), status.attrFile, KEL_WALK_PRE_DIR, errorPtr);
    if (result == 0 && listed) {
        if (targetPtr != nullptr) {
            EndWithSeparator(targetPtr);
        }
        result = WalkEntries(proc, handle, &entry, sourcePtr, targetPtr, errorPtr);
    }
    if (listed) {
        int error = errno;  // the failure of the walk below, if any
        DosFindClose(handle);
        errno = error;
    }
    Kel_DStringSetLength(sourcePtr, sourceLength);
    if (targetPtr != nullptr) {
        Kel_DStringSetLength(targetPtr, targetLength);
    }
    if (result != 0) {
        return result;
    }
    return proc(sourcePtr->text, TextOf(targetPtr), status.attrFile, KEL_WALK_POST_DIR, errorPtr);
}

int KelOS2DeleteTree(const char *path, Kel_DString *errorPtr)
{
    Kel_DString source;
    Kel_DStringInit(&source);
    Kel_DStringAppend(&source, path, -1);
    size_t outerRootLength = deleteRootLength;
    deleteRootLength = static_cast<size_t>(source.length);
    int result = KelOS2WalkTree(DeleteProc, &source, nullptr, errorPtr);
    deleteRootLength = outerRootLength;
    Kel_DStringFree(&source);
    return result;
}

extern "C" {

// Copies the tree at source to target, which must not exist.
int KelpCopyDirectory(const char *source, const char *target, Kel_DString *errorPtr)
{
    Kel_DString src, dst;
    Kel_DStringInit(&src);
    Kel_DStringInit(&dst);
    Kel_DStringAppend(&src, source, -1);
    Kel_DStringAppend(&dst, target, -1);
    int result = KelOS2WalkTree(CopyProc, &src, &dst, errorPtr);
    Kel_DStringFree(&src);
    Kel_DStringFree(&dst);
    return result;
}

}  // extern "C"
